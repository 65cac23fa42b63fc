// click_select's table on both tabs with the tool states read back from the
// toolbar, shown or hidden; selections made with the mouse; the context menu
// that a right click pops up, and where, Browser first in the title column.

#include <chrono>
#include <vector>

#include "tests/gui/routing_fixture.h"

using namespace std::chrono_literals;
using pandrel::ContextMenu;
using pandrel::test::menu_labels;
using pandrel::test::PumpUntil;
using pandrel::test::RoutingTest;

namespace {

class RoutingSelect : public RoutingTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RoutingSelect, ToolsAndContextMenuFollowTabAndSelection) {
    open_with_records({{"toolbar", GetParam()}});
    ASSERT_NE(window->frame_1_toolbar, nullptr);
    EXPECT_EQ(window->frame_1_toolbar->IsShown(), std::string(GetParam()) == "1");

    struct Case {
        int tab;
        std::vector<int> rows;
        wxMenu* menu;
        std::vector<bool> tools;  // Snipe, Browser, Group, Refresh, Delete
    };
    const Case cases[] = {
        {pandrel::ID_TAB_ITEMS, {}, window->popupmenu3.get(), {false, false, false, false, false}},
        {pandrel::ID_TAB_ITEMS, {1}, window->popupmenu1.get(), {true, true, true, true, true}},
        {pandrel::ID_TAB_ITEMS, {0, 2}, window->popupmenu2.get(), {false, false, true, true, true}},
        {pandrel::ID_TAB_GROUPS, {}, window->popupmenu13.get(), {false, false, false, false, false}},
        {pandrel::ID_TAB_GROUPS, {2}, window->popupmenu11.get(), {false, true, true, false, true}},
        {pandrel::ID_TAB_GROUPS, {0, 1, 2}, window->popupmenu12.get(), {false, false, false, false, true}},
        // Back on the items tab its own grid's selection counts again.
        {pandrel::ID_TAB_ITEMS, {0}, window->popupmenu1.get(), {true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tab " << c.tab << ", " << c.rows.size() << " rows");
        show_tab(c.tab);
        select_rows(c.rows);
        EXPECT_EQ(window->popupmenu, c.menu);
        EXPECT_EQ(item_tools(), c.tools);
    }

    // A hidden toolbar shows the state it was given once it is shown.
    if (!window->frame_1_toolbar->IsShown()) {
        ASSERT_TRUE(pandrel::test::choose_menu_entry(*window->frame_1_menubar, pandrel::ID_VIEWTOOLBAR));
        EXPECT_TRUE(window->frame_1_toolbar->IsShown());
        EXPECT_EQ(item_tools(), (std::vector<bool>{true, true, true, true, true}));
    }
}

INSTANTIATE_TEST_SUITE_P(Toolbar, RoutingSelect, ::testing::Values("1", "0"),
                         [](const auto& info) { return std::string(info.param) == "1" ? "Shown" : "Hidden"; });

// The grid reports mouse selections itself; the tools follow without a call.
TEST_F(RoutingTest, MouseSelectionsSetTheTools) {
    open_with_records();
    wxGrid& grid = *window->grid_1;
    click_cell(grid, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return item_tools() == std::vector<bool>{true, true, true, true, true}; }, 2s));
    click_cell(grid, 2, 0, wxMOUSE_BTN_LEFT, true);
    EXPECT_TRUE(PumpUntil([&] { return item_tools() == std::vector<bool>{false, false, true, true, true}; }, 2s));
    EXPECT_EQ(window->popupmenu, window->popupmenu2.get());
    click_cell(grid, 1, 0);
    EXPECT_TRUE(PumpUntil([&] { return item_tools() == std::vector<bool>{true, true, true, true, true}; }, 2s));
    EXPECT_EQ(window->GetSelectedRows(&grid), std::vector<int>{1});
}

TEST_F(RoutingTest, RightClickOnTheTitleCellOffersBrowserFirst) {
    open_with_records();
    wxGrid& grid = *window->grid_1;
    click_cell(grid, 1, 0);
    ASSERT_TRUE(PumpUntil([&] { return window->popupmenu == window->popupmenu1.get(); }, 2s));

    // Title is the second visible column of the default columns.
    ASSERT_EQ(window->items_table->columns().at(1), pandrel::GridColumn::title);
    wxRect first;
    EXPECT_EQ(popped_up(grid, 1, 1, &first), window->popupmenu1b.get());
    EXPECT_EQ(window->popupmenu, window->popupmenu1b.get());
    EXPECT_EQ(menu_labels(*window->popupmenu1b),
              (std::vector<std::string>{"Browser", "Snipe", "Group", "Refresh", "-", "Delete"}));
    // It opens where the pointer is: its first entry starts there, but for
    // the menu's frame.
    EXPECT_TRUE(wxRect(cell_centre(grid, 1, 1), wxSize(10, 10)).Contains(first.GetTopLeft()))
        << first.x << "," << first.y;

    // Any other column offers Snipe first.
    EXPECT_EQ(popped_up(grid, 1, 2), window->popupmenu1.get());
    EXPECT_EQ(menu_labels(*window->popupmenu1),
              (std::vector<std::string>{"Snipe", "Browser", "Group", "Refresh", "-", "Delete"}));

    // With several rows the title column changes nothing.
    click_cell(grid, 2, 0, wxMOUSE_BTN_LEFT, true);
    EXPECT_EQ(popped_up(grid, 2, 1), window->popupmenu2.get());
}

TEST_F(RoutingTest, ContextMenusOfBothTabsAndWhereTheyOpen) {
    open_with_records({{"gridfields", "ebayid|seller|title"}});
    const std::vector<std::pair<wxMenu*, std::vector<std::string>>> menus = {
        {window->popupmenu1.get(), {"Snipe", "Browser", "Group", "Refresh", "-", "Delete"}},
        {window->popupmenu1b.get(), {"Browser", "Snipe", "Group", "Refresh", "-", "Delete"}},
        {window->popupmenu2.get(), {"Group", "Refresh", "-", "Delete"}},
        {window->popupmenu3.get(), {"About"}},
        {window->popupmenu11.get(), {"Edit", "Show Items", "Add new Group", "-", "Delete"}},
        {window->popupmenu12.get(), {"Add new Group", "-", "Delete"}},
        {window->popupmenu13.get(), {"Add new Group"}},
    };
    for (const auto& [menu, labels] : menus) EXPECT_EQ(menu_labels(*menu), labels);

    // The title column is counted over the visible columns: here the third.
    select_rows({0});
    EXPECT_EQ(popped_up(*window->grid_1, 0, 2), window->popupmenu1b.get());

    show_tab(pandrel::ID_TAB_GROUPS);
    select_rows({1});
    wxRect first;
    EXPECT_EQ(popped_up(*window->grid_2, 1, 0, &first), window->popupmenu11.get());
    EXPECT_TRUE(wxRect(cell_centre(*window->grid_2, 1, 0), wxSize(10, 10)).Contains(first.GetTopLeft()))
        << first.x << "," << first.y;
}

}  // namespace
