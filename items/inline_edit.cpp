// The in-place edit of the items grid's My Bid, My Qnty and My Time cells:
// the snipe is sent as soon as a cell has been changed.

#include <wx/grid.h>

#include "app/guimain.h"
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
    // The editor reads the cell once this returns: the bid is edited bare,
    // without currency and quantity.
    if (editable_column(items_table, row, col) == GridColumn::mybid)
        grid_1->SetCellValue(row, col,
                             to_wx(process().listed_items[static_cast<std::size_t>(row)]->get(tenvik1::ItemField::mybid)));
}

void guimain::click_main_change(wxGridEvent& event) {
    event.Skip();
    const int row = event.GetRow();
    const int col = event.GetCol();
    const std::optional<GridColumn> column = editable_column(items_table, row, col);
    if (!column) return;
    ProcessState& state = process();
    const tenvik1::ItemPtr item = state.listed_items[static_cast<std::size_t>(row)];
    const ServiceRequest request = sched_inplace_request(*item, grid_field(*column), to_utf8(grid_1->GetCellValue(row, col)),
                                                         config->get("snipetime"));
    status(tenvik1::tr("Adding/Updating the item..."));
    const std::string reply = postpage(request.address, request.fields);
    if (reply.empty()) {
        // The cell shows the stored value again, not one the service never
        // got; the failure's own text stays in the status line.
        populatedata_item(row, true);
        return;
    }
    parsedata(reply);
    _dosort(state.sort.key, state.sort.ascending);
    // The row stays where it is until the next refill; the force shows the
    // full cell text again in place of what was typed.
    populatedata_item(item->get(tenvik1::ItemField::ebayid), true);
    _updatetime();
    status(tenvik1::tr("Done"));
}

}  // namespace pandrel
