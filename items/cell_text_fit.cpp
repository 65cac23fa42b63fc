#include "items/cell_text_fit.h"

#include <algorithm>

#include <wx/dcclient.h>

#include "items/items_grid_table.h"
#include "service/windows/wx_strings.h"

namespace pandrel {

namespace {

// Blank room left and right of a cell's text.
constexpr int CELL_PADDING = 3;
// What a column title needs beside its text in the header: the padding on
// both sides (3 each) and, left of the title, the sort marker (2 from the
// border, 6 wide, 3 before the title).
constexpr int TITLE_ROOM = 3 + 2 + 6 + 3;
// Kerning and rounding can make a text a pixel wider than its shape.
constexpr int SHAPE_SLACK = 1;
// Beyond this many texts in one font the store starts again.
constexpr std::size_t MAX_TEXTS = 4096;
constexpr std::size_t MAX_FONTS = 4;

int measure(const wxDC& dc, const wxString& text) {
    wxCoord width = 0, height = 0;
    dc.GetTextExtent(text, &width, &height);
    return width;
}

}  // namespace

const wxString& ellipsis() {
    static const wxString text(wxUniChar(0x2026));
    return text;
}

TextWidths::FontTable& TextWidths::table_for(const wxDC& dc) {
    const wxFont& font = dc.GetFont();
    for (FontTable& table : fonts_) {
        if (table.font == font) return table;
    }
    if (fonts_.size() >= MAX_FONTS) fonts_.erase(fonts_.begin());
    FontTable& table = fonts_.emplace_back();
    table.font = font;
    table.ellipsis_width = measure(dc, ellipsis());
    int widest = -1;
    for (char digit = '0'; digit <= '9'; ++digit) {
        if (const int width = measure(dc, wxString(digit)); width > widest) {
            widest = width;
            table.widest_digit = digit;
        }
    }
    return table;
}

TextWidths::Entry& TextWidths::entry(const wxDC& dc, FontTable& table, const wxString& text) {
    auto found = table.entries.find(text);
    if (found != table.entries.end()) return found->second;
    if (table.entries.size() >= MAX_TEXTS) table.entries.clear();
    Entry& added = table.entries[text];
    added.width = measure(dc, text);
    return added;
}

int TextWidths::width(const wxDC& dc, const wxString& text) {
    if (text.empty()) return 0;
    return entry(dc, table_for(dc), text).width;
}

int TextWidths::shape_width(const wxDC& dc, FontTable& table, const wxString& text) {
    wxString shape = text;
    for (auto it = shape.begin(); it != shape.end(); ++it) {
        if (*it >= '0' && *it <= '9') *it = table.widest_digit;
    }
    return entry(dc, table, shape).width + SHAPE_SLACK;
}

int TextWidths::shape_width(const wxDC& dc, const wxString& text) {
    if (text.empty()) return 0;
    return shape_width(dc, table_for(dc), text);
}

wxString TextWidths::fitted(const wxDC& dc, const wxString& text, int room) {
    if (text.empty()) return text;
    FontTable& table = table_for(dc);
    // A known text, or one whose shape fits, is drawn without measuring it.
    if (const auto known = table.entries.find(text); known != table.entries.end()) {
        if (known->second.width <= room) return text;
    } else if (shape_width(dc, table, text) <= room) {
        return text;
    }
    Entry& found = entry(dc, table, text);
    if (found.width <= room) return text;
    if (found.cut_room != room) {
        wxArrayInt parts;
        dc.GetPartialTextExtents(text, parts);
        const std::vector<int> prefix(parts.begin(), parts.end());
        wxString cut = text.Left(std::min(ellipsis_cut(prefix, table.ellipsis_width, room), text.length()));
        // "Time…" rather than "Time …".
        cut.Trim(true);
        found.cut = cut + ellipsis();
        found.cut_room = room;
    }
    return found.cut;
}

void ItemsCellRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
                             bool isSelected) {
    // The background, selected or not.
    wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    const std::string& utf8 = table_.cell_text(row, col);
    if (utf8.empty()) return;
    SetTextColoursAndFont(grid, attr, dc, isSelected);

    // The same room as text_room, so that what the layout measured is what fits.
    const wxRect room(rect.x + grid.FromDIP(CELL_PADDING), rect.y + 1, text_room(grid, grid.GetColSize(col)),
                      rect.height - 2);
    const wxString shown = widths_.fitted(dc, to_wx(utf8), room.width);
    int horizontal = wxALIGN_LEFT, vertical = wxALIGN_TOP;
    attr.GetAlignment(&horizontal, &vertical);
    int x = room.x;
    if (horizontal & (wxALIGN_RIGHT | wxALIGN_CENTRE_HORIZONTAL)) {
        const int width = widths_.width(dc, shown);
        x = (horizontal & wxALIGN_RIGHT) ? room.GetRight() + 1 - width : room.x + (room.width - width) / 2;
    }
    int y = room.y + 1;
    if (vertical & (wxALIGN_BOTTOM | wxALIGN_CENTRE_VERTICAL)) {
        const int height = dc.GetCharHeight();
        y = (vertical & wxALIGN_BOTTOM) ? room.GetBottom() + 1 - height : room.y + (room.height - height) / 2;
    }
    wxDCClipper clip(dc, rect);
    dc.DrawText(shown, x, y);
}

int text_room(const wxGrid& grid, int column_width) {
    // The renderer is given the cell less the grid line at its right.
    return std::max(column_width - 1 - 2 * grid.FromDIP(CELL_PADDING), 0);
}

wxString shown_cell_text(wxGrid& grid, ItemsGridTable& table, int row, int col) {
    wxClientDC dc(grid.GetGridWindow());
    dc.SetFont(grid.GetCellFont(row, col));
    return table.text_widths().fitted(dc, to_wx(table.cell_text(row, col)), text_room(grid, grid.GetColSize(col)));
}

ColumnFloors measure_column_floors(wxGrid& grid, ItemsGridTable& table) {
    ColumnFloors floors{};
    TextWidths& widths = table.text_widths();
    wxClientDC dc(grid.GetGridWindow());
    const wxFont cell_font = grid.GetDefaultCellFont();
    const wxFont title_font = grid.GetLabelFont().GetBaseFont().Bold();
    // A text of width w fits a column of w plus these: text_room backwards.
    const int cell_extra = 1 + 2 * grid.FromDIP(CELL_PADDING);
    const int title_extra = grid.FromDIP(TITLE_ROOM);

    const std::vector<GridColumn>& columns = table.columns();
    for (std::size_t c = 0; c < columns.size() && static_cast<int>(c) < grid.GetNumberCols(); ++c) {
        const GridColumn column = columns[c];
        int floor = 0;
        if (has_fixed_shape(column)) {
            dc.SetFont(cell_font);
            // By shape, so that every count of a countdown fits without
            // being measured, whatever the font's digits.
            for (const std::string& text : usual_widest_texts(column))
                floor = std::max(floor, widths.shape_width(dc, to_wx(text)) + cell_extra);
            for (const std::string& text : table.widest_texts(static_cast<int>(c)))
                floor = std::max(floor, widths.shape_width(dc, to_wx(text)) + cell_extra);
        }
        dc.SetFont(title_font);
        floor = std::max(floor, widths.width(dc, grid.GetColLabelValue(static_cast<int>(c))) + title_extra);
        int& stored = floors[column_index(column)];
        stored = std::max(stored, floor);
    }
    return floors;
}

}  // namespace pandrel
