// The menu bar: its menus and entries with ids, access keys, check marks and
// help texts (also the Macintosh layout), the entries reaching their commands,
// the View switches and the Language menu.

#include <chrono>
#include <string>
#include <vector>

#include <wx/generic/aboutdlgg.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include "service/core/platform.h"
#include "tests/gui/menus_fixture.h"
#include "tests/support/menu_clicks.h"

using namespace std::chrono_literals;
using pandrel::test::ExpectText;
using pandrel::test::PumpUntil;

namespace {

constexpr const char* RESTART = "You have to restart application to activate language settings";

// One line per entry: "-" for a separator, else the id, the label as given
// (access key and accelerator included), "[x]"/"[ ]" for a check entry,
// "(o)"/"( )" for a radio entry, ">" for a submenu and "| help" when there
// is a help text (the toolkit's own for its standard ids).
std::vector<std::string> entries(const wxMenu& menu) {
    std::vector<std::string> lines;
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator()) {
            lines.push_back("-");
            continue;
        }
        std::string line = std::to_string(item->GetId()) + " " + to_utf8(item->GetItemLabel());
        if (item->IsCheck()) line += item->IsChecked() ? " [x]" : " [ ]";
        if (item->IsRadio()) line += item->IsChecked() ? " (o)" : " ( )";
        if (item->IsSubMenu()) line += " >";
        if (!item->GetHelp().empty()) line += " | " + to_utf8(item->GetHelp());
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> menu_titles(const wxMenuBar& bar) {
    std::vector<std::string> titles;
    for (size_t i = 0; i < bar.GetMenuCount(); ++i) titles.push_back(to_utf8(bar.GetMenuLabel(i)));
    return titles;
}

std::string id(int value) { return std::to_string(value) + " "; }

class MenusBar : public pandrel::test::MenusTest {
protected:
    wxMenu& menu(const char* title) const {
        const int index = bar().FindMenu(title);
        EXPECT_NE(index, wxNOT_FOUND) << title;
        return *bar().GetMenu(static_cast<size_t>(index));
    }
};

TEST_F(MenusBar, MenusEntriesAccessKeysAndHelpTexts) {
    open({{"toolbar", "1"}, {"viewgroups", "0"}});
    EXPECT_EQ(window->GetMenuBar(), &bar());
    EXPECT_EQ(menu_titles(bar()), (std::vector<std::string>{"&File", "&View", "Options", "&Help"}));
    EXPECT_EQ(entries(menu("File")), (std::vector<std::string>{
                                         id(pandrel::ID_ONLINE) + "Log&in",
                                         id(pandrel::ID_OFFLINE) + "Log&out",
                                         "-",
                                         id(pandrel::ID_REFRESH_SERVER) + "Refresh from Server",
                                         "-",
                                         "122 Open File\tCtrl+O",
                                         "121 Save as\tCtrl+S",
                                         "123 Export CSV…",
                                         "-",
                                         id(wxID_EXIT) + "&Quit\tCtrl+Q | Quit this program",
                                     }));
    EXPECT_EQ(entries(menu("View")), (std::vector<std::string>{
                                         "301 &Toolbar [x]",
                                         "302 &Groups [ ]",
                                         "-",
                                         "600 Columns >",
                                         "-",
                                         "700 Language >",
                                     }));
    EXPECT_EQ(entries(menu("Options")), (std::vector<std::string>{id(wxID_PREFERENCES) + "&Settings"}));
    EXPECT_EQ(entries(menu("Help")), (std::vector<std::string>{
                                         id(wxID_HELP) + "Pandrel Online &Help | Pandrel Online Help",
                                         "503 Pandrel Support Forums | Pandrel Support Forums",
                                         "502 eBay Online Help | eBay Online Help",
                                         "-",
                                         "501 Check for &Update | Check for Latest Update",
                                         id(wxID_ABOUT) + "&About | Show about dialog",
                                     }));
    EXPECT_EQ(entries(*bar().FindItem(pandrel::ID_LANGBASE)->GetSubMenu()),
              (std::vector<std::string>{"701 Dutch [ ]", "702 English [x]", "703 French [ ]", "704 German [ ]",
                                        "705 Italian [ ]", "706 Portuguese [ ]", "707 Russian [ ]",
                                        "708 Spanish [ ]"}));
}

TEST_F(MenusBar, MacintoshKeepsPreferencesInTheFileMenu) {
    tenvik1::identity().system = "Macintosh";
    open({{"toolbar", "0"}, {"viewgroups", "1"}});
    EXPECT_EQ(menu_titles(bar()), (std::vector<std::string>{"&File", "&View", "&Help"}));
    const std::vector<std::string> file = entries(menu("File"));
    ASSERT_GE(file.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(file.end() - 4, file.end()),
              (std::vector<std::string>{"121 Save as\tCtrl+S", "123 Export CSV…",
                                        id(wxID_EXIT) + "&Quit\tCtrl+Q | Quit this program",
                                        id(wxID_PREFERENCES) + "&Preferences"}));
    EXPECT_FALSE(bar().IsChecked(pandrel::ID_VIEWTOOLBAR));
    EXPECT_TRUE(bar().IsChecked(pandrel::ID_VIEWGROUPS));

    int settings_shown = 0;
    pandrel::make_settings_dialog() = [&](pandrel::guimain&, bool online) {
        ++settings_shown;
        return std::optional<pandrel::SettingsOutcome>(pandrel::SettingsOutcome{nullptr, online});
    };
    choose(wxID_PREFERENCES);
    pandrel::make_settings_dialog() = {};
    EXPECT_EQ(settings_shown, 1);
}

TEST_F(MenusBar, HelpEntriesAndAboutReachTheirCommands) {
    open();
    choose(wxID_HELP);
    choose(pandrel::ID_HELPFORUMS);
    EXPECT_EQ(pandrel::test::opened_addresses(),
              (std::vector<std::string>{service->base_url() + "/help", service->base_url() + "/forums"}));

    wxTEST_DIALOG(choose(pandrel::ID_EBAYHELP), ExpectText("Click OK for eBay Online Help", wxID_CANCEL));
    // The menu's update check answers even when nothing is new.
    service->set_offered_version(pandrel::VERSION, "");
    wxTEST_DIALOG(choose(pandrel::ID_CHECKUPDATE), ExpectText("No new version available"));

    choose(wxID_ABOUT);
    EXPECT_TRUE(PumpUntil([] {
        for (wxWindow* top : wxTopLevelWindows) {
            if (dynamic_cast<wxGenericAboutDialog*>(top)) return true;
        }
        return false;
    }));
}

// File > Quit and its Ctrl+Q never ask, whatever `askok` says.
TEST_F(MenusBar, QuitShortcutEndsTheProgramWithoutAsking) {
    open({{"askok", "0"}});
    wxUIActionSimulator input;
    input.MouseMove(window->grid_1->GetScreenRect().GetPosition() + window->grid_1->GetSize() / 2);
    pandrel::test::pump_for(20ms);
    input.MouseClick();
    pandrel::test::pump_for(20ms);
    input.Char('Q', wxMOD_CONTROL);
    EXPECT_TRUE(PumpUntil([] { return wxTopLevelWindows.empty(); }, 2s));
}

// With the toolbar hidden the File menu still signs in and out, and its
// entries follow the state.
TEST_F(MenusBar, FileMenuSignsInAndOutWhileTheToolbarIsHidden) {
    open({{"toolbar", "0"}});
    ASSERT_FALSE(window->frame_1_toolbar->IsShown());
    EXPECT_TRUE(bar().IsEnabled(pandrel::ID_ONLINE));
    EXPECT_FALSE(bar().IsEnabled(pandrel::ID_OFFLINE));
    EXPECT_FALSE(bar().IsEnabled(pandrel::ID_REFRESH_SERVER));

    wxTEST_DIALOG(choose(pandrel::ID_ONLINE), ExpectText("Data refreshed from server"));
    ASSERT_TRUE(window->Online) << status_text();
    EXPECT_FALSE(bar().IsEnabled(pandrel::ID_ONLINE));
    EXPECT_TRUE(bar().IsEnabled(pandrel::ID_OFFLINE));
    EXPECT_TRUE(bar().IsEnabled(pandrel::ID_REFRESH_SERVER));

    service->clear_requests();
    choose(pandrel::ID_OFFLINE);
    EXPECT_FALSE(window->Online);
    EXPECT_EQ(request_paths().front(), path_of("logout"));
    EXPECT_TRUE(bar().IsEnabled(pandrel::ID_ONLINE));
    EXPECT_FALSE(bar().IsEnabled(pandrel::ID_OFFLINE));
}

TEST_F(MenusBar, GroupsSwitchShowsTheListAndWritesTheSettingsFile) {
    open({{"viewgroups", "1"}});
    ASSERT_TRUE(window->groups_list_shown());
    const wxSize size = window->GetSize();

    choose(pandrel::ID_VIEWGROUPS);
    EXPECT_FALSE(window->groups_list_shown());
    EXPECT_EQ(saved_settings().get("viewgroups"), "0");
    EXPECT_EQ(window->GetSize(), size);  // widened by one pixel and set back

    choose(pandrel::ID_VIEWGROUPS);
    EXPECT_TRUE(window->groups_list_shown());
    EXPECT_EQ(saved_settings().get("viewgroups"), "1");
    EXPECT_EQ(window->GetSize(), size);
}

// Through real clicks: GTK sends nothing for a click on the ticked entry of
// a radio group, so the active language would not answer.
TEST_F(MenusBar, LanguageChoiceIsStoredForTheNextStartWithTheRestartMessage) {
    open({{"lang", "German"}});
    wxMenu& languages = *bar().FindItem(pandrel::ID_LANGBASE)->GetSubMenu();
    const auto ticked = [&] {
        std::vector<int> ids;
        for (const wxMenuItem* entry : languages.GetMenuItems())
            if (entry->IsChecked()) ids.push_back(entry->GetId());
        return ids;
    };
    EXPECT_EQ(ticked(), std::vector<int>{704});

    // The active language asks for the restart all the same; then the first
    // and the last entry of the menu.
    for (const int entry : {704, 701, 708}) {
        SCOPED_TRACE(entry);
        wxTEST_DIALOG(
            {
                ASSERT_TRUE(pandrel::test::click_menu_entry(bar(), entry));
                pandrel::test::pump_for(300ms);
            },
            ExpectText(RESTART));
        EXPECT_EQ(ticked(), std::vector<int>{entry}) << "one entry ticked, the chosen one";
    }
    EXPECT_EQ(window->config->get("lang"), "Spanish");
    EXPECT_EQ(saved_settings().get("lang"), "Spanish");

    // Ids outside the menu change nothing and say nothing.
    for (const int outside : {700, 709, 601}) window->onlangmenu(outside);
    EXPECT_EQ(window->config->get("lang"), "Spanish");
    EXPECT_EQ(ticked(), std::vector<int>{708});
}

TEST_F(MenusBar, UnknownLanguageTicksEnglishWhichTheProgramRunsIn) {
    open({{"lang", "Klingon"}});
    EXPECT_TRUE(bar().FindItem(pandrel::ID_LANGBASE)->GetSubMenu()->IsChecked(702));
}

TEST_F(MenusBar, LanguageMenuKeepsItsEnglishLabelInGerman) {
    open({{"lang", "German"}});
    // The rest of the bar is translated.
    EXPECT_EQ(menu_titles(bar()), (std::vector<std::string>{"&Datei", "&Ansicht", "Optionen", "&Hilfe"}));
    EXPECT_EQ(to_utf8(bar().FindItem(pandrel::ID_LANGBASE)->GetItemLabel()), "Language");
    EXPECT_EQ(to_utf8(bar().FindItem(pandrel::ID_ONLINE)->GetItemLabel()), "&Anmelden");
    EXPECT_EQ(to_utf8(window->frame_1_toolbar->FindById(wxID_PREFERENCES)->GetLabel()), "Einstellungen");
    wxTEST_DIALOG(choose(701), ExpectText(RESTART));
}

}  // namespace
