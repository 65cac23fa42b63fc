#include "app/routing_rules.h"

#include <algorithm>
#include <utility>

#include "app/constants.h"
#include "app/tables.h"
#include "items/item_command_rules.h"

namespace pandrel {

namespace {

struct CommandEntry {
    int id;
    std::string_view name;
};

constexpr std::array<CommandEntry, 10> COMMAND_MAP = {{
    {ID_DETAILS, "Snipe"},
    {ID_BROWSER, "Browser"},
    {ID_GROUP, "MoveGroup"},
    {ID_REFRESH, "Refresh"},
    {ID_DELETE, "Delete"},
    {STANDARD_ABOUT_ID, "About"},
    {ID_GRPADD, "GroupAdd"},
    {ID_GRPSHOW, "GroupShow"},
    {ID_GRPEDIT, "GroupEdit"},
    {ID_GRPDELETE, "GroupDelete"},
}};

constexpr std::array<std::pair<std::string_view, std::string_view>, 3> GROUPS_TAB_NAMES = {{
    {"Delete", "GroupDelete"},
    {"MoveGroup", "GroupEdit"},
    {"Browser", "GroupShow"},
}};

using Tools = std::array<bool, ITEM_TOOL_IDS.size()>;

}  // namespace

bool SelectionRoute::enabled(int tool_id) const {
    const auto* it = std::find(ITEM_TOOL_IDS.begin(), ITEM_TOOL_IDS.end(), tool_id);
    return it != ITEM_TOOL_IDS.end() && tools[static_cast<std::size_t>(it - ITEM_TOOL_IDS.begin())];
}

SelectionRoute route_selection(int tab, std::size_t selected_rows) {
    //                          Snipe  Browser Group  Refresh Delete
    if (tab == ID_TAB_GROUPS) {
        if (selected_rows == 0) return {ContextMenu::popupmenu13, Tools{false, false, false, false, false}};
        if (selected_rows == 1) return {ContextMenu::popupmenu11, Tools{false, true, true, false, true}};
        return {ContextMenu::popupmenu12, Tools{false, false, false, false, true}};
    }
    if (selected_rows == 0) return {ContextMenu::popupmenu3, Tools{false, false, false, false, false}};
    if (selected_rows == 1) return {ContextMenu::popupmenu1, Tools{true, true, true, true, true}};
    return {ContextMenu::popupmenu2, Tools{false, false, true, true, true}};
}

ContextMenu menu_for_click(ContextMenu chosen, bool title_column) {
    return chosen == ContextMenu::popupmenu1 && title_column ? ContextMenu::popupmenu1b : chosen;
}

std::string_view command_for_id(int id) {
    for (const CommandEntry& entry : COMMAND_MAP) {
        if (entry.id == id) return entry.name;
    }
    return {};
}

std::string_view command_for_tab(std::string_view name, int tab) {
    if (tab != ID_TAB_GROUPS) return name;
    for (const auto& [item_name, group_name] : GROUPS_TAB_NAMES) {
        if (name == item_name) return group_name;
    }
    return name;
}

bool needs_item_row(std::string_view name) {
    return name == "Snipe" || name == "Refresh" || name == "Browser" || name == "MoveGroup" || name == "Delete";
}

ItemSelection collect_selection(const std::vector<int>& rows, const tenvik1::ItemTable& listed,
                                const tenvik1::ItemTable& items, bool with_items) {
    ItemSelection selection;
    selection.rows = rows;
    selection.current_row = rows.empty() ? -1 : rows.back();
    if (!with_items) return selection;

    for (const int row : rows) {
        if (row < 0 || static_cast<std::size_t>(row) >= listed.size() || !listed[static_cast<std::size_t>(row)])
            continue;
        selection.ebayids.push_back(listed[static_cast<std::size_t>(row)]->get(tenvik1::ItemField::ebayid));
    }
    selection.positions = item_positions(items, selection.ebayids);
    return selection;
}

std::vector<LanguageEntry> language_menu() {
    std::vector<LanguageEntry> entries;
    int id = ID_LANGBASE;
    // LANGUAGES is ordered by name already.
    for (const auto& [name, code] : LANGUAGES()) entries.push_back({++id, name});
    return entries;
}

std::optional<std::string> language_for_id(int id) {
    for (LanguageEntry& entry : language_menu()) {
        if (entry.id == id) return std::move(entry.name);
    }
    return std::nullopt;
}

}  // namespace pandrel
