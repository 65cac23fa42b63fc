#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/constants.h"
#include "app/routing_rules.h"

namespace {

using pandrel::ContextMenu;
using pandrel::ID_TAB_GROUPS;
using pandrel::ID_TAB_ITEMS;

TEST(RoutingRules, MenuAndToolsFollowTabAndSelectedRows) {
    struct Case {
        int tab;
        std::size_t rows;
        ContextMenu menu;
        std::array<bool, 5> tools;  // Snipe, Browser, Group, Refresh, Delete
    };
    const Case cases[] = {
        {ID_TAB_ITEMS, 0, ContextMenu::popupmenu3, {false, false, false, false, false}},
        {ID_TAB_ITEMS, 1, ContextMenu::popupmenu1, {true, true, true, true, true}},
        {ID_TAB_ITEMS, 2, ContextMenu::popupmenu2, {false, false, true, true, true}},
        {ID_TAB_ITEMS, 500, ContextMenu::popupmenu2, {false, false, true, true, true}},
        {ID_TAB_GROUPS, 0, ContextMenu::popupmenu13, {false, false, false, false, false}},
        {ID_TAB_GROUPS, 1, ContextMenu::popupmenu11, {false, true, true, false, true}},
        {ID_TAB_GROUPS, 3, ContextMenu::popupmenu12, {false, false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tab " << c.tab << ", " << c.rows << " rows");
        const pandrel::SelectionRoute route = pandrel::route_selection(c.tab, c.rows);
        EXPECT_EQ(route.menu, c.menu);
        EXPECT_EQ(route.tools, c.tools);
        for (std::size_t i = 0; i < c.tools.size(); ++i)
            EXPECT_EQ(route.enabled(pandrel::ITEM_TOOL_IDS[i]), c.tools[i]);
    }
    // Ids that are not item tools are never enabled by the route.
    const pandrel::SelectionRoute all_on = pandrel::route_selection(ID_TAB_ITEMS, 1);
    EXPECT_FALSE(all_on.enabled(pandrel::ID_ONLINE));
    EXPECT_FALSE(all_on.enabled(pandrel::ID_GRPDELETE));
}

TEST(RoutingRules, TitleColumnPutsBrowserFirstOnlyForOneItem) {
    using pandrel::menu_for_click;
    EXPECT_EQ(menu_for_click(ContextMenu::popupmenu1, true), ContextMenu::popupmenu1b);
    EXPECT_EQ(menu_for_click(ContextMenu::popupmenu1, false), ContextMenu::popupmenu1);
    for (const ContextMenu other : {ContextMenu::popupmenu2, ContextMenu::popupmenu3, ContextMenu::popupmenu11,
                                    ContextMenu::popupmenu12, ContextMenu::popupmenu13})
        EXPECT_EQ(menu_for_click(other, true), other);
}

TEST(RoutingRules, CommandMapNamesItemGroupAndAboutIdsOnly) {
    struct Case {
        int id;
        const char* name;
    };
    const Case cases[] = {
        {pandrel::ID_DETAILS, "Snipe"},       {pandrel::ID_BROWSER, "Browser"},
        {pandrel::ID_GROUP, "MoveGroup"},     {pandrel::ID_REFRESH, "Refresh"},
        {pandrel::ID_DELETE, "Delete"},       {pandrel::STANDARD_ABOUT_ID, "About"},
        {pandrel::ID_GRPADD, "GroupAdd"},     {pandrel::ID_GRPSHOW, "GroupShow"},
        {pandrel::ID_GRPEDIT, "GroupEdit"},   {pandrel::ID_GRPDELETE, "GroupDelete"},
        {pandrel::ID_ONLINE, ""},             {pandrel::ID_VIEWTOOLBAR, ""},
        {pandrel::ID_LANGBASE + 1, ""},       {0, ""},
        {-1, ""},                             {206, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(pandrel::command_for_id(c.id), c.name) << c.id;
}

TEST(RoutingRules, GroupsTabTurnsThreeItemCommandsIntoGroupCommands) {
    struct Case {
        const char* name;
        const char* on_groups_tab;
    };
    const Case cases[] = {
        {"Delete", "GroupDelete"}, {"MoveGroup", "GroupEdit"}, {"Browser", "GroupShow"},
        {"Snipe", "Snipe"},        {"Refresh", "Refresh"},     {"About", "About"},
        {"GroupAdd", "GroupAdd"},  {"GroupEdit", "GroupEdit"}, {"", ""},
        {"delete", "delete"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pandrel::command_for_tab(c.name, ID_TAB_GROUPS), c.on_groups_tab) << c.name;
        EXPECT_EQ(pandrel::command_for_tab(c.name, ID_TAB_ITEMS), c.name) << c.name;
    }
    EXPECT_TRUE(pandrel::is_group_command("GroupShow"));
    EXPECT_FALSE(pandrel::is_group_command("MoveGroup"));
}

tenvik1::ItemPtr item(const char* ebayid) {
    auto record = std::make_shared<tenvik1::ItemRecord>();
    record->set(tenvik1::ItemField::ebayid, ebayid);
    return record;
}

TEST(RoutingRules, SelectionTakesNumbersByRowAndPositionsInTableOrder) {
    // The table holds 300 twice; the grid lists a filtered subset.
    const tenvik1::ItemTable items = {item("100"), item("300"), item("200"), item("300"), item("400")};
    const tenvik1::ItemTable listed = {items[2], items[3], items[4]};

    const pandrel::ItemSelection selection = pandrel::collect_selection({2, 1, 7, -1, 1}, listed, items);
    EXPECT_EQ(selection.rows, (std::vector<int>{2, 1, 7, -1, 1}));
    EXPECT_EQ(selection.current_row, 1);
    EXPECT_EQ(selection.ebayids, (std::vector<std::string>{"400", "300", "300"}));
    EXPECT_EQ(selection.positions, (std::vector<std::size_t>{1, 3, 4}));

    const pandrel::ItemSelection none = pandrel::collect_selection({}, listed, items);
    EXPECT_EQ(none.current_row, -1);
    EXPECT_TRUE(none.ebayids.empty());
    EXPECT_TRUE(none.positions.empty());

    // Group commands read the groups grid themselves.
    const pandrel::ItemSelection for_group = pandrel::collect_selection({0}, listed, items, false);
    EXPECT_EQ(for_group.current_row, 0);
    EXPECT_TRUE(for_group.ebayids.empty());
    EXPECT_TRUE(for_group.positions.empty());
}

TEST(RoutingRules, LanguageMenuListsTheLanguagesAlphabeticallyFrom701) {
    const std::vector<std::string> names = {"Dutch",   "English",    "French",  "German",
                                            "Italian", "Portuguese", "Russian", "Spanish"};
    const std::vector<pandrel::LanguageEntry> menu = pandrel::language_menu();
    ASSERT_EQ(menu.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(menu[i].id, 701 + static_cast<int>(i));
        EXPECT_EQ(menu[i].name, names[i]);
        EXPECT_EQ(pandrel::language_for_id(menu[i].id), names[i]);
    }
    for (const int outside : {700, 709, 0, 601}) EXPECT_EQ(pandrel::language_for_id(outside), std::nullopt);
}

}  // namespace
