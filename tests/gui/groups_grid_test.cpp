// The groups list and the editable groups grid against the sandbox: the
// rebuild, the checks of an edited cell, the change marks, Save, Cancel and
// the question when the groups tab is left with unsaved edits.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/listbox.h>
#include <wx/progdlg.h>

#include "tests/gui/groups_fixture.h"

using pandrel::process;
using pandrel::test::DEMO_GROUPS;
using pandrel::test::ExpectText;
using pandrel::test::GroupsTest;
using Cells = std::vector<std::string>;

namespace {

constexpr int NAME = 0, TOWIN = 1, TOTAL = 2, NOTES = 3;

TEST_F(GroupsTest, ViewsShowTheTableWithAllGroupsFirstAndTheNamedRowSelected) {
    EXPECT_EQ(list_entries(), (Cells{" All groups ", "Cameras", "Watches", "Records & Radios"}));
    ASSERT_EQ(grid()->GetNumberRows(), 3);
    for (int row = 0; row < 3; ++row) EXPECT_EQ(grid_row(row), DEMO_GROUPS[static_cast<std::size_t>(row)]) << row;
    for (int col : {NAME, TOWIN, NOTES}) EXPECT_FALSE(grid()->IsReadOnly(0, col)) << col;
    EXPECT_TRUE(grid()->IsReadOnly(0, TOTAL));
    EXPECT_FALSE(save_enabled());

    window->list_box_1->SetSelection(2);
    grid()->SelectRow(0);
    window->populatedata_groups("Watches");
    EXPECT_EQ(window->list_box_1->GetSelection(), wxNOT_FOUND) << "the list is left without a selection";
    EXPECT_EQ(window->GetSelectedRows(grid()), (std::vector<int>{1}));

    // Rows are reused: fewer groups leave fewer rows, none leave the list's first entry alone.
    load_records("", R"(<group groupid="8" groupname="Lenses" grouptowin="0" groupitems="0" groupnotes=""/>)");
    EXPECT_EQ(list_entries(), (Cells{" All groups ", "Lenses"}));
    EXPECT_EQ(grid()->GetNumberRows(), 1);
    load_records("", "");
    EXPECT_EQ(list_entries(), (Cells{" All groups "}));
    EXPECT_EQ(grid()->GetNumberRows(), 0);
}

TEST_F(GroupsTest, ABadNameIsRefusedWithItsMessageAndPutBack) {
    struct Case {
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {"Watches", "Group \"Watches\" already exist.\nYou have to choose another name."},
        {"  Records & Radios ", "Group \"Records & Radios\" already exist.\nYou have to choose another name."},
        {"   ", "Group name can not be empty"},
        {"", "Group name can not be empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        wxTEST_DIALOG(type_into(0, NAME, c.typed), ExpectText(c.message));
        EXPECT_EQ(group_cell(0, NAME), "Cameras");
        EXPECT_FALSE(yellow(0, NAME));
        EXPECT_FALSE(mark(0));
        EXPECT_FALSE(save_enabled());
    }
    // The row's own name with blanks is no duplicate, but a change.
    type_into(0, NAME, " Cameras ");
    EXPECT_TRUE(yellow(0, NAME));
    EXPECT_EQ(mark(0), 0);
    EXPECT_TRUE(service->requests().empty());
}

TEST_F(GroupsTest, TypingTheOldTextBackClearsTheColourButKeepsTheMark) {
    type_into(1, NOTES, "Nur Automatik");
    EXPECT_TRUE(yellow(1, NOTES));
    EXPECT_EQ(mark(1), 1);
    EXPECT_TRUE(save_enabled());
    EXPECT_FALSE(mark(0));

    type_into(1, NOTES, "Für die Sammlung");
    EXPECT_FALSE(yellow(1, NOTES));
    EXPECT_EQ(mark(1), 1);

    window->click_group_save();
    const auto updates = group_requests("update");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].values("groupid"), (Cells{"2"}));
    EXPECT_EQ(updates[0].values("groupname"), (Cells{"Watches"}));
    EXPECT_EQ(updates[0].values("grouptowin"), (Cells{"0"}));
    EXPECT_EQ(updates[0].values("groupnotes"), (Cells{"Für die Sammlung"}));
}

TEST_F(GroupsTest, SaveSendsTheMarkedRowsFieldByFieldThenReloadsTheItems) {
    type_into(2, TOWIN, "all");
    type_into(0, NAME, "Kameras & Objektive ü€");
    type_into(0, NOTES, "Ein Gehäuse reicht");
    type_into(2, NOTES, "Röhrenradios");
    service->clear_requests();

    window->click_group_save();
    const auto& sent = service->requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].path, path_of("groupupdate"));
    EXPECT_EQ(sent[0].value("action"), "update");
    EXPECT_EQ(sent[0].values("groupid"), (Cells{"1", "3"})) << "table order";
    EXPECT_EQ(sent[0].values("groupname"), (Cells{"Kameras & Objektive ü€", "Records & Radios"}));
    EXPECT_EQ(sent[0].values("grouptowin"), (Cells{"1", "0"})) << "\"all\" goes as 0";
    EXPECT_EQ(sent[0].values("groupnotes"), (Cells{"Ein Gehäuse reicht", "Röhrenradios"}));
    EXPECT_EQ(sent[1].method, "GET");
    EXPECT_EQ(sent[1].path, path_of("bidding"));

    EXPECT_EQ(grid_row(0), (Cells{"Kameras & Objektive ü€", "1", "3", "Ein Gehäuse reicht"}));
    EXPECT_EQ(grid_row(2), (Cells{"Records & Radios", "0", "2", "Röhrenradios"}));
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(mark(i)) << i;
    EXPECT_FALSE(yellow(0, NAME));
    EXPECT_FALSE(save_enabled());
    EXPECT_EQ(status_text(), "Done");
    EXPECT_EQ(item("110000000104")->get(tenvik1::ItemField::groupname), "Kameras & Objektive ü€");
}

TEST_F(GroupsTest, AFailedSaveKeepsTheEditsAndSaysSo) {
    for (const auto fault : {pandrel::sandbox::Fault::http_500, pandrel::sandbox::Fault::malformed_xml}) {
        SCOPED_TRACE(static_cast<int>(fault));
        type_into(1, NAME, "Uhren");
        service->clear_requests();
        service->inject_fault(fault);
        window->click_group_save();
        EXPECT_EQ(request_paths(), (Cells{path_of("groupupdate")})) << "no reload";
        EXPECT_NE(status_text(), "Done");
        EXPECT_EQ(status_text().rfind("Request failed", 0), 0u) << status_text();
        EXPECT_EQ(group_cell(1, NAME), "Uhren");
        EXPECT_TRUE(yellow(1, NAME));
        EXPECT_EQ(mark(1), 1);
        EXPECT_EQ(process().groups[1]->get(tenvik1::GroupField::groupname), "Watches");
        EXPECT_TRUE(save_enabled());
        EXPECT_TRUE(pandrel::test::open_windows<wxProgressDialog>().empty());
    }
}

TEST_F(GroupsTest, LeavingTheTabWithMarksAsksAndCancelKeepsThem) {
    type_into(0, TOWIN, "2");
    wxTEST_DIALOG(show_tab(pandrel::ID_TAB_ITEMS), ExpectText("Save changes?", wxID_CANCEL));
    EXPECT_EQ(window->currenttab, pandrel::ID_TAB_ITEMS);
    EXPECT_TRUE(service->requests().empty());
    EXPECT_EQ(group_cell(0, TOWIN), "2");
    EXPECT_TRUE(yellow(0, TOWIN));
    EXPECT_EQ(mark(0), 0);

    show_tab(pandrel::ID_TAB_GROUPS);
    wxTEST_DIALOG(show_tab(pandrel::ID_TAB_ITEMS), ExpectText("Save changes?", wxID_OK));
    const auto updates = group_requests("update");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].values("grouptowin"), (Cells{"2"}));
    EXPECT_FALSE(mark(0));

    // Nothing marked: no question.
    show_tab(pandrel::ID_TAB_GROUPS);
    show_tab(pandrel::ID_TAB_ITEMS);
}

TEST_F(GroupsTest, CancelDropsTheEditsAndTheMarks) {
    type_into(0, NAME, "Kameras");
    type_into(1, NOTES, "x");
    window->click_group_cancel();
    EXPECT_EQ(grid_row(0), DEMO_GROUPS[0]);
    EXPECT_EQ(grid_row(1), DEMO_GROUPS[1]);
    EXPECT_FALSE(yellow(0, NAME));
    EXPECT_FALSE(mark(0));
    EXPECT_FALSE(mark(1));
    EXPECT_FALSE(save_enabled());
    show_tab(pandrel::ID_TAB_ITEMS);  // no question for edits thrown away
    EXPECT_TRUE(service->requests().empty());
}

}  // namespace
