#include "app/startup.h"

#include <libintl.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/translation.h>

#include "app/guimain.h"
#include "app/pandrel_app.h"
#include "app/process_state.h"
#include "app/startup_steps.h"
#include "app/tables.h"
#include "service/core/core_tables.h"
#include "service/core/records.h"
#include "service/core/translate.h"
#include "service/windows/wx_strings.h"
#include "settings/settings_dialog.h"

namespace pandrel {
namespace {

// The language of the texts in the sources.
constexpr const char* SOURCE_LANGUAGE = "en";

std::unique_ptr<wxLocale>& current_locale() {
    static std::unique_ptr<wxLocale> locale;
    return locale;
}

// LANGUAGE as it was before a language was set up.
struct SavedVariable {
    bool saved = false;
    bool was_set = false;
    std::string value;
};

SavedVariable& language_variable_before() {
    static SavedVariable before;
    return before;
}

// The C library keeps the translations it found until told that the
// catalogues may have changed: setting the same text domain again tells it.
void native_catalogues_changed() {
    const std::string domain = textdomain(nullptr);
    textdomain(domain.c_str());
}

// The toolkit's native parts (stock buttons, message boxes, file choosers)
// take their texts from the system's catalogues through the C library, by
// its message locale, which stays as it was where the chosen language's
// locale is not installed. LANGUAGE makes them follow the choice anyway,
// except in the plain "C" locale, whose UTF-8 form does not ignore it.
void follow_in_native_texts(const char* code) {
    SavedVariable& before = language_variable_before();
    if (!before.saved) {
        const char* value = std::getenv("LANGUAGE");
        before = {true, value != nullptr, value ? value : ""};
    }
    ::setenv("LANGUAGE", code, 1);
    const char* messages = std::setlocale(LC_MESSAGES, nullptr);
    if (messages == nullptr || std::strcmp(messages, "C") == 0 || std::strcmp(messages, "POSIX") == 0)
        std::setlocale(LC_MESSAGES, "C.UTF-8");
    native_catalogues_changed();
}

// The plain C locale, and its UTF-8 form while LANGUAGE names nothing,
// translate nothing: the native parts already speak the sources' English.
// LANGUAGE set there would only have the toolkit load its English
// catalogues at start and look up every text of its own in them.
bool native_texts_in_source_language() {
    const char* messages = std::setlocale(LC_MESSAGES, nullptr);
    if (messages == nullptr || std::strcmp(messages, "C") == 0 || std::strcmp(messages, "POSIX") == 0) return true;
    const char* language = std::getenv("LANGUAGE");
    return std::strncmp(messages, "C.", 2) == 0 && (language == nullptr || language[0] == '\0');
}

void native_texts_as_before() {
    SavedVariable& before = language_variable_before();
    if (!before.saved) return;
    if (before.was_set) ::setenv("LANGUAGE", before.value.c_str(), 1);
    else ::unsetenv("LANGUAGE");
    before = {};
    native_catalogues_changed();
}

}  // namespace

void install_translator() {
    tenvik1::set_translator(
        [](const char* source) { return to_utf8(wxGetTranslation(wxString::FromUTF8(source))); });
    tenvik1::set_plural_translator([](const char* singular, const char* plural, std::uint64_t n) {
        const auto count = static_cast<unsigned>(std::min<std::uint64_t>(n, std::numeric_limits<unsigned>::max()));
        return to_utf8(wxGetTranslation(wxString::FromUTF8(singular), wxString::FromUTF8(plural), count));
    });
}

bool setup_language(const std::string& lang, const std::filesystem::path& program_dir) {
    const auto entry = LANGUAGES().find(lang);
    if (entry == LANGUAGES().end()) return false;
    // The sources' own language: no catalogue to load, and a toolkit locale
    // would only cost start-up time, as nothing shown depends on it.
    if (entry->second == SOURCE_LANGUAGE) {
        reset_language();
        if (!native_texts_in_source_language()) follow_in_native_texts(SOURCE_LANGUAGE);
        return true;
    }
    const wxLanguageInfo* info = wxLocale::FindLanguageInfo(to_wx(entry->second));
    if (info == nullptr) return false;

    reset_language();
    // wxLocale reports a C library locale that is not installed with a warning
    // box; the translations work without it.
    wxLogNull quiet;
    auto locale = std::make_unique<wxLocale>();
    locale->Init(info->Language, wxLOCALE_DONT_LOAD_DEFAULT);
    // Amounts go to the service and into files with a decimal point.
    std::setlocale(LC_NUMERIC, "C");

    wxTranslations* translations = wxTranslations::Get();
    if (translations == nullptr) {
        translations = new wxTranslations;
        wxTranslations::Set(translations);
    }
    translations->SetLanguage(static_cast<wxLanguage>(info->Language));
    // Beside the program in the build tree; share/locale of the prefix it is
    // installed in, found from the program so that an unpacked package works
    // wherever it lies.
    for (const char* folder : {"locale", "../share/locale"})
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(
            wxString::FromUTF8((program_dir / folder).lexically_normal().string()));
    // The toolkit's own texts (stock buttons, its generic dialogs), where the
    // system has its catalogue; the program's catalogue, loaded last, is
    // searched first.
    translations->AddStdCatalog();
    translations->AddCatalog("tenvik");
    current_locale() = std::move(locale);
    follow_in_native_texts(entry->second.c_str());
    return true;
}

void reset_language() {
    // The locale restores the previous translations and C locale itself.
    current_locale().reset();
    wxTranslations::Set(nullptr);
    native_texts_as_before();
}

void init_image_handlers() {
    static bool done = false;
    if (!done) wxInitAllImageHandlers();
    done = true;
}

void hand_tables_to_core() {
    build_tables();
    tenvik1::set_core_tables(core_tables_for_core());
}

guimain* open_main_window(const std::filesystem::path& program_dir) {
    load_settings();
    setup_language(process().settings.get("lang"), program_dir);
    return show_main_window();
}

guimain* show_main_window() {
    init_image_handlers();
    hand_tables_to_core();
    install_settings_dialog();

    auto* window = new guimain(nullptr, wxID_ANY, wxEmptyString);
    wxTheApp->SetTopWindow(window);
    window->Show();
    window->start();
    return window;
}

int start() { return start_with({}); }

int start_with(const std::function<void()>& before_settings) {
    // Release builds show no assertion boxes to users.
    wxDISABLE_DEBUG_SUPPORT();
    init_program();
    const std::filesystem::path program_dir = enter_program_directory();
    prepare_settings_disk(program_dir);
    if (before_settings) before_settings();

    wxApp::SetInstance(new PandrelApp);
    char name[] = "pandrel";
    char* argv[] = {name, nullptr};
    int argc = 1;
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "pandrel: cannot open the display\n");
        return 1;
    }
    install_translator();
    int rc = 1;
    if (wxTheApp->CallOnInit()) {
        // What wxEntry does around the loop: an exception that got this far
        // (start-up, or one the loop handed on) is reported before the end.
        try {
            open_main_window(program_dir);
            rc = wxTheApp->OnRun();
        } catch (...) {
            wxTheApp->OnUnhandledException();
            rc = 1;
        }
        wxTheApp->OnExit();
    }
    reset_language();
    wxEntryCleanup();
    return rc;
}

}  // namespace pandrel
