// The column layout of the items grid: the layout pass, manual widths and the
// Columns menu.

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <wx/menu.h>

#include "app/guimain.h"
#include "app/tables.h"
#include "items/cell_text_fit.h"
#include "items/column_layout.h"
#include "items/items_grid_table.h"
#include "service/core/translate.h"
#include "service/windows/wx_strings.h"

namespace pandrel {

namespace {

// A border dragged stops at the column's floor rather than springing back to
// it at the next layout pass. The grid keeps no minimum at or below its
// smallest acceptable width, so a column without a floor gets one above it.
void set_minimal_widths(wxGrid& grid, const std::vector<GridColumn>& visible, const ColumnFloors& floors) {
    const int least = grid.GetColMinimalAcceptableWidth() + 1;
    for (int col = 0; col < grid.GetNumberCols(); ++col) {
        const int floor = static_cast<std::size_t>(col) < visible.size()
                              ? floors[column_index(visible[static_cast<std::size_t>(col)])]
                              : 0;
        grid.SetColMinimalWidth(col, std::max(floor, least));
    }
}

void set_widths(wxGrid& grid, const std::vector<int>& widths) {
    const int count = std::min(static_cast<int>(widths.size()), grid.GetNumberCols());
    grid.BeginBatch();
    for (int col = 0; col < count; ++col) {
        if (grid.GetColSize(col) != widths[static_cast<std::size_t>(col)])
            grid.SetColSize(col, widths[static_cast<std::size_t>(col)]);
    }
    grid.EndBatch();
}

// The check marks of the column entries of `menu`, in table order.
std::array<bool, GRID_COLUMN_COUNT> checked_columns(const wxMenu& menu) {
    std::array<bool, GRID_COLUMN_COUNT> checked{};
    for (std::size_t i = 0; i < GRID_COLUMN_COUNT; ++i)
        checked[i] = menu.IsChecked(column_menu_id(static_cast<GridColumn>(i)));
    return checked;
}

// The entries of the Columns menu, checked as `shown` and `autoresize` say.
void fill_columns_menu(wxMenu& menu, const std::array<bool, GRID_COLUMN_COUNT>& shown, bool autoresize) {
    for (std::size_t i = 0; i < GRID_COLUMN_COUNT; ++i) {
        const int id = column_menu_id(static_cast<GridColumn>(i));
        menu.AppendCheckItem(id, to_wx(grid_name(GRID_FIELDS[i])));
        menu.Check(id, shown[i]);
    }
    menu.AppendSeparator();
    menu.AppendCheckItem(ID_CUST_AUTORESIZE, tr_wx("Auto-resize"));
    menu.Check(ID_CUST_AUTORESIZE, autoresize);
    menu.Append(ID_CUST_SIZETOFIT, tr_wx("Size to fit"));
}

}  // namespace

void guimain::makeresize() {
    if (!config) return;
    const std::vector<GridColumn> visible = visible_columns(config->get("gridfields"));
    const ColumnFloors floors = items_table ? measure_column_floors(*grid_1, *items_table) : ColumnFloors{};
    set_minimal_widths(*grid_1, visible, floors);
    if (config->flag("autoresize")) {
        set_widths(*grid_1, auto_widths(visible, grid_1->GetSize().x, grid_sizes,
                                        grid_1->GetColMinimalAcceptableWidth(), floors));
        click_colsize();
    } else {
        set_widths(*grid_1, fixed_widths(visible, grid_sizes, floors));
    }

    if (const int last = grid_2->GetNumberCols() - 1; last >= 0) {
        std::vector<int> others;
        for (int col = 0; col < last; ++col) others.push_back(grid_2->GetColSize(col));
        const int width =
            last_column_width(grid_2->GetSize().x, others, grid_2->GetColMinimalAcceptableWidth());
        if (grid_2->GetColSize(last) != width) grid_2->SetColSize(last, width);
    }

    config->set("maximized", IsMaximized() ? "1" : "0");
    const wxSize size = GetSize();
    config->set("windowsize_x", std::to_string(size.x));
    config->set("windowsize_y", std::to_string(size.y));
}

void guimain::click_colsize(wxGridSizeEvent* event, bool autosize) {
    if (event) event->Skip();
    if (!config) return;
    if (config->flag("autoresize")) {
        grid_1->ForceRefresh();
        return;
    }
    const std::vector<GridColumn> visible = visible_columns(config->get("gridfields"));
    const auto shown = shown_columns(visible);
    const int distinct = static_cast<int>(std::count(shown.begin(), shown.end(), true));
    std::vector<int> widths;
    for (int col = 0; col < std::min(distinct, grid_1->GetNumberCols()); ++col) {
        if (autosize) grid_1->AutoSizeColumn(col, false);
        widths.push_back(grid_1->GetColSize(col));
    }
    // Widths the floors gave are the layout's, not the user's.
    const ColumnFloors floors = items_table ? measure_column_floors(*grid_1, *items_table) : ColumnFloors{};
    const bool changed = take_manual_widths(visible, widths, grid_sizes, floors);
    if (event) {
        grid_1->ForceRefresh();
        makeresize();
    }
    if (changed) {
        config->set("autoresize", "0");
        config->set("gridsizes", gridsizes_text(grid_sizes));
        if (custmenu) custmenu->Check(ID_CUST_AUTORESIZE, false);
    }
    save_settings();
}

wxMenu* guimain::make_custmenu() {
    if (custmenu) return custmenu;
    custmenu = new wxMenu;
    fill_columns_menu(*custmenu, shown_columns(visible_columns(config ? config->get("gridfields") : std::string())),
                      config && config->flag("autoresize"));
    Bind(wxEVT_MENU, &guimain::oncustmenu, this, ID_CUSTBASE + 1, ID_CUST_SIZETOFIT);
    return custmenu;
}

void guimain::oncustmenu(wxCommandEvent& event) {
    const int id = event.GetId();
    if (!custmenu || !config || id <= ID_CUSTBASE) return;
    // An entry of the pop-up copy toggled only the copy's check mark.
    if (const wxMenuItem* item = custmenu->FindItem(id); item && item->IsCheckable())
        custmenu->Check(id, event.IsChecked());

    const ColumnsMenuOutcome outcome =
        columns_menu_outcome(checked_columns(*custmenu), custmenu->IsChecked(ID_CUST_AUTORESIZE), id);
    if (outcome.gridfields) {
        config->set("gridfields", *outcome.gridfields);
        creategrid();
    } else {
        // The last column stays, and so does its check mark.
        const auto shown = shown_columns(visible_columns(config->get("gridfields")));
        for (std::size_t i = 0; i < GRID_COLUMN_COUNT; ++i)
            custmenu->Check(column_menu_id(static_cast<GridColumn>(i)), shown[i]);
    }
    if (outcome.run_layout) {
        config->set("autoresize", "1");
        makeresize();
        grid_1->ForceRefresh();
    } else {
        config->set("autoresize", "0");
    }
    if (outcome.size_to_fit) {
        config->set("autoresize", "0");
        custmenu->Check(ID_CUST_AUTORESIZE, false);
        click_colsize(nullptr, true);  // saves the settings file
        return;
    }
    save_settings();
}

void guimain::click_label(wxGridEvent&) {
    if (!custmenu) return;
    // A menu of the menu bar cannot pop up on its own.
    wxMenu popup;
    fill_columns_menu(popup, checked_columns(*custmenu), custmenu->IsChecked(ID_CUST_AUTORESIZE));
    grid_1->PopupMenu(&popup);
}

}  // namespace pandrel
