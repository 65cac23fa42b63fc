// The in-place edit of the items grid's My Bid, My Qnty and My Time cells:
// the snipe is sent as soon as a cell has been changed.

#include <wx/grid.h>

#include "app/guimain.h"
#include "items/item_command_rules.h"
#include "items/items_grid_table.h"
#include "service/core/translate.h"
#include "service/requests.h"
#include "service/windows/wx_strings.h"

namespace pandrel {

namespace {

// The column of an editable cell of a listed row.
std::optional<GridColumn> editable_column(const ItemsGridTable* table, int row, int col) {
    if (!table || row < 0 || static_cast<std::size_t>(row) >= process().listed_items.size()) return std::nullopt;
    const std::vector<GridColumn>& columns = table->columns();
    if (col < 0 || static_cast<std::size_t>(col) >= columns.size()) return std::nullopt;
    const GridColumn column = columns[static_cast<std::size_t>(col)];
    if (!is_editable(column)) return std::nullopt;
    return column;
}

}  // namespace

void guimain::click_main_editor(wxGridEvent& event) {
    event.Skip();
    const int row = event.GetRow();
    const int col = event.GetCol();
    const std::optional<GridColumn> column = editable_column(items_table, row, col);
    if (!column) {
        cell_edit_ = {};
        return;
    }
    const tenvik1::ItemPtr& item = process().listed_items[static_cast<std::size_t>(row)];
    cell_edit_ = {row, col, item};
    // The editor reads the cell once this returns: the bid is edited bare,
    // without currency and quantity.
    if (column == GridColumn::mybid) grid_1->SetCellValue(row, col, to_wx(item->get(tenvik1::ItemField::mybid)));
}

void guimain::click_main_change(wxGridEvent& event) {
    event.Skip();
    const int row = event.GetRow();
    const int col = event.GetCol();
    const std::optional<GridColumn> column = editable_column(items_table, row, col);
    if (!column) return;
    ProcessState& state = process();
    // The edit is for the item the editor was opened on, which a refill may
    // have moved to another row, and a parse replaced by a fresh record.
    const tenvik1::ItemPtr opened = cell_edit_.item && cell_edit_.row == row && cell_edit_.col == col
                                        ? cell_edit_.item
                                        : state.listed_items[static_cast<std::size_t>(row)];
    cell_edit_ = {};
    const std::string ebayid = opened->get(tenvik1::ItemField::ebayid);
    const std::vector<std::size_t> positions = item_positions(state.items, {ebayid});
    if (positions.empty()) {
        // The item is no longer tracked: nothing to send it for.
        populatedata_item(row, true);
        return;
    }
    const tenvik1::ItemPtr item = state.items[positions.front()];
    const ServiceRequest request = sched_inplace_request(*item, grid_field(*column), to_utf8(grid_1->GetCellValue(row, col)),
                                                         config->get("snipetime"));
    status(tenvik1::tr("Adding/Updating the item..."));
    if (!read_reply(postpage(request.address, request.fields))) {
        // The cell shows the stored value again, not one the service never
        // got; the failure's own text stays in the status line.
        populatedata_item(row, true);
        return;
    }
    _dosort(state.sort.key, state.sort.ascending);
    // The row stays where it is until the next refill; the force shows the
    // full cell text again in place of what was typed, also where the typed
    // text stands in a row that now shows another item.
    populatedata_item(ebayid, true);
    if (listed_row(state.listed_items, ebayid) != row) populatedata_item(row, true);
    _updatetime();
    status(tenvik1::tr("Done"));
}

}  // namespace pandrel
