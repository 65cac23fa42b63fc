#pragma once
// What a cell of the items grid shows of its text: the whole text when it
// fits, else its start followed by "…". The renderer that draws cells that
// way, and the least widths of the columns measured at the grid's fonts.

#include <unordered_map>
#include <vector>

#include <wx/font.h>
#include <wx/grid.h>
#include <wx/hashmap.h>
#include <wx/string.h>

#include "items/column_layout.h"

namespace pandrel {

class ItemsGridTable;

// Widths of texts by font. Measuring a text costs about as much as drawing
// it, and the same texts are drawn at every scroll and repaint, so widths
// (and the shortened form of a text too long for its column) are kept. The
// countdown's texts are new every second: whether one fits is told by the
// width of its shape (every digit made the font's widest), which is the
// same for all the counts of a column, so they are not measured one by one.
class TextWidths {
public:
    // The width of `text` in the DC's font.
    int width(const wxDC& dc, const wxString& text);
    // A width no narrower than that of `text` or of any text that differs
    // from it only in its digits, with a pixel to spare for rounding.
    int shape_width(const wxDC& dc, const wxString& text);
    // `text` as it fits into `room` pixels in the DC's font: whole, or its
    // longest start that leaves room for "…", followed by "…".
    wxString fitted(const wxDC& dc, const wxString& text, int room);

private:
    struct Entry {
        int width = 0;
        int cut_room = -1;  // the room `cut` was made for; -1: none yet
        wxString cut;
    };
    struct FontTable {
        wxFont font;
        int ellipsis_width = 0;
        wxUniChar widest_digit = '0';
        std::unordered_map<wxString, Entry, wxStringHash, wxStringEqual> entries;
    };
    FontTable& table_for(const wxDC& dc);
    Entry& entry(const wxDC& dc, FontTable& table, const wxString& text);
    int shape_width(const wxDC& dc, FontTable& table, const wxString& text);

    std::vector<FontTable> fonts_;  // a few: the cell font and the title fonts
};

// The ellipsis that ends a shortened text.
const wxString& ellipsis();

// Draws a cell's text from the items grid's table, shortened with "…" when
// it does not fit; colours, font and alignment come from the attribute as
// for the toolkit's own string renderer.
class ItemsCellRenderer : public wxGridCellStringRenderer {
public:
    ItemsCellRenderer(ItemsGridTable& table, TextWidths& widths) : table_(table), widths_(widths) {}
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override;
    wxGridCellRenderer* Clone() const override { return new ItemsCellRenderer(table_, widths_); }

private:
    ItemsGridTable& table_;
    TextWidths& widths_;
};

// The room a cell's text has in a column of `column_width` pixels.
int text_room(const wxGrid& grid, int column_width);

// What the cell at (row, col) of the items grid shows, at the grid's cell
// font and the column's present width.
wxString shown_cell_text(wxGrid& grid, ItemsGridTable& table, int row, int col);

// The floors of the visible columns, by table column: a fixed-shape column
// holds its widest usual text and the widest of the listed texts at the
// grid's cell font; every column holds its title in bold (as the header
// shows the sorted column's) beside the sort marker.
ColumnFloors measure_column_floors(wxGrid& grid, ItemsGridTable& table);

}  // namespace pandrel
