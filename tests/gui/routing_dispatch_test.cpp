// The command map and the dispatcher: tools, context-menu entries and keys
// reaching their commands, item commands held back without a row, and the
// groups tab running group commands for Browser, Group and Delete.

#include <chrono>
#include <string>
#include <vector>

#include <wx/textctrl.h>

#include "tests/gui/routing_fixture.h"

using namespace std::chrono_literals;
using pandrel::test::PumpUntil;
using pandrel::test::RoutingTest;
using Names = std::vector<std::string>;

namespace {

TEST_F(RoutingTest, ItemToolsRunTheirCommandsOnlyWithARow) {
    open_with_records();
    wxToolBar& toolbar = *window->frame_1_toolbar;
    for (const int id : pandrel::ITEM_TOOL_IDS) window->go_tool_item(id);
    window->go_tool_item(wxID_ABOUT);
    window->go_tool_item(pandrel::ID_ONLINE);  // no command of the map
    EXPECT_EQ(commands, Names{"About"});

    commands.clear();
    select_rows({1});
    for (const int id : pandrel::ITEM_TOOL_IDS) click_tool(toolbar, id);
    EXPECT_EQ(commands, (Names{"Snipe", "Browser", "MoveGroup", "Refresh", "Delete"}));

    // The entries of the one-item menu go the same way.
    commands.clear();
    for (size_t position : {0u, 1u, 2u, 3u, 5u}) choose(*window->grid_1, 1, 0, *window->popupmenu1, position);
    select_rows({});
    choose(*window->grid_1, 1, 0, *window->popupmenu3, 0);
    EXPECT_EQ(commands, (Names{"Snipe", "Browser", "MoveGroup", "Refresh", "Delete", "About"}));
}

TEST_F(RoutingTest, BrowserToolOpensThePageOfTheLastSelectedRow) {
    open_with_records();
    window->intercept_command = {};
    select_rows({0, 2});
    window->go_tool_item(pandrel::ID_BROWSER);
    EXPECT_EQ(pandrel::test::opened_addresses(), Names{"https://www.ebay.com/itm/us/103"});
}

TEST_F(RoutingTest, GroupsTabRunsGroupCommandsForBrowserGroupAndDelete) {
    open_with_records();
    // An item row stays selected: the tab decides, not the items grid.
    select_rows({0});
    show_tab(pandrel::ID_TAB_GROUPS);
    select_rows({1});
    wxToolBar& toolbar = *window->frame_1_toolbar;
    for (const int id : {pandrel::ID_BROWSER, pandrel::ID_GROUP, pandrel::ID_DELETE}) click_tool(toolbar, id);
    EXPECT_EQ(commands, (Names{"GroupShow", "GroupEdit", "GroupDelete"}));

    commands.clear();
    for (size_t position : {0u, 1u, 2u, 4u}) choose(*window->grid_2, 1, 0, *window->popupmenu11, position);
    select_rows({});
    choose(*window->grid_2, 1, 0, *window->popupmenu13, 0);
    EXPECT_EQ(commands, (Names{"GroupEdit", "GroupShow", "GroupAdd", "GroupDelete", "GroupAdd"}));

    // A double click on a group edits it.
    commands.clear();
    click_cell(*window->grid_2, 1, 1);
    wxUIActionSimulator mouse;
    mouse.MouseDblClick();
    EXPECT_TRUE(PumpUntil([&] { return commands == Names{"GroupEdit"}; }, 2s));
}

// Delete, F5 and Ctrl+R act like their tools; a text box and an open cell
// editor keep Delete for themselves.
TEST_F(RoutingTest, KeysRunDeleteAndRefreshWhereTheToolsWould) {
    open_with_records();
    wxUIActionSimulator keys;
    wxGrid& grid = *window->grid_1;
    click_cell(grid, 1, 0);
    ASSERT_TRUE(PumpUntil([&] {
        const wxWindow* focus = wxWindow::FindFocus();
        return focus && (focus == &grid || focus->GetParent() == &grid);
    }, 2s)) << (wxWindow::FindFocus() ? to_utf8(wxWindow::FindFocus()->GetClassInfo()->GetClassName()) : "none");
    keys.Char(WXK_DELETE);
    keys.Char(WXK_F5);
    keys.Char('R', wxMOD_CONTROL);
    EXPECT_TRUE(PumpUntil([&] { return commands.size() == 3; }, 2s));
    EXPECT_EQ(commands, (Names{"Delete", "Refresh", "Refresh"}));

    // Nothing selected: nothing to delete or refresh.
    commands.clear();
    grid.ClearSelection();
    keys.Char(WXK_DELETE);
    keys.Char(WXK_F5);
    pandrel::test::pump_for(100ms);
    EXPECT_TRUE(commands.empty());

    // An open editor of My Bid takes the key.
    select_rows({1});
    const int mybid = 6;  // ebayid|title|seller|currentbid|qnty|timeleft|mybid|group
    ASSERT_EQ(window->items_table->columns().at(mybid), pandrel::GridColumn::mybid);
    grid.SetGridCursor(1, mybid);
    grid.EnableCellEditControl();
    ASSERT_TRUE(PumpUntil([&] { return grid.IsCellEditControlShown(); }, 2s));
    keys.Char(WXK_DELETE);
    pandrel::test::pump_for(100ms);
    grid.DisableCellEditControl();
    EXPECT_TRUE(commands.empty());

    // So does the add box, with a row selected.
    window->text_addnew->Enable();
    window->text_addnew->ChangeValue("12345");
    window->text_addnew->SetInsertionPoint(0);
    wxUIActionSimulator mouse;
    const wxRect box = window->text_addnew->GetScreenRect();
    mouse.MouseMove(box.GetPosition() + wxPoint(box.width / 2, box.height / 2));
    pandrel::test::pump_for(20ms);
    mouse.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == window->text_addnew; }, 2s))
        << (wxWindow::FindFocus() ? to_utf8(wxWindow::FindFocus()->GetClassInfo()->GetClassName()) : "none");
    select_rows({1});
    window->text_addnew->SetInsertionPoint(0);
    keys.Char(WXK_DELETE);
    EXPECT_TRUE(PumpUntil([&] { return to_utf8(window->text_addnew->GetValue()) == "2345"; }, 2s));
    EXPECT_TRUE(commands.empty());
}

}  // namespace
