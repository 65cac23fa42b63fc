#pragma once
// The items grid's data model: one row per listed record, one column per
// visible key. Each cell's text is cached, and the cached text is what the
// cell shows, so a row is painted by comparing fresh texts with the cache and
// writing only those that changed. Colours and read-only flags come from a
// handful of shared attributes picked per cell from the row's painted state,
// never from an attribute stored per cell. A cell shows at most
// tenvik1::DISPLAY_CHARS characters of its text.

#include <cstdint>
#include <string>
#include <vector>

#include <wx/grid.h>

#include "items/cell_text_fit.h"
#include "items/columns.h"
#include "service/core/records.h"

namespace pandrel {

class ItemsGridTable : public wxGridTableBase {
public:
    ItemsGridTable();
    ~ItemsGridTable() override;

    // The grid columns' keys; grid column c shows visible key c.
    const std::vector<GridColumn>& columns() const { return columns_; }
    // Sets the keys of the present columns (after the grid has as many
    // columns as keys); cached texts are dropped.
    void set_columns(const std::vector<GridColumn>& columns);

    // The result of painting a row.
    struct RowPaint {
        std::vector<int> changed_columns;  // grid columns whose text changed
        bool colours_changed = false;      // row or My Bid colour
    };
    // Paints `record` into `row`: texts are rendered and written where they
    // differ when `write_texts`, colours always. `out` is reused.
    void paint_row(int row, const tenvik1::ItemRecord& record, bool write_texts, RowPaint& out);
    // paint_row after a countdown step, which changes only the time left:
    // only the Time Left cells are rendered and the colours looked at again
    // when the row has ended since. A row whose texts were held back while an
    // editor was open, or never painted, gets a full paint.
    void paint_countdown(int row, const tenvik1::ItemRecord& record, bool write_texts, RowPaint& out);

    // What the cell shows: the column's text, shortened when it is too long
    // to show.
    const std::string& cell_text(int row, int col) const;
    // The distinct texts of grid column `col` of about the greatest length
    // in characters, at most a handful: the widest of them is what the
    // column must hold. Lengths grown beyond the ones seen here are reported
    // by take_widened.
    std::vector<std::string> widest_texts(int col);
    // Whether a paint since the last call wrote a fixed-shape text longer
    // than widest_texts saw in its column, so that the floors of the columns
    // may have grown.
    bool take_widened();
    // Widths of the texts the cells show, kept for the renderer and the layout.
    TextWidths& text_widths() { return text_widths_; }
    CellColour cell_colour(int row, int col) const;
    // Whether every text of the row was written by its last paint.
    bool row_current(int row) const {
        return row >= 0 && row < rows_ && !states_[static_cast<std::size_t>(row)].stale;
    }
    bool cell_editable(int col) const;

    // wxGridTableBase
    int GetNumberRows() override { return rows_; }
    int GetNumberCols() override { return static_cast<int>(columns_count_); }
    bool IsEmptyCell(int row, int col) override;
    wxString GetValue(int row, int col) override;
    // An accepted edit: the cell shows the typed text until it is repainted.
    void SetValue(int row, int col, const wxString& value) override;
    void Clear() override;
    bool InsertRows(size_t pos, size_t count) override;
    bool AppendRows(size_t count) override;
    bool DeleteRows(size_t pos, size_t count) override;
    bool InsertCols(size_t pos, size_t count) override;
    bool AppendCols(size_t count) override;
    bool DeleteCols(size_t pos, size_t count) override;
    // Rows carry no label: the label column is a drag handle.
    wxString GetRowLabelValue(int) override { return wxString(); }
    wxString GetColLabelValue(int col) override;
    void SetColLabelValue(int col, const wxString& label) override;
    bool CanHaveAttributes() override { return true; }

private:
    struct RowState {
        CellColour row = CellColour::window_background;
        CellColour mybid = CellColour::white;
        bool ended = false;
        bool stale = true;  // some cached text may differ from the record
    };
    void paint_colours(RowState& state, const tenvik1::ItemRecord& record, RowPaint& out);
    std::size_t at(int row, int col) const {
        return static_cast<std::size_t>(row) * columns_count_ + static_cast<std::size_t>(col);
    }
    bool valid(int row, int col) const {
        return row >= 0 && row < rows_ && col >= 0 && static_cast<std::size_t>(col) < columns_count_;
    }
    void resize_columns(std::size_t count, std::size_t pos, bool insert);
    void notify(int message, int pos, int count);

    std::vector<GridColumn> columns_;  // may be fewer than the columns while they are rebuilt
    std::vector<int> countdown_columns_;  // the grid columns showing the time left
    std::size_t columns_count_ = 0;
    std::vector<wxString> labels_;
    int rows_ = 0;
    std::vector<std::string> texts_;  // rows_ x columns_count_, row-major
    std::vector<RowState> states_;
    std::string scratch_;
    std::vector<std::size_t> widest_bytes_;  // per grid column, as widest_texts last saw
    bool widened_ = false;
    TextWidths text_widths_;
};

}  // namespace pandrel
