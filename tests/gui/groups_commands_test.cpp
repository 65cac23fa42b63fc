// The group commands and the group editor against the sandbox: add, delete,
// show, edit, what the service receives for each, and what a failure leaves.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/listbox.h>
#include <wx/progdlg.h>
#include <wx/stattext.h>

#include "items/command_progress.h"
#include "tests/gui/groups_fixture.h"

using pandrel::process;
using pandrel::test::AnswerEditor;
using pandrel::test::DEMO_GROUPS;
using pandrel::test::ExpectText;
using pandrel::test::fill;
using pandrel::test::GroupsTest;
using tenvik1::GroupField;
using Cells = std::vector<std::string>;

namespace {

constexpr const char* DUPLICATE_CAMERAS = "Group \"Cameras\" already exist.\nYou have to choose another name.";

TEST_F(GroupsTest, DeleteAsksInTheSingularOrPluralAndSendsTheSelectedGroupsIds) {
    select_group_rows({1});
    wxTEST_DIALOG(window->onpopupmenu("Delete"), ExpectText("Delete 1 group from your list?", wxID_CANCEL));
    EXPECT_TRUE(service->requests().empty());

    select_group_rows({0, 2});
    wxTEST_DIALOG(window->onpopupmenu("GroupDelete"), ExpectText("Delete 2 groups from your list?"));
    const auto& sent = service->requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].value("action"), "delete");
    EXPECT_EQ(sent[0].values("id"), (Cells{"1", "3"}));
    EXPECT_EQ(sent[1].path, path_of("bidding"));

    EXPECT_EQ(list_entries(), (Cells{" All groups ", "Watches"}));
    EXPECT_EQ(grid_row(0), DEMO_GROUPS[1]);
    EXPECT_TRUE(window->GetSelectedRows(grid()).empty());
    EXPECT_EQ(item("110000000104")->get(tenvik1::ItemField::groupname), "") << "items reloaded";
    EXPECT_EQ(window->grid_1->GetNumberRows(), static_cast<int>(process().items.size()));

    service->clear_requests();
    select_group_rows({});
    window->group_delete();  // nothing selected: no question
    EXPECT_TRUE(service->requests().empty());
}

TEST_F(GroupsTest, AFailedDeleteChangesNothingAndClosesItsProgress) {
    std::vector<std::string> shown;
    pandrel::CommandProgress::after_update() = [&](wxProgressDialog& dialog, int value) {
        shown.push_back(to_utf8(dialog.GetTitle()) + " " + std::to_string(value));
    };
    select_group_rows({0});
    service->inject_fault(pandrel::sandbox::Fault::http_500);
    wxTEST_DIALOG(window->group_delete(), ExpectText("Delete 1 group from your list?"));
    pandrel::CommandProgress::after_update() = nullptr;
    EXPECT_EQ(shown, (Cells{"Delete progress 1"}));
    EXPECT_TRUE(pandrel::test::open_windows<wxProgressDialog>().empty());
    EXPECT_EQ(request_paths(), (Cells{path_of("groupdel")}));
    EXPECT_EQ(status_text().rfind("Request failed", 0), 0u) << status_text();
    EXPECT_EQ(process().groups.size(), 3u);
    EXPECT_EQ(grid_row(0), DEMO_GROUPS[0]);
}

TEST_F(GroupsTest, AddingThroughTheEditorSendsWhatWasTypedAndShowsTheNewGroup) {
    wxTEST_DIALOG(window->onpopupmenu("GroupAdd"), AnswerEditor([](pandrel::group_edit& editor) {
        EXPECT_EQ(to_utf8(editor.GetTitle()), "New Group");
        EXPECT_EQ(to_utf8(editor.label_groupname->GetLabel()), "Name of New Group");
        EXPECT_EQ(to_utf8(editor.button_save->GetLabel()), "Add");
        EXPECT_EQ(to_utf8(editor.text_grptowin->GetValue()), "all") << "the default setting 0";
        fill(editor, "Objektive für Nikon", "all", "Weitwinkel, ≤ 300 €");
        editor.click_save();
    }));
    const auto& sent = service->requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].path, path_of("groupadd"));
    EXPECT_EQ(sent[0].value("action"), "add");
    EXPECT_EQ(sent[0].value("newgroup"), "Objektive für Nikon");
    EXPECT_EQ(sent[0].value("grouptowin"), "all");
    EXPECT_EQ(sent[0].value("groupnotes"), "Weitwinkel, ≤ 300 €");

    ASSERT_EQ(grid()->GetNumberRows(), 4);
    EXPECT_EQ(grid_row(3), (Cells{"Objektive für Nikon", "0", "0", "Weitwinkel, ≤ 300 €"}));
    EXPECT_EQ(window->GetSelectedRows(grid()), (std::vector<int>{3}));
    EXPECT_EQ(to_utf8(window->list_box_1->GetStringSelection()), "Objektive für Nikon");
    EXPECT_EQ(window->grid_1->GetNumberRows(), 0) << "the new group's items";
    EXPECT_EQ(status_text(), "Done");

    // Items moved onto the new group name it by its id.
    service->clear_requests();
    window->_move_group({position_of("110000000107")}, "Objektive für Nikon");
    const auto moves = requests_to("groupmove", "move");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].value("movegroup"), "4");
    EXPECT_EQ(moves[0].values("id"), (Cells{item("110000000107")->get(tenvik1::ItemField::id)}));
    EXPECT_EQ(item("110000000107")->get(tenvik1::ItemField::groupname), "Objektive für Nikon");
}

TEST_F(GroupsTest, TheEditorsAddModeRefusesATakenNameAndCancelSendsNothing) {
    window->config->set("grouptowin", "3");
    wxTEST_DIALOG(window->click_addgroup(), AnswerEditor([](pandrel::group_edit& editor) {
                      EXPECT_EQ(to_utf8(editor.text_grptowin->GetValue()), "3");
                      fill(editor, "Cameras", "3", "");
                      editor.click_save();
                      EXPECT_EQ(editor.GetReturnCode(), wxID_NONE) << "still open";
                      EXPECT_EQ(to_utf8(editor.text_grpname->GetValue()), "Cameras") << "the typed values stay";
                  }),
                  ExpectText(DUPLICATE_CAMERAS));
    EXPECT_TRUE(service->requests().empty());

    // Closed without a name, or with Cancel after typing one.
    wxTEST_DIALOG(window->click_addgroup(), AnswerEditor([](pandrel::group_edit& editor) { editor.click_save(); }));
    wxTEST_DIALOG(window->click_addgroup(),
                  AnswerEditor([](pandrel::group_edit& editor) { fill(editor, "Lenses", "", ""); }));
    EXPECT_TRUE(service->requests().empty());
    EXPECT_EQ(process().groups.size(), 3u);
}

TEST_F(GroupsTest, AddingWithoutAToWinSendsTheSettingAndAFailureAddsNothing) {
    window->config->set("grouptowin", "5");
    ASSERT_TRUE(window->do_addgroup("Lenses", std::nullopt, ""));
    EXPECT_EQ(group_requests("add").at(0).value("grouptowin"), "5");
    EXPECT_EQ(group_requests("add").at(0).value("groupnotes"), "");

    service->clear_requests();
    service->inject_fault(pandrel::sandbox::Fault::http_500);
    EXPECT_FALSE(window->do_addgroup("Filters", std::string("1"), ""));
    EXPECT_EQ(request_paths(), (Cells{path_of("groupadd")}));
    EXPECT_EQ(status_text().rfind("Request failed", 0), 0u) << status_text();
    EXPECT_EQ(list_entries(), (Cells{" All groups ", "Cameras", "Watches", "Records & Radios", "Lenses"}));
}

TEST_F(GroupsTest, EditOnTheFirstRowOpensTheEditorOnTheFirstGroupAndSendsWhatIsTyped) {
    std::vector<std::string> steps;
    pandrel::CommandProgress::after_update() = [&](wxProgressDialog& dialog, int value) {
        steps.push_back(to_utf8(dialog.GetTitle()) + " " + std::to_string(value) + " " + to_utf8(dialog.GetMessage()));
    };
    select_group_rows({0});
    wxTEST_DIALOG(window->onpopupmenu("GroupEdit"), AnswerEditor([](pandrel::group_edit& editor) {
        EXPECT_EQ(to_utf8(editor.text_grpname->GetValue()), "Cameras");
        EXPECT_EQ(to_utf8(editor.text_grptowin->GetValue()), "1");
        EXPECT_EQ(to_utf8(editor.text_grpnotes->GetValue()), "One good body is enough");
        EXPECT_EQ(to_utf8(editor.button_save->GetLabel()), "Save");
        // Another group's name in other letters passes; nothing is trimmed or turned into 0.
        fill(editor, "watches ", "all", "Zwei Gehäuse");
        editor.click_save();
    }));
    pandrel::CommandProgress::after_update() = nullptr;
    EXPECT_EQ(steps, (Cells{"Update progress 1 Updating...", "Update progress 2 Refreshing",
                            "Update progress 3 Done"}));
    const auto& sent = service->requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].value("action"), "update");
    EXPECT_EQ(sent[0].values("groupid"), (Cells{"1"}));
    EXPECT_EQ(sent[0].values("groupname"), (Cells{"watches "}));
    EXPECT_EQ(sent[0].values("grouptowin"), (Cells{"all"}));
    EXPECT_EQ(sent[0].values("groupnotes"), (Cells{"Zwei Gehäuse"}));
    EXPECT_EQ(sent[1].path, path_of("bidding"));
    EXPECT_EQ(grid_row(0), (Cells{"watches", "0", "3", "Zwei Gehäuse"})) << "as the service stored it";
}

TEST_F(GroupsTest, TheEditorStaysOpenWhenItsUpdateFailsAndTheTableKeepsTheGroup) {
    select_group_rows({1});
    service->inject_fault(pandrel::sandbox::Fault::http_500);
    wxTEST_DIALOG(window->group_edit(), AnswerEditor([this](pandrel::group_edit& editor) {
                      fill(editor, "Uhren", "2", "");
                      editor.click_save();
                      EXPECT_EQ(editor.GetReturnCode(), wxID_NONE) << "still open";
                      EXPECT_EQ(status_text().rfind("Request failed", 0), 0u) << status_text();
                      EXPECT_EQ(process().groups[1]->get(GroupField::groupname), "Watches");
                      EXPECT_TRUE(pandrel::test::open_windows<wxProgressDialog>().empty());

                      fill(editor, "Cameras", "2", "");
                      editor.click_save();
                      EXPECT_EQ(editor.GetReturnCode(), wxID_NONE) << "still open";

                      // Its own name passes the check.
                      fill(editor, "Watches", "2", "");
                      editor.click_save();
                  }),
                  ExpectText(DUPLICATE_CAMERAS));
    EXPECT_EQ(group_requests("update").size(), 2u);
    EXPECT_EQ(grid_row(1), (Cells{"Watches", "2", "3", ""}));
}

TEST_F(GroupsTest, ShowSwitchesToTheItemsTabWithTheGroupsItems) {
    int tab_events = 0;
    window->main_tabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [&](wxBookCtrlEvent& event) {
        ++tab_events;
        event.Skip();
    });
    select_group_rows({0, 2});
    window->onpopupmenu("Browser");  // the groups tab's GroupShow: the last selected row
    EXPECT_EQ(tab_events, 0);
    EXPECT_EQ(window->main_tabs->GetSelection(), pandrel::ID_TAB_ITEMS);
    EXPECT_EQ(window->currenttab, pandrel::ID_TAB_ITEMS);
    EXPECT_EQ(to_utf8(window->list_box_1->GetStringSelection()), "Records & Radios");
    ASSERT_EQ(window->grid_1->GetNumberRows(), 2);
    for (const auto& listed : process().listed_items)
        EXPECT_EQ(listed->get(tenvik1::ItemField::groupname), "Records & Radios");
    EXPECT_TRUE(service->requests().empty());
}

TEST_F(GroupsTest, CommandsThatReloadTheGroupsAskToSaveTheGridsEditsFirst) {
    type_into(2, 3, "Röhren");
    select_group_rows({1});
    wxTEST_DIALOG(window->group_delete(), ExpectText("Delete 1 group from your list?"),
                  ExpectText("Save changes?"));
    const auto& sent = service->requests();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].value("action"), "update");
    EXPECT_EQ(sent[0].values("groupnotes"), (Cells{"Röhren"}));
    EXPECT_EQ(sent[2].value("action"), "delete");
    EXPECT_EQ(sent[2].values("id"), (Cells{"2"}));
    EXPECT_EQ(list_entries(), (Cells{" All groups ", "Cameras", "Records & Radios"}));
    EXPECT_EQ(grid_row(1), (Cells{"Records & Radios", "2", "2", "Röhren"}));
}

}  // namespace
