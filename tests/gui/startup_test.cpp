// Start-up in process, as the program runs it up to the event loop.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>

#include <wx/app.h>
#include <wx/grid.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>

#include "app/guimain.h"
#include "app/process_state.h"
#include "app/startup.h"
#include "app/startup_steps.h"
#include "app/tables.h"
#include "service/core/settings_store.h"
#include "service/core/translate.h"
#include "service/windows/sign_in_dialog.h"
#include "service/windows/wx_strings.h"
#include "tests/gui/main_window_fixture.h"
#include "tests/support/gui_test_support.h"

namespace fs = std::filesystem;

namespace {

unsigned mode_of(const fs::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

class Startup : public pandrel::test::AppDataTest {
protected:
    void SetUp() override {
        AppDataTest::SetUp();
        start_dir = fs::current_path();
    }
    void TearDown() override {
        std::error_code ec;
        fs::current_path(start_dir, ec);
    }

    // start() up to the event loop, begun from a folder other than the
    // program's so that nothing depends on where the program was started.
    // `raw` is written as the settings file's bytes.
    pandrel::guimain* start_up(const tenvik1::SettingsTable* stored = nullptr, const std::string* raw = nullptr) {
        fs::current_path(appdata.sub("elsewhere"));
        const fs::path program_dir = pandrel::enter_program_directory();
        pandrel::prepare_settings_disk(program_dir);
        if (stored != nullptr) {
            std::string error;
            EXPECT_TRUE(tenvik1::save_settings(*stored, appdata.settings_file(), &error)) << error;
        }
        if (raw != nullptr) {
            std::ofstream(appdata.settings_file(), std::ios::binary) << *raw;
        }
        // With `autologin` on and no stored account the sign-in dialog asks.
        pandrel::guimain* window = nullptr;
        wxTEST_DIALOG(window = pandrel::open_main_window(program_dir),
                      wxExpectDismissableModal<tenvik1::SignInDialog>(wxID_CANCEL).Optional());
        EXPECT_TRUE(pandrel::test::PumpUntil([&] { return window->IsShownOnScreen(); }));
        return window;
    }

    fs::path start_dir;
};

TEST_F(Startup, NothingOnDiskComesUpInEnglishWithDefaults) {
    pandrel::guimain* window = start_up();
    ASSERT_NE(window, nullptr);

    EXPECT_EQ(wxTheApp->GetTopWindow(), window);
    EXPECT_EQ(to_utf8(window->GetTitle()), "Pandrel (Offline) - ");
    EXPECT_EQ(window->GetMinSize(), window->FromDIP(wxSize(795, 400)));
    EXPECT_EQ(to_utf8(window->grid_2->GetColLabelValue(0)), "Group name");
    EXPECT_EQ(pandrel::GRID_NAMES()[8].title, "Time Left");

    const pandrel::ProcessState& state = pandrel::process();
    EXPECT_EQ(window->config, &state.settings);
    EXPECT_EQ(window->config_path, appdata.settings_file());
    EXPECT_NE(state.web_client, nullptr);
    EXPECT_EQ(window->wc, state.web_client);
    EXPECT_EQ(state.settings.get("lang"), "English");
    EXPECT_EQ(state.settings.get("autologin"), "1");
    EXPECT_EQ(state.settings.get("snipetime"), "5");

    EXPECT_TRUE(fs::is_directory(appdata.settings_dir()));
    EXPECT_EQ(mode_of(appdata.settings_dir()), 0700u);
}

struct LanguageCase {
    const char* lang;
    const char* groups_column;  // a title of the form
    const char* time_column;    // a title of the translated tables
    const char* items_tab;
    const char* file_menu;
    const char* help_question;  // a message box
    const char* stock_cancel;   // a text of the toolkit's own catalogue
};

// The access keys of one menu, lower-cased; "&&" stands for a plain "&".
std::vector<wxString> access_keys(const std::vector<wxString>& labels) {
    std::vector<wxString> keys;
    for (const wxString& label : labels) {
        for (size_t i = 0; i + 1 < label.length(); ++i) {
            if (label[i] != '&') continue;
            if (label[i + 1] != '&') keys.push_back(wxString(label[i + 1]).Lower());
            ++i;
        }
    }
    return keys;
}

void expect_unique_access_keys(const wxMenuBar& bar) {
    std::vector<wxString> titles;
    for (size_t m = 0; m < bar.GetMenuCount(); ++m) {
        titles.push_back(bar.GetMenuLabel(m));
        std::vector<wxString> labels;
        for (const wxMenuItem* item : bar.GetMenu(m)->GetMenuItems())
            if (!item->IsSeparator()) labels.push_back(item->GetItemLabel().BeforeFirst('\t'));
        const std::vector<wxString> keys = access_keys(labels);
        EXPECT_EQ(std::set<wxString>(keys.begin(), keys.end()).size(), keys.size())
            << "menu " << to_utf8(bar.GetMenuLabelText(m));
    }
    const std::vector<wxString> keys = access_keys(titles);
    EXPECT_EQ(std::set<wxString>(keys.begin(), keys.end()).size(), keys.size()) << "menu bar";
}

constexpr const char* HELP_QUESTION = "Click OK for eBay Online Help";

void PrintTo(const LanguageCase& c, std::ostream* os) { *os << '"' << c.lang << '"'; }

class StartupLanguage : public Startup, public ::testing::WithParamInterface<LanguageCase> {};

// Warnings and errors that would become a message box in the program.
class WarningLog : public wxLog {
public:
    std::vector<std::string> messages;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override {
        if (level <= wxLOG_Warning) messages.push_back(to_utf8(msg));
    }
};

// German is set up whether or not the C library has its locale installed;
// neither case may raise a dialog, which the harness would report.
TEST_P(StartupLanguage, ShowsTheCatalogueOfTheChosenLanguage) {
    const LanguageCase& c = GetParam();
    tenvik1::SettingsTable stored = tenvik1::make_default_settings();
    stored.set("lang", c.lang);
    WarningLog warnings;
    wxLog* previous = wxLog::SetActiveTarget(&warnings);
    pandrel::guimain* window = start_up(&stored);
    wxLog::FlushActive();
    wxLog::SetActiveTarget(previous);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(warnings.messages.empty()) << warnings.messages.front();

    EXPECT_EQ(to_utf8(window->grid_2->GetColLabelValue(0)), c.groups_column);
    EXPECT_EQ(to_utf8(window->main_tabs->GetPageText(0)), c.items_tab);
    EXPECT_EQ(pandrel::GRID_NAMES()[8].title, c.time_column);
    EXPECT_EQ(tenvik1::tr("Time Left"), c.time_column);
    EXPECT_EQ(to_utf8(window->GetMenuBar()->GetMenuLabel(0)), c.file_menu);
    expect_unique_access_keys(*window->GetMenuBar());
    // The title's format stays English in every language.
    EXPECT_EQ(to_utf8(window->GetTitle()), "Pandrel (Offline) - ");
    wxTEST_DIALOG(window->go_online_ebayhelp(), pandrel::test::ExpectText(c.help_question, wxID_CANCEL));
    // The toolkit's own texts follow the language too.
    EXPECT_EQ(to_utf8(wxGetStockLabel(wxID_CANCEL)), c.stock_cancel);
    EXPECT_TRUE(pandrel::test::opened_addresses().empty());

    // Amounts keep their decimal point in every language.
    char amount[16];
    std::snprintf(amount, sizeof amount, "%.2f", 9.99);
    EXPECT_STREQ(amount, "9.99");
}

INSTANTIATE_TEST_SUITE_P(
    Languages, StartupLanguage,
    ::testing::Values(LanguageCase{"German", "Gruppenname", "Restzeit", "Artikel", "&Datei",
                                   "Klicken Sie auf OK, um die eBay Online-Hilfe zu öffnen", "Ab&brechen"},
                      LanguageCase{"English", "Group name", "Time Left", "Items", "&File", HELP_QUESTION, "&Cancel"},
                      LanguageCase{"Klingon", "Group name", "Time Left", "Items", "&File", HELP_QUESTION, "&Cancel"},
                      LanguageCase{"german", "Group name", "Time Left", "Items", "&File", HELP_QUESTION, "&Cancel"}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) {
        return std::string(info.param.lang) + (info.index == 3 ? "LowerCase" : "");
    });

TEST_F(Startup, UnusableSettingsFolderIsReportedInTheStatusLine) {
    const fs::path not_a_dir = appdata.path() / "plain-file";
    std::FILE* f = std::fopen(not_a_dir.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    ::setenv("APPDATA", not_a_dir.c_str(), 1);

    pandrel::guimain* window = start_up();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(to_utf8(window->GetStatusBar()->GetStatusText()),
              "Settings cannot be saved: " + (not_a_dir / ".tenvik").string() + ": Not a directory");

    // A save that fails says so once, with the place and the reason.
    window->config_path = not_a_dir / ".tenvik" / "tenvik.cfg";
    EXPECT_FALSE(window->save_settings());
    EXPECT_EQ(to_utf8(window->GetStatusBar()->GetStatusText()),
              "Could not save the settings: " + window->config_path.string() + ": Not a directory");
}

std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(Startup, DamagedSettingsFileIsKeptAndNamedInTheStatusLine) {
    tenvik1::SettingsTable own = tenvik1::make_default_settings();
    own.set("username", "own account");
    own.set("toolbar", "0");
    std::string damaged = tenvik1::gzip_compress(tenvik1::settings_document(own));
    damaged[damaged.size() - 8] ^= 0x01;  // only the gzip check fails

    pandrel::guimain* window = start_up(nullptr, &damaged);
    ASSERT_NE(window, nullptr);
    const fs::path kept = appdata.settings_dir() / "tenvik.cfg.damaged";
    EXPECT_EQ(to_utf8(window->GetStatusBar()->GetStatusText()),
              "The settings file could not be read and was kept as " + kept.string() +
                  "; the default settings are in use");
    EXPECT_EQ(window->config_path, appdata.settings_file());
    EXPECT_EQ(window->config->get("username"), "");
    EXPECT_EQ(window->config->get("toolbar"), "1");

    // The window's next save writes a new file beside the kept one.
    ASSERT_TRUE(window->save_settings());
    EXPECT_EQ(file_bytes(kept), damaged);
    const auto saved = tenvik1::read_settings_text(appdata.settings_file());
    ASSERT_TRUE(saved.has_value());
    EXPECT_NE(saved->find("<setting name=\"toolbar\" value=\"1\" />"), std::string::npos);
}

}  // namespace
