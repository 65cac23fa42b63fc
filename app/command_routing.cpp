// The context menus, the enabling of the item tools by tab and selection, the
// command map and the dispatcher, the item keys and the tab switch.

#include <initializer_list>
#include <iterator>
#include <memory>

#include <wx/accel.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/toolbar.h>
#include <wx/translation.h>

#include "app/guimain.h"
#include "app/routing_rules.h"
#include "items/columns.h"
#include "service/windows/wx_strings.h"

namespace pandrel {

static_assert(STANDARD_ABOUT_ID == wxID_ABOUT);

namespace {

struct PopupEntry {
    int id;  // 0 stands for a separator
    const char* label;
};

constexpr PopupEntry SEPARATOR{0, nullptr};
// TRANSLATORS: context menu of an item: open its snipe details window.
constexpr PopupEntry SNIPE{ID_DETAILS, wxTRANSLATE("Snipe")};
// TRANSLATORS: context menu of an item: open its eBay page in the web browser.
constexpr PopupEntry BROWSER{ID_BROWSER, wxTRANSLATE("Browser")};
// TRANSLATORS: context menu of items: move them to a group.
constexpr PopupEntry GROUP{ID_GROUP, wxTRANSLATE("Group")};
constexpr PopupEntry REFRESH{ID_REFRESH, wxTRANSLATE("Refresh")};
constexpr PopupEntry DELETE_ITEMS{ID_DELETE, wxTRANSLATE("Delete")};
constexpr PopupEntry ABOUT{wxID_ABOUT, wxTRANSLATE("About")};
// TRANSLATORS: context menu of a group: open the group editor.
constexpr PopupEntry EDIT_GROUP{ID_GRPEDIT, wxTRANSLATE("Edit")};
constexpr PopupEntry SHOW_GROUP{ID_GRPSHOW, wxTRANSLATE("Show Items")};
constexpr PopupEntry ADD_GROUP{ID_GRPADD, wxTRANSLATE("Add new Group")};
constexpr PopupEntry DELETE_GROUPS{ID_GRPDELETE, wxTRANSLATE("Delete")};

std::unique_ptr<wxMenu> make_popup(std::initializer_list<PopupEntry> entries) {
    auto menu = std::make_unique<wxMenu>();
    for (const PopupEntry& entry : entries) {
        if (entry.id == 0) {
            menu->AppendSeparator();
        } else {
            menu->Append(entry.id, tr_wx(entry.label));
        }
    }
    return menu;
}

}  // namespace

void guimain::buildpopup() {
    if (popupmenu1) return;
    popupmenu1 = make_popup({SNIPE, BROWSER, GROUP, REFRESH, SEPARATOR, DELETE_ITEMS});
    popupmenu1b = make_popup({BROWSER, SNIPE, GROUP, REFRESH, SEPARATOR, DELETE_ITEMS});
    popupmenu2 = make_popup({GROUP, REFRESH, SEPARATOR, DELETE_ITEMS});
    popupmenu3 = make_popup({ABOUT});
    popupmenu11 = make_popup({EDIT_GROUP, SHOW_GROUP, ADD_GROUP, SEPARATOR, DELETE_GROUPS});
    popupmenu12 = make_popup({ADD_GROUP, SEPARATOR, DELETE_GROUPS});
    popupmenu13 = make_popup({ADD_GROUP});
    popupmenu = popupmenu3.get();

    // Delete in a grid deletes what the Delete tool would, unless a cell
    // editor has the key. Key events do not travel up, so a text box never
    // reaches this.
    for (wxGrid* grid : {grid_1, grid_2}) {
        grid->Bind(wxEVT_KEY_DOWN, [this, grid](wxKeyEvent& event) {
            const bool own_grid = grid == (currenttab == ID_TAB_GROUPS ? grid_2 : grid_1);
            if (event.GetKeyCode() != WXK_DELETE || event.HasAnyModifiers() || !own_grid ||
                grid->IsCellEditControlShown()) {
                event.Skip();
                return;
            }
            if (selection_route.enabled(ID_DELETE)) onpopupmenu("Delete");
        });
    }

    // F5 and Ctrl+R refresh the selected items when the Refresh tool could.
    const int refresh_key = NewControlId();
    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        if (selection_route.enabled(ID_REFRESH)) onpopupmenu("Refresh");
    }, refresh_key);
    // Ctrl+F goes to the search box over the items.
    const int filter_key = NewControlId();
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { focus_filter(); }, filter_key);
    wxAcceleratorEntry keys[] = {
        wxAcceleratorEntry(wxACCEL_NORMAL, WXK_F5, refresh_key),
        wxAcceleratorEntry(wxACCEL_CTRL, 'R', refresh_key),
        wxAcceleratorEntry(wxACCEL_CTRL, 'F', filter_key),
    };
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(keys)), keys));
}

wxMenu* guimain::context_menu(ContextMenu menu) const {
    switch (menu) {
    case ContextMenu::popupmenu1: return popupmenu1.get();
    case ContextMenu::popupmenu1b: return popupmenu1b.get();
    case ContextMenu::popupmenu2: return popupmenu2.get();
    case ContextMenu::popupmenu3: return popupmenu3.get();
    case ContextMenu::popupmenu11: return popupmenu11.get();
    case ContextMenu::popupmenu12: return popupmenu12.get();
    case ContextMenu::popupmenu13: return popupmenu13.get();
    }
    return nullptr;
}

void guimain::click_select(wxEvent& event) {
    event.Skip();
    click_select();
}

void guimain::click_select() {
    const wxGrid* grid = currenttab == ID_TAB_GROUPS ? grid_2 : grid_1;
    selection_route = route_selection(currenttab, GetSelectedRows(grid).size());
    popupmenu = context_menu(selection_route.menu);
    if (!frame_1_toolbar) return;
    // A click brings several selection events; only changed tools are touched.
    for (std::size_t i = 0; i < ITEM_TOOL_IDS.size(); ++i) {
        if (frame_1_toolbar->GetToolEnabled(ITEM_TOOL_IDS[i]) != selection_route.tools[i])
            frame_1_toolbar->EnableTool(ITEM_TOOL_IDS[i], selection_route.tools[i]);
    }
}

void guimain::showpopup(wxGridEvent& event) {
    click_select();
    const std::vector<GridColumn> visible = visible_columns(config ? config->get("gridfields") : std::string());
    const int col = event.GetCol();
    const bool title_column = col >= 0 && static_cast<std::size_t>(col) < visible.size() &&
                              visible[static_cast<std::size_t>(col)] == GridColumn::title;
    popupmenu = context_menu(menu_for_click(selection_route.menu, title_column));

    wxWindow* const page = main_tabs->GetCurrentPage();
    wxGrid* const grid = page == main_tabs_pane_1 ? grid_1 : page == main_tabs_pane_2 ? grid_2 : nullptr;
    if (!grid || !popupmenu) return;
    // The event's position is in the grid's own coordinates.
    const wxPoint at = event.GetPosition();
    if (show_popup_menu) {
        show_popup_menu(*grid, *popupmenu, at);
    } else {
        grid->PopupMenu(popupmenu, at);
    }
}

void guimain::click_group_edit(wxGridEvent&) { onpopupmenu("GroupEdit"); }

void guimain::go_tool_item(int id) {
    const std::string_view name = command_for_id(id);
    if (!name.empty()) onpopupmenu(std::string(name));
}

void guimain::onpopupmenu(const std::string& name) {
    const ProcessState& state = process();
    const ItemSelection selection =
        collect_selection(GetSelectedRows(grid_1), state.listed_items, state.items, !is_group_command(name));
    const std::string command(command_for_tab(name, currenttab));

    if (needs_item_row(command)) {
        const bool listed_row =
            selection.current_row >= 0 && static_cast<std::size_t>(selection.current_row) < state.listed_items.size();
        if (!listed_row) return;
    }
    if (intercept_command && intercept_command(command)) return;

    if (command == "Snipe") {
        item_snipe(selection);
    } else if (command == "Refresh") {
        item_refresh(selection);
    } else if (command == "Browser") {
        item_browser(selection);
    } else if (command == "MoveGroup") {
        item_movegroup(selection);
    } else if (command == "Delete") {
        item_delete(selection);
    } else if (command == "About") {
        go_about();
    } else if (command == "GroupAdd") {
        group_add();
    } else if (command == "GroupDelete") {
        group_delete();
    } else if (command == "GroupShow") {
        group_show();
    } else if (command == "GroupEdit") {
        group_edit();
    }
}

void guimain::click_tab_switch(wxBookCtrlEvent& event) {
    event.Skip();
    if (event.GetOldSelection() == ID_TAB_GROUPS) _check_group_changes();
}

void guimain::click_tab_switch() { _check_group_changes(); }

void guimain::click_tab_switched(wxBookCtrlEvent& event) {
    event.Skip();
    currenttab = event.GetSelection();
    click_select();
}

}  // namespace pandrel
