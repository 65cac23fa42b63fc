// The program started in each of its eight languages, as a user chooses one:
// the `lang` setting in the settings file before the start. Every expected
// text is written out here, so that a catalogue that is not loaded, or the
// catalogue of another language, fails.

#include <libintl.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <wx/dcclient.h>
#include <wx/generic/aboutdlgg.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/srchctrl.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/command_ids.h"
#include "details/details_window.h"
#include "exchange/watch_import.h"
#include "groups/group_edit.h"
#include "items/command_progress.h"
#include "service/core/translate.h"
#include "service/windows/sign_in_dialog.h"
#include "tests/gui/settings_fixture.h"
#include "tests/support/menu_clicks.h"
#include "tests/support/widget_clicks.h"
#include "tests/support/window_checks.h"

namespace {

using pandrel::test::InSettings;

struct Texts {
    const char* lang;
    // The main window.
    const char* items_tab;
    const char* time_column;  // items grid, from the translated tables
    const char* groups_column;  // groups grid, from the form
    // The menu bar.
    const char* view_menu;
    const char* refresh_entry;  // File menu
    // The dialogs.
    const char* sign_in_title;
    const char* user_caption;  // sign-in dialog
    const char* settings_title;
    const char* account_box;  // settings dialog
    // The toolkit's native Apply button, from the system's own catalogue.
    const char* native_apply;
    const char* about_title_start;  // the toolkit has no catalogue for some languages
    const char* five_seconds;  // a plural form from the core, in a failure text
};

void PrintTo(const Texts& c, std::ostream* os) { *os << c.lang; }

// The caption laid out just before `field` in its row.
std::string caption_of(wxWindow* field) {
    const wxSizer* row = field->GetContainingSizer();
    if (row == nullptr) return {};
    const wxSizerItemList& items = row->GetChildren();
    wxWindow* previous = nullptr;
    for (const wxSizerItem* item : items) {
        if (item->GetWindow() == field) break;
        previous = item->GetWindow();
    }
    const auto* caption = dynamic_cast<wxStaticText*>(previous);
    return caption != nullptr ? to_utf8(caption->GetLabel()) : std::string();
}

// A stock label as the toolkit's native part looks it up: in its context, and
// the source text itself without a translation.
std::string native_stock_label(const std::string& label) {
    const std::string key = "Stock label\004" + label;
    const std::string found = dgettext("gtk30", key.c_str());
    return found == key ? label : found;
}

// What the sign-in dialog shows, read while it is open; answered with Cancel.
struct SignInSeen {
    std::string title;
    std::string user_caption;
};

class ReadSignIn : public wxExpectModalBase<tenvik1::SignInDialog, ReadSignIn> {
public:
    explicit ReadSignIn(SignInSeen* seen) : seen_(seen) {}

protected:
    int OnInvoked(tenvik1::SignInDialog* dialog) const override {
        seen_->title = to_utf8(dialog->GetTitle());
        seen_->user_caption = caption_of(dialog->text_username);
        return wxID_CANCEL;
    }
    wxString GetDefaultDescription() const override { return "the sign-in dialog"; }

private:
    SignInSeen* seen_;
};

class Languages : public pandrel::test::MainWindowTest, public ::testing::WithParamInterface<Texts> {};
class LanguagesGrid : public pandrel::test::MainWindowTest {};

TEST_P(Languages, MainWindowMenusAndDialogsSpeakTheChosenLanguage) {
    const Texts& c = GetParam();
    // No stored password: the start asks for the account, in the language.
    SignInSeen sign_in;
    wxTEST_DIALOG(open({{"lang", c.lang}, {"autologin", "1"}, {"password", ""}}), ReadSignIn(&sign_in));
    EXPECT_EQ(sign_in.title, c.sign_in_title);
    EXPECT_EQ(sign_in.user_caption, c.user_caption);

    EXPECT_EQ(to_utf8(window->main_tabs->GetPageText(0)), c.items_tab);
    EXPECT_EQ(to_utf8(window->grid_2->GetColLabelValue(0)), c.groups_column);
    // The default columns: ID, Title, Seller, Cur.Bid, Qnt, Time Left, ...
    EXPECT_EQ(to_utf8(window->grid_1->GetColLabelValue(5)), c.time_column);

    // The groups grid's titles are whole in their columns.
    for (int col = 0; col < window->grid_2->GetNumberCols(); ++col) {
        const wxString title = window->grid_2->GetColLabelValue(col);
        const wxFont font = window->grid_2->GetLabelFont();
        int width = 0, height = 0;
        window->grid_2->GetTextExtent(title, &width, &height, nullptr, nullptr, &font);
        EXPECT_GE(window->grid_2->GetColSize(col), width + window->FromDIP(6)) << to_utf8(title);
    }

    const wxMenuBar* bar = window->GetMenuBar();
    EXPECT_EQ(to_utf8(bar->GetMenuLabel(1)), c.view_menu);
    EXPECT_EQ(to_utf8(bar->GetLabel(pandrel::ID_REFRESH_SERVER)), c.refresh_entry);
    // The one label that stays English, so that it is found in any language.
    EXPECT_EQ(to_utf8(bar->GetLabel(pandrel::ID_LANGBASE)), "Language");

    std::string settings_title, account_box;
    wxTEST_DIALOG(window->go_settings(), InSettings([&](pandrel::settings& dialog) {
                      settings_title = to_utf8(dialog.GetTitle());
                      if (auto* box = dynamic_cast<wxStaticBox*>(dialog.text_username->GetParent()))
                          account_box = to_utf8(box->GetLabel());
                  }));
    EXPECT_EQ(settings_title, c.settings_title);
    EXPECT_EQ(account_box, c.account_box);

    // Also where the system lacks the language's locale, as this one may.
    EXPECT_EQ(native_stock_label("_Apply"), c.native_apply);

    window->go_about();  // not modal on GTK
    wxGenericAboutDialog* about = nullptr;
    ASSERT_TRUE(pandrel::test::PumpUntil([&] {
        for (wxWindow* top : wxTopLevelWindows)
            if ((about = dynamic_cast<wxGenericAboutDialog*>(top)) != nullptr) return about->IsShownOnScreen();
        return false;
    }));
    EXPECT_EQ(to_utf8(about->GetTitle()), std::string(c.about_title_start) + "Pandrel Auction bid sniper for eBay");
    about->Destroy();

    EXPECT_EQ(tenvik1::tr_plural("%s second", "%s seconds", 5), c.five_seconds);
}

INSTANTIATE_TEST_SUITE_P(
    EightLanguages, Languages,
    ::testing::Values(
        Texts{"English", "Items", "Time Left", "Group name", "&View", "Refresh from Server", "Sign in", "User name:",
              "Settings", "Account", "_Apply", "About ", "%s seconds"},
        Texts{"Dutch", "Objecten", "Resterende tijd", "Groepsnaam", "Beel&d", "Vernieuwen vanaf server", "Inloggen",
              "Gebruikersnaam:", "Instellingen", "Account", "Toe_passen", "Over ", "%s seconden"},
        Texts{"French", "Objets", "Temps restant", "Nom du groupe", "&Affichage", "Actualiser depuis le serveur",
              "Connexion", "Nom d'utilisateur\u00a0:", "Paramètres", "Compte", "A_ppliquer", "À propos de ",
              "%s secondes"},
        Texts{"German", "Artikel", "Restzeit", "Gruppenname", "&Ansicht", "Vom Server aktualisieren", "Anmelden",
              "Benutzername:", "Einstellungen", "Konto", "An_wenden", "Über ", "%s Sekunden"},
        Texts{"Italian", "Oggetti", "Rimanente", "Nome del gruppo", "&Visualizza", "Aggiorna dal server", "Accedi",
              "Nome utente:", "Impostazioni", "Account", "A_pplica", "Informazioni su ", "%s secondi"},
        Texts{"Portuguese", "Itens", "Restante", "Nome do grupo", "E&xibir", "Atualizar do servidor", "Entrar",
              "Nome de usuário:", "Configurações", "Conta", "_Aplicar", "Sobre o ", "%s segundos"},
        Texts{"Russian", "Товары", "Осталось", "Название группы", "&Вид", "Обновить с сервера", "Вход",
              "Имя пользователя:", "Настройки", "Учётная запись", "_Применить", "О программе ", "%s секунд"},
        Texts{"Spanish", "Artículos", "Tiempo restante", "Nombre del grupo", "&Ver", "Actualizar desde el servidor",
              "Iniciar sesión", "Nombre de usuario:", "Configuración", "Cuenta", "_Aplicar", "Acerca de ",
              "%s segundos"}),
    [](const ::testing::TestParamInfo<Texts>& info) { return std::string(info.param.lang); });


// English where the system's messages are the plain C ones: the native
// parts speak English already, and LANGUAGE set anyway would have the
// toolkit load and search its English catalogues at every start.
TEST_F(LanguagesGrid, EnglishInThePlainLocaleLeavesTheNativeTextsAlone) {
    const char* messages = std::setlocale(LC_MESSAGES, nullptr);
    const char* language = std::getenv("LANGUAGE");
    if (messages == nullptr || (std::strcmp(messages, "C") != 0 && std::strncmp(messages, "C.", 2) != 0) ||
        (language != nullptr && language[0] != '\0'))
        GTEST_SKIP() << "the system's messages are not the plain C ones";
    open({{"lang", "English"}});
    language = std::getenv("LANGUAGE");
    EXPECT_TRUE(language == nullptr || language[0] == '\0') << language;
    EXPECT_EQ(native_stock_label("_Apply"), "_Apply");
}

// The sorted column's title moves right of its marker where the column is
// narrow; it must still end inside the column, as at the column's narrowest
// (its title, the marker and their padding), where long translations such
// as the Dutch "Resterende tijd" put it.
TEST_F(LanguagesGrid, SortedColumnsTitleBesideItsMarkerEndsInsideTheColumn) {
    open({{"lang", "Dutch"}});
    wxGrid* grid = window->grid_1;
    constexpr int TIME_LEFT = 5;  // the default sort's column
    ASSERT_EQ(to_utf8(grid->GetColLabelValue(TIME_LEFT)), "Resterende tijd");
    wxWindow* strip = grid->GetGridColLabelWindow();
    int title_width = 0;
    {
        wxClientDC dc(strip);
        dc.SetFont(grid->GetLabelFont().GetBaseFont().Bold());
        title_width = dc.GetTextExtent("Resterende tijd").x;
    }
    // Marker inset 2, marker 6, padding 3 on both sides.
    grid->SetColSize(TIME_LEFT, title_width + grid->FromDIP(14));
    strip->Refresh();
    strip->Update();
    pandrel::test::pump_for(std::chrono::milliseconds(100));

    int left = 0;
    for (int col = 0; col < TIME_LEFT; ++col) left += grid->GetColSize(col);
    const int right = left + grid->GetColSize(TIME_LEFT) - 1;  // the outline
    const int padding = grid->FromDIP(3);
    const wxImage shown = pandrel::test::screen_image(
        wxRect(strip->ClientToScreen(wxPoint(0, 0)), wxSize(right + 1, grid->GetColLabelSize())));
    ASSERT_TRUE(shown.IsOk());
    // No ink of the title in the padding before the outline.
    int ink = 0;
    for (int x = right - padding + 1; x < right; ++x)
        for (int y = 3; y < shown.GetHeight() - 3; ++y)
            if (shown.GetRed(x, y) + shown.GetGreen(x, y) + shown.GetBlue(x, y) < 384) ++ink;
    EXPECT_EQ(ink, 0);
}

// Not a check: the README's pictures of the main window in French and
// Russian, signed in to the sandbox's demo account at a new user's window
// size. Run with --gtest_also_run_disabled_tests
// --gtest_filter='LanguagePictures.*' and PANDREL_DOCS_PICTURES=<repo>/docs
// to refresh docs/screenshot-fr.png and docs/screenshot-ru.png.
class LanguagePictures : public pandrel::test::MainWindowTest {
protected:
    // `loaded` is the message that the sign-in's refresh shows.
    void take(const std::string& lang, const std::string& loaded, const std::string& name) {
        using namespace std::chrono_literals;
        service->populate_demo(pandrel::test::USER);
        wxTEST_DIALOG(open({{"autologin", "1"}, {"lang", lang}}), pandrel::test::ExpectText(loaded));
        EXPECT_EQ(window->GetSize(), wxSize(1000, 550));
        window->Raise();
        pandrel::test::pump_for(300ms);
        window->_updatetime();
        pandrel::test::pump_for(300ms);
        EXPECT_TRUE(pandrel::test::save_window_screenshot(window, pandrel::test::docs_picture_path(name)));
    }
};

TEST_F(LanguagePictures, DISABLED_MainWindowInFrench) {
    take("French", "Données actualisées depuis le serveur", "screenshot-fr.png");
}

TEST_F(LanguagePictures, DISABLED_MainWindowInRussian) {
    take("Russian", "Данные обновлены с сервера", "screenshot-ru.png");
}

// ---------------------------------------------------------------- the tour
// Not a check: pictures of every window in one language, for looking at
// whether a translation is cut anywhere, and a list of the texts of the
// message boxes on the way. Run with
//   gui_tests --gtest_also_run_disabled_tests --gtest_filter='*Languages*DISABLED_Tour*'
// and look at <build>/test-screenshots/languages/.

class LanguagesTour : public pandrel::test::MainWindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    void TearDown() override {
        pandrel::CommandProgress::after_update() = nullptr;
        pandrel::import_progress_hook() = nullptr;
        MainWindowTest::TearDown();
    }

    void picture(wxTopLevelWindow* shown, const std::string& what) {
        EXPECT_TRUE(pandrel::test::save_window_picture(shown, next_path(what))) << what;
    }
    // The whole screen, for what lies outside the windows (open menus).
    void screen(const std::string& what) { EXPECT_TRUE(pandrel::test::save_screenshot(next_path(what))) << what; }
    void note(const std::string& text) { notes.push_back(text); }

    std::filesystem::path next_path(const std::string& what) {
        const std::filesystem::path dir = pandrel::test::screenshot_directory() / "languages";
        std::filesystem::create_directories(dir);
        char number[8];
        std::snprintf(number, sizeof number, "%02d", ++pictures);
        return dir / (std::string(GetParam()) + "-" + number + "-" + what + ".png");
    }

    std::vector<std::string> notes;
    int pictures = 0;
};

// Takes every modal dialog while registered: message boxes (native, laid
// out by the toolkit) are noted and confirmed; any other dialog is shown,
// pictured and cancelled. Registered last, it is asked before the harness.
class TourHook : public wxModalDialogHook {
public:
    explicit TourHook(std::function<void(wxDialog*)> shown, std::function<void(const std::string&)> note)
        : shown_(std::move(shown)), note_(std::move(note)) {
        Register();
    }
    ~TourHook() override { Unregister(); }

protected:
    int Enter(wxDialog* dialog) override {
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
            note_("[" + to_utf8(box->GetTitle()) + "] " + to_utf8(box->GetMessage()));
            return (box->GetMessageDialogStyle() & wxYES_NO) ? wxID_YES : wxID_OK;
        }
        dialog->Show();
        dialog->Raise();
        pandrel::test::PumpUntil([&] { return dialog->IsShownOnScreen(); });
        shown_(dialog);
        dialog->Hide();
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}

private:
    std::function<void(wxDialog*)> shown_;
    std::function<void(const std::string&)> note_;
};

TEST_P(LanguagesTour, DISABLED_EveryWindow) {
    using namespace std::chrono_literals;
    service->populate_demo(pandrel::test::USER);
    service->set_watch_list(pandrel::test::USER,
                            {{"110000000001", "Brass desk lamp"}, {"110000000002", "Pocket watch, silver"}});
    int dialogs = 0;
    TourHook hook([&](wxDialog* dialog) { picture(dialog, "dialog" + std::to_string(++dialogs)); },
                  [&](const std::string& text) { note(text); });
    open({{"autologin", "1"}, {"lang", GetParam()}});
    ASSERT_TRUE(window->Online);
    window->Raise();
    window->_updatetime();
    picture(window, "main");

    for (size_t m = 0; m < window->GetMenuBar()->GetMenuCount(); ++m) {
        wxMenu* menu = window->GetMenuBar()->GetMenu(m);
        pandrel::test::click_at(pandrel::test::menu_title_rect(*menu).GetPosition() + wxPoint(4, 4));
        const wxMenuItem* first = menu->FindItemByPosition(0);
        EXPECT_TRUE(pandrel::test::PumpUntil([&] { return !pandrel::test::menu_entry_rect(*first).IsEmpty(); }));
        pandrel::test::pump_for(200ms);
        screen("menu" + std::to_string(m));
        pandrel::test::close_open_menus();
        pandrel::test::pump_for(100ms);
    }

    window->main_tabs->SetSelection(1);
    pandrel::test::pump_for(200ms);
    picture(window, "groups-tab");
    window->main_tabs->SetSelection(0);
    pandrel::test::pump_for(100ms);

    window->text_filter->SetValue("a");
    pandrel::test::pump_for(300ms);
    picture(window, "filter");
    note("status: " + status_text());
    window->text_filter->Clear();
    pandrel::test::pump_for(100ms);

    pandrel::details* details = pandrel::open_details(window, pandrel::process().items.front());
    ASSERT_TRUE(pandrel::test::PumpUntil([&] { return details->IsShownOnScreen(); }));
    picture(details, "details");
    details->Destroy();

    auto* adding = new pandrel::group_edit(window);
    adding->_wxadd();
    adding->Show();
    ASSERT_TRUE(pandrel::test::PumpUntil([&] { return adding->IsShownOnScreen(); }));
    picture(adding, "group-add");
    adding->Destroy();
    auto* editing = new pandrel::group_edit(window);
    editing->group = pandrel::process().groups.front();
    editing->populatedata();
    editing->Show();
    ASSERT_TRUE(pandrel::test::PumpUntil([&] { return editing->IsShownOnScreen(); }));
    picture(editing, "group-edit");
    editing->Destroy();

    auto* sign_in = new tenvik1::SignInDialog(window, pandrel::test::USER, "", false);
    sign_in->Show();
    ASSERT_TRUE(pandrel::test::PumpUntil([&] { return sign_in->IsShownOnScreen(); }));
    picture(sign_in, "sign-in");
    sign_in->Destroy();

    window->go_settings();
    // Not modal on GTK.
    window->go_about();
    wxGenericAboutDialog* about = nullptr;
    ASSERT_TRUE(pandrel::test::PumpUntil([&] {
        for (wxWindow* top : wxTopLevelWindows)
            if ((about = dynamic_cast<wxGenericAboutDialog*>(top)) != nullptr) return about->IsShownOnScreen();
        return false;
    }));
    picture(about, "about");
    about->Destroy();

    bool progress_shown = false;
    const auto progress_picture = [&](wxProgressDialog& dialog, int) {
        if (progress_shown) return;
        progress_shown = true;
        pandrel::test::pump_for(200ms);
        picture(&dialog, "progress");
    };
    pandrel::CommandProgress::after_update() = progress_picture;
    for (int row = 0; row < window->grid_1->GetNumberRows(); ++row) window->grid_1->SelectRow(row, true);
    window->onpopupmenu("Refresh");
    progress_shown = false;
    pandrel::import_progress_hook() = progress_picture;
    window->click_import();

    std::ofstream(pandrel::test::screenshot_directory() / "languages" / (std::string(GetParam()) + "-texts.txt"))
        << [&] {
               std::string all;
               for (const std::string& text : notes) all += text + "\n";
               return all;
           }();
}

INSTANTIATE_TEST_SUITE_P(EightLanguages, LanguagesTour,
                         ::testing::Values("English", "Dutch", "French", "German", "Italian", "Portuguese",
                                           "Russian", "Spanish"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
