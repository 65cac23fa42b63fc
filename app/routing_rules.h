#pragma once
// The window-free rules of the command routing: which context menu and which
// item tools fit a tab and a selection, the command map from ids to command
// names, the renaming of item commands on the groups tab, what an item
// command acts on, and the Language menu's ids.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_ids.h"
#include "items/item_selection.h"
#include "service/core/records.h"

namespace pandrel {

// wxID_ABOUT, which the window code checks against the toolkit's value.
inline constexpr int STANDARD_ABOUT_ID = 5014;

// The seven context menus of the two grids.
enum class ContextMenu : std::uint8_t {
    popupmenu1,   // items tab, one row
    popupmenu1b,  // as popupmenu1, for a right click in the title column
    popupmenu2,   // items tab, several rows
    popupmenu3,   // items tab, nothing selected
    popupmenu11,  // groups tab, one row
    popupmenu12,  // groups tab, several rows
    popupmenu13,  // groups tab, nothing selected
};

// Snipe, Browser, Group, Refresh and Delete: the tools that click_select sets.
inline constexpr std::array<int, 5> ITEM_TOOL_IDS = {ID_DETAILS, ID_BROWSER, ID_GROUP, ID_REFRESH, ID_DELETE};

struct SelectionRoute {
    ContextMenu menu = ContextMenu::popupmenu3;
    std::array<bool, ITEM_TOOL_IDS.size()> tools{};  // in ITEM_TOOL_IDS order

    // Whether the tool with this id is enabled; false for any other id.
    bool enabled(int tool_id) const;
};

// The menu and the tool states for the tab (ID_TAB_ITEMS or ID_TAB_GROUPS;
// any other counts as the items tab) and the number of selected rows.
SelectionRoute route_selection(int tab, std::size_t selected_rows);

// The menu a right click shows: popupmenu1b instead of popupmenu1 when the
// click is in the title column; every other menu stays.
ContextMenu menu_for_click(ContextMenu chosen, bool title_column);

// The command map: the command name of a menu, tool or context-menu id, empty
// for an id without a command.
std::string_view command_for_id(int id);

// On the groups tab, Delete, MoveGroup and Browser stand for GroupDelete,
// GroupEdit and GroupShow; every other name, and every name on the items
// tab, stays.
std::string_view command_for_tab(std::string_view name, int tab);

// Group commands read the groups grid's selection themselves.
inline bool is_group_command(std::string_view name) { return name.starts_with("Group"); }
// The item commands that act on the current row and do nothing without one.
bool needs_item_row(std::string_view name);

// What an item command acts on: the rows as the grid reports them, the last
// one as the current row, and (when `with_items`) the eBay numbers of the
// listed records at those rows and the item-table positions of every record
// bearing one of them. Rows outside the list add no number.
ItemSelection collect_selection(const std::vector<int>& rows, const tenvik1::ItemTable& listed,
                                const tenvik1::ItemTable& items, bool with_items = true);

// The Language menu: the languages in alphabetical order with the ids
// ID_LANGBASE + 1 upwards.
struct LanguageEntry {
    int id;
    std::string name;
};
std::vector<LanguageEntry> language_menu();
// The language of a Language menu id; none for an id outside the menu.
std::optional<std::string> language_for_id(int id);

}  // namespace pandrel
