#pragma once
// The items grid's column table and the window-free rules of its cells: which
// columns are visible, the text of a cell, which cells are editable and how
// rows and the My Bid cell are coloured.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "service/core/records.h"

namespace pandrel {

inline constexpr std::size_t GRID_COLUMN_COUNT = 16;

// The sixteen columns in table order; the value is the table index.
enum class GridColumn : std::uint8_t {
    ebayid, title, seller, currentbid, bids, buyitnow, qnty, ship,
    timeleft, mybid, myqnty, mytime, status, payment, group, notes,
};

using ColumnWidths = std::array<int, GRID_COLUMN_COUNT>;

inline constexpr std::array<std::string_view, GRID_COLUMN_COUNT> GRID_FIELDS = {
    "ebayid", "title", "seller", "currentbid", "bids", "buyitnow", "qnty", "ship",
    "timeleft", "mybid", "myqnty", "mytime", "status", "payment", "group", "notes",
};

// Cell templates: "%(field)s" stands for the record's field, everything else
// is literal.
inline constexpr std::array<std::string_view, GRID_COLUMN_COUNT> GRID_VALUES = {
    "%(ebayid)s",
    "%(title)s",
    "%(seller)s (%(sellerfb)s)",
    "%(currency)s %(currentbid)s",
    "%(bids)s",
    "%(currencybin)s %(buyitnow)s",
    "%(qnty)s",
    "%(currencyship)s %(ship1)s",
    "%(timeleft)s",
    "%(mycurrency)s %(mybid)s %(myqntyX)s",
    "%(myqnty)s",
    "%(mytimeleft)s",
    "%(stage)s",
    "%(payment)s",
    "%(groupname)s",
    "%(notes0)s",
};

// Shown by default.
inline constexpr std::array<bool, GRID_COLUMN_COUNT> GRID_DISPLAY = {
    true, true, true, true, false, false, true, false,
    true, true, false, false, false, false, true, false,
};

// Column keys that sort by another record field; every other column sorts by
// the field of its own name.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 4> GRID_SORT = {{
    {"status", "stage"},
    {"timeleft", "endtimeleft"},
    {"group", "groupname"},
    {"bids", "bids0"},
}};

// Relative widths of the auto-resize layout; 0 marks a fixed column.
inline constexpr std::array<double, GRID_COLUMN_COUNT> GRID_SIZES = {
    0.1, 0.5, 0.2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.3, 0,
};

// Fixed widths in pixels before `gridsizes` and manual widths change them.
inline constexpr ColumnWidths GRID_SIZES_DEFAULT = {
    87, 250, 120, 85, 37, 85, 30, 68, 70, 85, 45, 52, 60, 70, 90, 30,
};

constexpr std::size_t column_index(GridColumn column) { return static_cast<std::size_t>(column); }

// Columns whose texts have a fixed shape (numbers, amounts, times): the
// layout never makes them narrower than their widest usual text, while the
// columns of free text (titles, names, notes) share what is left.
constexpr bool has_fixed_shape(GridColumn column) {
    switch (column) {
        case GridColumn::ebayid: case GridColumn::currentbid: case GridColumn::bids: case GridColumn::buyitnow:
        case GridColumn::qnty: case GridColumn::ship: case GridColumn::timeleft: case GridColumn::mybid:
        case GridColumn::mytime: return true;
        default: return false;
    }
}
// The widest texts a fixed-shape column usually shows, whatever is listed:
// an eBay number of 12 digits, the longest countdown of each shape and the
// ended text, an amount of five whole digits. Empty for the other columns.
std::vector<std::string> usual_widest_texts(GridColumn column);
constexpr std::string_view grid_field(GridColumn column) { return GRID_FIELDS[column_index(column)]; }
std::optional<GridColumn> column_from_key(std::string_view key);

// The record field a column key sorts by (GRID_SORT, else the key itself).
std::string_view sort_key_for_column(std::string_view column_key);
// The column key whose column shows a sort key (GRID_SORT backwards, else the
// key itself).
std::string_view column_for_sort_key(std::string_view sort_key);

// The visible keys of a `gridfields` value: the pieces between "|" that are
// column keys, in their order; no known piece gives no columns.
std::vector<GridColumn> visible_columns(std::string_view gridfields);
// Grid column of `column` among the visible keys.
std::optional<std::size_t> visible_index(const std::vector<GridColumn>& visible, GridColumn column);
// For each table column, whether it is among the visible keys.
std::array<bool, GRID_COLUMN_COUNT> shown_columns(const std::vector<GridColumn>& visible);
// `gridfields` of the columns marked visible, in table order; GRID_DISPLAY
// gives the default value.
std::string gridfields_text(const std::array<bool, GRID_COLUMN_COUNT>& shown);

// A template split into literals and field slots, so that painting a cell
// neither parses the template nor looks a field up by name.
class CellTemplate {
public:
    // A placeholder naming no item field stays in the text as it is written.
    static CellTemplate compile(std::string_view text);
    // Replaces `out` with the text; reuses its buffer.
    void render(const tenvik1::ItemRecord& record, std::string& out) const;
    // The field when the template is that field and nothing else.
    std::optional<tenvik1::ItemField> only_field() const;

private:
    std::vector<std::variant<std::string, tenvik1::ItemField>> pieces_;
};

// The template of a column, compiled once.
const CellTemplate& cell_template(GridColumn column);
// The text of `column`'s cell for `record`, written into `out` (buffer reused).
inline void render_cell(GridColumn column, const tenvik1::ItemRecord& record, std::string& out) {
    cell_template(column).render(record, out);
}

// My Bid, My Qnty and My Time are edited in the grid.
constexpr bool is_editable(GridColumn column) {
    return column == GridColumn::mybid || column == GridColumn::myqnty || column == GridColumn::mytime;
}

// The toolkit's standard colours by name: "light blue", "Aquamarine",
// "white", "Yellow"; window_background is the system's window colour.
enum class CellColour : std::uint8_t { window_background, light_blue, aquamarine, white, yellow };

// The auction has ended: the whole-number view of `endtimeleft` is 0 or less.
inline bool item_ended(const tenvik1::ItemRecord& record) { return record.endtimeleft_value <= 0; }
// Background of every cell of the record's row except My Bid.
CellColour row_colour(const tenvik1::ItemRecord& record);
// Background of the My Bid cell: won, else ended, else outbid (`currentbid`
// numerically above a non-empty `mybid`), else white. A value that is not a
// decimal number never counts as outbid.
CellColour mybid_colour(const tenvik1::ItemRecord& record);
inline CellColour cell_colour(GridColumn column, const tenvik1::ItemRecord& record) {
    return column == GridColumn::mybid ? mybid_colour(record) : row_colour(record);
}

// Fixed widths from `gridsizes`: each position whose piece is all digits (and
// fits an int) replaces that width; other pieces, and pieces past the
// sixteenth, leave `widths` as it was.
ColumnWidths read_gridsizes(std::string_view gridsizes, ColumnWidths widths = GRID_SIZES_DEFAULT);
// The sixteen widths joined by "|".
std::string gridsizes_text(const ColumnWidths& widths);

}  // namespace pandrel
