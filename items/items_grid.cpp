// The main window's items grid: filling it, painting rows, the countdown and
// the columns.

#include <algorithm>
#include <chrono>
#include <climits>

#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/srchctrl.h>
#include <wx/statusbr.h>

#include "app/guimain.h"
#include "app/tables.h"
#include "items/columns.h"
#include "items/items_grid_table.h"
#include "items/listing.h"
#include "service/windows/generic.h"
#include "service/windows/wx_strings.h"

namespace pandrel {

namespace {

using tenvik1::ItemField;

std::int64_t system_seconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Collects the cells a paint changed and repaints only those on screen, one
// rectangle per column: a countdown pass changes one column of every row,
// and a full repaint of the grid would cost more than the pass itself.
class RefreshPlan {
public:
    explicit RefreshPlan(wxGrid& grid) : grid_(grid) {
        if (!grid.IsShownOnScreen() || grid.GetNumberRows() == 0) return;
        wxWindow* cells = grid.GetGridWindow();
        int x = 0, y = 0;
        grid.CalcUnscrolledPosition(0, 0, &x, &y);
        const int height = cells->GetClientSize().y;
        top_ = grid.YToRow(y, true);
        bottom_ = grid.YToRow(y + std::max(height - 1, 0), true);
        columns_.assign(static_cast<std::size_t>(grid.GetNumberCols()), Span{});
    }
    ~RefreshPlan() { flush(); }
    RefreshPlan(const RefreshPlan&) = delete;
    RefreshPlan& operator=(const RefreshPlan&) = delete;

    bool visible(int row) const { return row >= top_ && row <= bottom_; }
    void cell(int row, int col) {
        if (visible(row) && col >= 0 && static_cast<std::size_t>(col) < columns_.size())
            columns_[static_cast<std::size_t>(col)].add(row);
    }
    void row(int row) {
        if (visible(row)) rows_.add(row);
    }
    void flush() {
        const int last_col = static_cast<int>(columns_.size()) - 1;
        if (rows_.used() && last_col >= 0) grid_.RefreshBlock(rows_.top, 0, rows_.bottom, last_col);
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            const Span& span = columns_[c];
            if (span.used()) grid_.RefreshBlock(span.top, static_cast<int>(c), span.bottom, static_cast<int>(c));
        }
        columns_.assign(columns_.size(), Span{});
        rows_ = Span{};
    }

private:
    struct Span {
        int top = INT_MAX;
        int bottom = -1;
        bool used() const { return bottom >= 0; }
        void add(int row) {
            top = std::min(top, row);
            bottom = std::max(bottom, row);
        }
    };
    wxGrid& grid_;
    int top_ = 0;
    int bottom_ = -1;
    std::vector<Span> columns_;
    Span rows_;
};

// Notes what a row's paint changed for redrawing.
void plan_row(wxGrid& grid, ItemsGridTable& table, int row, const ItemsGridTable::RowPaint& paint,
              RefreshPlan& plan) {
    for (int col : paint.changed_columns) plan.cell(row, col);
    if (paint.colours_changed) {
        // The grid keeps the attribute of the last cell it looked up.
        for (int col = 0; col < table.GetNumberCols(); ++col) grid.RefreshAttr(row, col);
        plan.row(row);
    }
}

// Paints one listed row into the table and notes what must be redrawn.
void paint_listed_row(wxGrid& grid, ItemsGridTable& table, int row, const tenvik1::ItemRecord& record,
                      bool write_texts, ItemsGridTable::RowPaint& paint, RefreshPlan& plan) {
    table.paint_row(row, record, write_texts, paint);
    plan_row(grid, table, row, paint, plan);
}

}  // namespace

void guimain::populatedata_items(const std::optional<std::string>& groupid) { refill_items(groupid, nullptr); }

void guimain::refill_items(const std::optional<std::string>& groupid, const tenvik1::ItemTable* before) {
    if (!items_table) return;
    ProcessState& state = process();
    std::size_t group_count = 0;
    state.listed_items = listed_items(state.items, groupid, item_filter, &group_count);
    const int count = static_cast<int>(state.listed_items.size());
    show_filter_status(state.listed_items.size(), group_count);

    // Rows are kept, so the selection stays on the same row numbers.
    const int rows = grid_1->GetNumberRows();
    if (rows > count) grid_1->DeleteRows(count, rows - count);
    if (rows < count) grid_1->AppendRows(count - rows);

    const bool write_texts = !grid_1->IsCellEditControlEnabled();
    const std::int64_t now = before ? (now_seconds ? now_seconds() : system_seconds()) : 0;
    ItemsGridTable::RowPaint paint;
    {
        RefreshPlan plan(*grid_1);
        for (int row = 0; row < count; ++row) {
            const tenvik1::ItemPtr& record = state.listed_items[static_cast<std::size_t>(row)];
            // A row that shows this record as it is now stays as it is.
            if (before && static_cast<std::size_t>(row) < before->size() &&
                (*before)[static_cast<std::size_t>(row)] == record && items_table->row_current(row))
                continue;
            // Rows new to the list show their time left at once.
            if (before) count_down(*record, now, timediff);
            paint_listed_row(*grid_1, *items_table, row, *record, write_texts, paint, plan);
        }
    }
    // A longer amount than the columns were laid out for: lay them out again.
    if (items_table->take_widened()) resized = true;
    // A pass left for the next idle moment would show these rows in the old
    // columns first: the sign-in's message box, for one, comes before it,
    // after the window got its size during the requests.
    if (resized && !tenvik1::window_request_running() && !IsBeingDeleted()) {
        resized = false;
        makeresize();
    }

    if (groupid) {
        if (const auto name = group_name_to_select(state.groups, *groupid)) {
            const int entry = list_box_1->FindString(to_wx(*name), true);
            if (entry != wxNOT_FOUND) list_box_1->SetSelection(entry);
        }
    }
}

void guimain::show_filter_status(std::size_t shown, std::size_t total) {
    wxStatusBar* bar = GetStatusBar();
    if (!bar) return;
    if (!item_filter.active()) {
        // Only the filter's own count goes; another message stays.
        if (!filter_status.empty() && bar->GetStatusText() == filter_status) bar->SetStatusText(wxString());
        filter_status.clear();
        return;
    }
    const int n = static_cast<int>(std::min<std::size_t>(shown, INT_MAX));
    const int m = static_cast<int>(std::min<std::size_t>(total, INT_MAX));
    // TRANSLATORS: status line while the search box narrows the items list:
    // how many items are listed of the number the group (or all) has.
    filter_status = wxString::Format(wxPLURAL("%d of %d item", "%d of %d items", m), n, m);
    if (bar->GetStatusText() != filter_status) bar->SetStatusText(filter_status);
}

void guimain::click_filter(wxCommandEvent& event) {
    event.Skip();
    apply_filter(to_utf8(text_filter->GetValue()));
}

void guimain::apply_filter(const std::string& text) {
    if (!item_filter.set_text(text)) return;
    // The records are those of the last refill: rows whose record stays
    // need no paint (the countdown and every change of a record repaint
    // its row).
    const tenvik1::ItemTable before = std::move(process().listed_items);
    refill_items(getselectedgroup(), &before);
    click_select();
}

void guimain::focus_filter() {
    text_filter->SetFocus();
    text_filter->SelectAll();
}

void guimain::populatedata_item(int row, bool force) {
    const tenvik1::ItemTable& listed = process().listed_items;
    if (!items_table || row < 0 || static_cast<std::size_t>(row) >= listed.size() ||
        row >= grid_1->GetNumberRows())
        return;
    ItemsGridTable::RowPaint paint;
    RefreshPlan plan(*grid_1);
    paint_listed_row(*grid_1, *items_table, row, *listed[static_cast<std::size_t>(row)],
                     force || !grid_1->IsCellEditControlEnabled(), paint, plan);
    if (items_table->take_widened()) resized = true;
}

void guimain::populatedata_item(const std::string& ebayid, bool force) {
    ProcessState& state = process();
    auto by_number = [&](const tenvik1::ItemPtr& item) { return item && item->get(ItemField::ebayid) == ebayid; };
    const auto listed = std::find_if(state.listed_items.begin(), state.listed_items.end(), by_number);
    if (listed == state.listed_items.end()) return;
    const auto current = std::find_if(state.items.begin(), state.items.end(), by_number);
    if (current != state.items.end()) *listed = *current;
    populatedata_item(static_cast<int>(listed - state.listed_items.begin()), force);
}

void guimain::_updatetime() {
    if (!items_table) return;
    const tenvik1::ItemTable& listed = process().listed_items;
    const std::int64_t now = now_seconds ? now_seconds() : system_seconds();
    const int rows = std::min(static_cast<int>(listed.size()), grid_1->GetNumberRows());
    const bool write_texts = !grid_1->IsCellEditControlEnabled();
    ItemsGridTable::RowPaint paint;
    RefreshPlan plan(*grid_1);
    for (int row = 0; row < rows; ++row) {
        tenvik1::ItemRecord& record = *listed[static_cast<std::size_t>(row)];
        count_down(record, now, timediff);
        items_table->paint_countdown(row, record, write_texts, paint);
        plan_row(*grid_1, *items_table, row, paint, plan);
    }
}

void guimain::creategrid() {
    if (!items_table) return;
    // An open editor's cell is about to go: its edit is sent first, while
    // the cell still stands for its item.
    if (grid_1->IsCellEditControlEnabled()) grid_1->DisableCellEditControl();
    const std::vector<GridColumn> visible = visible_columns(config ? config->get("gridfields") : std::string());
    if (grid_1->GetNumberRows() > 0) grid_1->DeleteRows(0, grid_1->GetNumberRows());
    const int wanted = static_cast<int>(visible.size());
    const int columns = grid_1->GetNumberCols();
    if (columns > wanted) grid_1->DeleteCols(wanted, columns - wanted);
    if (columns < wanted) grid_1->AppendCols(wanted - columns);
    items_table->set_columns(visible);
    for (int col = 0; col < wanted; ++col)
        grid_1->SetColLabelValue(col, to_wx(grid_name(grid_field(visible[static_cast<std::size_t>(col)]))));

    populatedata_items(getselectedgroup());
    click_select();
    resized = true;
}

std::optional<std::string> guimain::getselectedgroup() const {
    const int selection = list_box_1->GetSelection();
    if (selection == wxNOT_FOUND) return std::nullopt;
    return selected_group_id(process().groups, selection, to_utf8(list_box_1->GetString(selection)));
}

std::vector<int> guimain::GetSelectedRows(const wxGrid* grid) const {
    if (!grid) return {};
    const wxArrayInt rows = grid->GetSelectedRows();
    // The toolkit keeps whole rows as blocks too; those are the rows above.
    const int last_col = grid->GetNumberCols() - 1;
    std::vector<std::pair<int, int>> blocks;
    for (const wxGridBlockCoords& block : grid->GetSelectedBlocks()) {
        if (block.GetLeftCol() == 0 && block.GetRightCol() == last_col) continue;
        blocks.emplace_back(block.GetTopRow(), block.GetBottomRow());
    }
    return selected_rows(std::vector<int>(rows.begin(), rows.end()), blocks);
}

}  // namespace pandrel
