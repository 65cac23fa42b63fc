// A new user's first session from start to finish, by clicks and keys where
// a user clicks or types: sign in and stay signed in, add items three ways,
// a snipe, a group, the filters and the sort, an auction that ends and its
// result, refresh and import, a snapshot saved and opened, a CSV export, a
// setting with the connection test, exit, and a second start that finds
// everything as it was left.


#include <wx/button.h>
#include <wx/dnd.h>
#include <wx/srchctrl.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "app/command_ids.h"
#include "details/details_window.h"
#include "items/drop_targets.h"
#include "sandbox/service_state.h"
#include "tests/gui/groups_fixture.h"
#include "tests/gui/journey_fixture.h"
#include "settings/settings_dialog.h"
#include "tests/support/menu_clicks.h"

namespace pandrel::test::journey {
namespace {

namespace fs = std::filesystem;
using tenvik1::ItemField;

constexpr const char* TYPED = "120000000301";    // typed into the add box
constexpr const char* ADDRESS = "120000000302";  // from an item page address
constexpr const char* DROPPED = "120000000303";  // dropped on the grid
constexpr const char* WATCHED_1 = "120000000401";
constexpr const char* WATCHED_2 = "120000000402";
// Found by the search box among the group's two.
constexpr const char* SEARCHED = "zeiss";
constexpr const char* SEARCHED_ID = ADDRESS;
// The typed item's auction as the sandbox runs it, won by the snipe.
constexpr const char* TYPED_TITLE = "New Canon Wristwatch No. 357";
constexpr const char* WON_FOR = "Won for US $ 219.45";
constexpr const char* WON_PRICE = "US $ 219.45";
constexpr int TIMELEFT_COL = 5, MYBID_COL = 6, GROUP_COL = 7;  // of the default columns

wxColour named(const char* name) { return wxTheColourDatabase->Find(name); }

// Keys typed into the box over what it holds, after a click into it.
void type_keys(wxTextCtrl* box, const std::string& text) {
    click_on(box);
    ASSERT_TRUE(PumpUntil([&] { return box->HasFocus(); }, 2s));
    pump_for(50ms);
    box->SelectAll();
    wxUIActionSimulator keys;
    keys.Text(text.c_str());
    ASSERT_TRUE(PumpUntil([&] { return to_utf8(box->GetValue()) == text; }, 3s)) << to_utf8(box->GetValue());
}

class Journey : public JourneyTest {};

TEST_F(Journey, ANewUsersFirstSessionAndTheNextStart) {
    service->set_watch_list(USER, {{WATCHED_1, "Watched camera"}, {WATCHED_2, "Watched radio"}});

    // Nothing on disk: the first start asks for the account.
    const fs::path settings_file = appdata.settings_file();
    ASSERT_FALSE(fs::exists(settings_file));
    wxTEST_DIALOG(start_program(), AnswerSignIn(), ExpectBox("Data refreshed from server"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->Online);
    EXPECT_EQ(title(), std::string("Pandrel (Online) - ") + USER);
    EXPECT_EQ(request_paths(), (std::vector<std::string>{path_of("login"), path_of("groups"), path_of("bidding")}));
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(list_entries(), std::vector<std::string>{" All groups "});
    {
        const auto saved = tenvik1::read_settings_text(settings_file);
        ASSERT_TRUE(saved.has_value()) << "the account is written at once";
        EXPECT_NE(saved->find(USER), std::string::npos);
        EXPECT_EQ(saved->find(PASSWORD), std::string::npos) << "never in the clear";
        EXPECT_EQ(tenvik1::mydecrypt(window->config->get("password")), PASSWORD);
    }
    take_over_the_clock();
    picture("01-signed-in");

    // Three items: a number typed and Add clicked, an item page address
    // typed and Enter pressed, a number dropped on the grid.
    service->clear_requests();
    wxTEST_DIALOG(
        {
            type_keys(window->text_addnew, TYPED);
            click_on(window->button_addnew);
            ASSERT_TRUE(PumpUntil([&] { return row_of(TYPED) >= 0; }, 5s));
        },
        ExpectBox(std::string("Item #") + TYPED + " has been added"));
    const std::string address = std::string("https://www.ebay.com/itm/") + ADDRESS + "?_skw=radio&hash=item1c2d3e4f5a";
    wxTEST_DIALOG(
        {
            type_keys(window->text_addnew, address);
            wxUIActionSimulator keys;
            keys.Char(WXK_RETURN);
            ASSERT_TRUE(PumpUntil([&] { return row_of(ADDRESS) >= 0; }, 5s));
        },
        ExpectBox(std::string("Item #") + ADDRESS + " has been added"));
    wxTEST_DIALOG(
        {
            auto* target = dynamic_cast<DropTarget*>(window->grid_1->GetGridWindow()->GetDropTarget());
            ASSERT_NE(target, nullptr);
            EXPECT_TRUE(target->OnDropText(20, 20, to_wx(DROPPED)));
            ASSERT_TRUE(PumpUntil([&] { return row_of(DROPPED) >= 0; }, 5s));
        },
        ExpectBox(std::string("Item #") + DROPPED + " has been added"));
    {
        std::vector<std::string> sent;
        for (const auto& add : requests_to("addnew")) sent.push_back(add.value("newid").value_or("?"));
        EXPECT_EQ(sent, (std::vector<std::string>{TYPED, address, DROPPED})) << "the text as typed";
    }
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(to_utf8(window->text_addnew->GetValue()), "");
    // Known ends: the typed one in two minutes, the others in hours and days.
    ASSERT_TRUE(service->set_end_time(USER, TYPED, T + 120));
    ASSERT_TRUE(service->set_end_time(USER, ADDRESS, T + 3 * 3600));
    ASSERT_TRUE(service->set_end_time(USER, DROPPED, T + 2 * 86400));
    EXPECT_EQ(cell(row_of(TYPED), 1), TYPED_TITLE);
    EXPECT_EQ(cell(row_of(ADDRESS), 1), "Restored Zeiss Guitar No. 947");
    EXPECT_EQ(cell(row_of(DROPPED), 1), "Rare Gibson Model Railway Set No. 540");
    picture("02-three-items");

    // A snipe in the details window opened by a double click.
    {
        wxUIActionSimulator mouse;
        mouse.MouseMove(cell_point(row_of(TYPED), 0));
        pump_for(20ms);
        mouse.MouseDblClick();
    }
    ASSERT_TRUE(PumpUntil([] { return open_windows<details>().size() == 1; }, 3s));
    details* snipe = open_windows<details>()[0];
    ASSERT_TRUE(PumpUntil([&] { return snipe->IsShownOnScreen(); }, 2s));
    EXPECT_EQ(snipe->myitem->get(ItemField::ebayid), TYPED);
    snipe->Raise();
    ASSERT_TRUE(PumpUntil([&] { return snipe->IsActive(); }, 2s));
    type_keys(snipe->text_mybid, "2500.00");
    type_keys(snipe->text_myseconds, "8");
    click_on(snipe->checkbox_sched);
    ASSERT_TRUE(PumpUntil([&] { return snipe->checkbox_sched->GetValue(); }, 2s));
    picture("03-snipe", snipe);
    service->clear_requests();
    click_on(snipe->button_ok);
    ASSERT_TRUE(PumpUntil([] { return open_windows<details>().empty(); }, 5s)) << "OK closes the window";
    {
        const auto sent = requests_to("sched");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].value("mybid"), "2500.00");
        EXPECT_EQ(sent[0].value("myseconds"), "8");
        EXPECT_EQ(sent[0].value("sched"), "on");
    }
    EXPECT_EQ(cell(row_of(TYPED), MYBID_COL), "US $ 2500.00 ");
    EXPECT_EQ(cell(row_of(TYPED), TIMELEFT_COL), "2m 00s") << "the reply brought the new end";

    // A group, then two items dragged onto its entry by their row labels.
    service->clear_requests();
    ASSERT_TRUE(show_tab(ID_TAB_GROUPS));
    wxTEST_DIALOG(
        {
            click_on(window->button_addgrp);
            ASSERT_TRUE(PumpUntil([&] { return list_entries().size() == 2; }, 5s));
        },
        AnswerEditor([](group_edit& editor) {
            fill(editor, "Radios & Cameras", "1", "One of them is enough");
            editor.click_save();
        }));
    EXPECT_EQ(list_entries(), (std::vector<std::string>{" All groups ", "Radios & Cameras"}));
    {
        const auto sent = requests_to("groupadd");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].value("newgroup"), "Radios & Cameras");
        EXPECT_EQ(sent[0].value("grouptowin"), "1");
    }
    EXPECT_EQ(to_utf8(window->grid_2->GetCellValue(0, 0)), "Radios & Cameras");
    picture("04-new-group");
    ASSERT_TRUE(show_tab(ID_TAB_ITEMS));
    ASSERT_TRUE(choose_group(" All groups "));
    ASSERT_EQ(rows(), 3);
    window->grid_1->ClearSelection();
    window->grid_1->SelectRow(row_of(TYPED), true);
    window->grid_1->SelectRow(row_of(ADDRESS), true);
    service->clear_requests();
    ASSERT_TRUE(press_and_drag(row_label_point(row_of(TYPED)), list_entry_point(*window->list_box_1, 1)));
    ASSERT_TRUE(PumpUntil([&] { return !requests_to("groupmove").empty(); }, 3s));
    pump_for(50ms);
    EXPECT_EQ(cell(row_of(TYPED), GROUP_COL), "Radios & Cameras");
    EXPECT_EQ(cell(row_of(ADDRESS), GROUP_COL), "Radios & Cameras");
    EXPECT_EQ(cell(row_of(DROPPED), GROUP_COL), "");

    // The group's items, then the search box on top of them.
    ASSERT_TRUE(choose_group("Radios & Cameras"));
    EXPECT_EQ(rows(), 2);
    {
        wxUIActionSimulator keys;
        keys.Char('F', wxMOD_CONTROL);
    }
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == window->text_filter; }));
    {
        wxUIActionSimulator keys;
        keys.Text(SEARCHED);
    }
    ASSERT_TRUE(PumpUntil([&] { return rows() == 1; })) << to_utf8(window->text_filter->GetValue());
    EXPECT_EQ(shown_ids(), std::vector<std::string>{SEARCHED_ID});
    EXPECT_EQ(status_text(), "1 of 2 items");
    picture("05-group-and-search");
    {
        wxUIActionSimulator keys;
        keys.Char(WXK_ESCAPE);
    }
    ASSERT_TRUE(PumpUntil([&] { return rows() == 2; }));
    ASSERT_TRUE(choose_group(" All groups "));
    ASSERT_EQ(rows(), 3);

    // Sorted by title, then by the time left: ending soonest first.
    click_column_label(1);
    EXPECT_EQ(process().sort.key, "title");
    click_column_label(TIMELEFT_COL);
    EXPECT_EQ(process().sort.key, "endtimeleft");
    EXPECT_TRUE(process().sort.ascending);
    EXPECT_EQ(shown_ids(), (std::vector<std::string>{TYPED, ADDRESS, DROPPED}));

    // The sniped auction ends: the row turns blue at once, and five seconds
    // later the result arrives without a click.
    window->grid_1->ClearSelection();
    const std::size_t biddings_before = requests_to("bidding").size();
    tick_until(T + 121);
    EXPECT_EQ(cell(row_of(TYPED), TIMELEFT_COL), "Ended");
    EXPECT_EQ(window->grid_1->GetCellBackgroundColour(row_of(TYPED), 0), named("LIGHT BLUE"));
    EXPECT_NE(window->grid_1->GetCellBackgroundColour(row_of(ADDRESS), 0), named("LIGHT BLUE"));
    EXPECT_EQ(requests_to("bidding").size(), biddings_before) << "the service is given time to settle";
    tick_until(T + 130);
    EXPECT_EQ(requests_to("bidding").size(), biddings_before + 1);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].heading, TYPED_TITLE);
    EXPECT_EQ(notices[0].body, WON_FOR);
    EXPECT_EQ(window->grid_1->GetCellBackgroundColour(row_of(TYPED), MYBID_COL), named("AQUAMARINE"));
    EXPECT_EQ(cell(row_of(TYPED), 3), WON_PRICE);
    picture("06-result");

    // Refresh from Server, chosen from the menu.
    service->clear_requests();
    wxTEST_DIALOG(ASSERT_TRUE(choose_menu_entry(*window->GetMenuBar(), ID_REFRESH_SERVER)),
                  ExpectBox("Data refreshed from server"));
    EXPECT_EQ(request_paths(), (std::vector<std::string>{path_of("groups"), path_of("bidding")}));
    EXPECT_EQ(rows(), 3);

    // The watch list: the count, the question, the items added one by one.
    service->clear_requests();
    wxTEST_DIALOG(
        {
            click_on(window->button_import);
            ASSERT_TRUE(PumpUntil([&] { return rows() == 5 && status_text() == "Done"; }, 15s)) << status_text();
        },
        ExpectBox("You have 2 active items.\nImport/Update all?"), ExpectBox("Import completed"));
    {
        std::vector<std::string> added;
        for (const auto& add : requests_to("addnew")) added.push_back(add.value("newid").value_or("?"));
        EXPECT_EQ(added, (std::vector<std::string>{WATCHED_1, WATCHED_2}));
    }
    EXPECT_GE(row_of(WATCHED_1), 0);
    EXPECT_GE(row_of(WATCHED_2), 0);
    const std::vector<std::string> all_rows = shown_ids();
    picture("07-imported");

    // A snapshot saved, signed out, and the snapshot opened.
    const fs::path snapshot = appdata.path() / "my auctions.xml";
    wxTEST_DIALOG(ASSERT_TRUE(choose_menu_entry(*window->GetMenuBar(), ID_SAVE_AS)),
                  ChooseFile("Save as", snapshot));
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(snapshot); }, 3s));
    service->clear_requests();
    ASSERT_TRUE(choose_menu_entry(*window->GetMenuBar(), ID_OFFLINE));
    ASSERT_TRUE(PumpUntil([&] { return !window->Online; }, 3s));
    EXPECT_EQ(title(), std::string("Pandrel (Offline) - ") + USER);
    EXPECT_EQ(status_text(), "Disconnected");
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(request_paths().at(0), path_of("logout"));
    service->clear_requests();
    wxTEST_DIALOG(ASSERT_TRUE(choose_menu_entry(*window->GetMenuBar(), ID_OPEN_FILE)),
                  ChooseFile("Open file", snapshot));
    ASSERT_TRUE(PumpUntil([&] { return rows() == 5; }, 3s));
    EXPECT_EQ(shown_ids(), all_rows);
    EXPECT_EQ(list_entries(), (std::vector<std::string>{" All groups ", "Radios & Cameras"}));
    EXPECT_EQ(cell(row_of(ADDRESS), GROUP_COL), "Radios & Cameras");
    EXPECT_TRUE(request_paths().empty()) << "a file needs no service";
    picture("08-snapshot-opened");

    // Export CSV from the menu: the listed items with the grid's columns.
    const fs::path csv = appdata.path() / "auctions.csv";
    wxTEST_DIALOG(ASSERT_TRUE(choose_menu_entry(*window->GetMenuBar(), ID_EXPORT_CSV)),
                  ChooseFile("Export CSV", csv));
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(csv); }, 3s));
    EXPECT_EQ(status_text(), "5 items exported to " + csv.string());
    {
        const std::string text = read_file(csv);
        EXPECT_TRUE(text.starts_with("\xEF\xBB\xBFID,Title,Seller,Cur.Bid,Qnt,Time Left,My Bid,Group\r\n")) << text;
        EXPECT_NE(text.find(std::string(TYPED) + "," + TYPED_TITLE + ","), std::string::npos) << text;
        EXPECT_NE(text.find(",Radios & Cameras\r\n"), std::string::npos) << text;
        std::size_t lines = 0;
        for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
        EXPECT_EQ(lines, 6u) << "the header and five items";
    }

    // The settings: a longer default lead time, the connection test, OK.
    // The dialog is opened by its command: opened inside a tool's or a menu
    // entry's click, it gets no input here, as that click's grab holds on
    // while the dialog runs modally and no window manager takes it back.
    service->clear_requests();
    std::string report;
    wxTEST_DIALOG(window->go_settings(),
                  InDialog<settings>([&](settings& dialog) {
                      type_keys(dialog.text_snipetime, "12");
                      click_on(dialog.button_diag);
                      EXPECT_TRUE(PumpUntil([&] { return to_utf8(dialog.text_diag->GetValue()).ends_with("Login... passed\n"); }, 10s));
                      report = to_utf8(dialog.text_diag->GetValue());
                      picture("09-settings", &dialog);
                      click_on(dialog.button_ok);
                      EXPECT_TRUE(PumpUntil([&] { return !dialog.IsShown(); }, 10s));
                  }));
    EXPECT_NE(report.find(std::string("Username: ") + USER + "\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Connecting... passed\nChecking IP... 127.0.0.1\nLogin... passed\n"), std::string::npos)
        << report;
    EXPECT_EQ(request_paths(), (std::vector<std::string>{path_of("test"), path_of("login")}));
    EXPECT_EQ(window->config->get("snipetime"), "12");

    // Exit from the File menu.
    const wxWeakRef<wxFrame> first(window);
    ASSERT_TRUE(click_menu_entry(*window->GetMenuBar(), wxID_EXIT));
    ASSERT_TRUE(PumpUntil([&] { return !first; }, 5s));

    // The next start: signed in with the stored password, no question asked.
    forget_the_process();
    service->clear_requests();
    wxTEST_DIALOG(start_program(), ExpectBox("Data refreshed from server"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->Online);
    EXPECT_EQ(title(), std::string("Pandrel (Online) - ") + USER);
    EXPECT_EQ(request_paths(), (std::vector<std::string>{path_of("login"), path_of("groups"), path_of("bidding")}));
    EXPECT_EQ(requests_to("login").at(0).value("pass"), PASSWORD);
    EXPECT_EQ(window->config->get("snipetime"), "12");
    EXPECT_EQ(list_entries(), (std::vector<std::string>{" All groups ", "Radios & Cameras"}));
    EXPECT_EQ(shown_ids(), all_rows);
    EXPECT_EQ(cell(row_of(TYPED), GROUP_COL), "Radios & Cameras");
    EXPECT_EQ(cell(row_of(TYPED), 3), WON_PRICE);
    EXPECT_EQ(window->grid_1->GetCellBackgroundColour(row_of(TYPED), MYBID_COL), named("AQUAMARINE"));
    picture("10-next-start");
}

}  // namespace
}  // namespace pandrel::test::journey
