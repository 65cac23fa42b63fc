#pragma once
// Widths of the items grid's columns (the auto-resize and the fixed layout,
// manual widths), the Columns menu's ids and outcome, and the groups grid's
// last column.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "items/columns.h"

namespace pandrel {

// Columns menu: its own id, then one check entry per column, "Auto-resize"
// and "Size to fit".
inline constexpr int ID_CUSTBASE = 600;
inline constexpr int ID_CUST_AUTORESIZE = ID_CUSTBASE + 50;
inline constexpr int ID_CUST_SIZETOFIT = ID_CUSTBASE + 51;
constexpr int column_menu_id(GridColumn column) { return ID_CUSTBASE + 1 + static_cast<int>(column_index(column)); }

// Space left out of the share of the proportional columns.
inline constexpr int LAYOUT_MARGIN = 50;

// Least widths in pixels by table column, measured by the window layer: no
// layout makes a column narrower than its floor (0: no floor). Floors bound
// the computed widths from below; they never change the stored widths.
using ColumnFloors = ColumnWidths;

// Auto-resize widths for grid columns 0, 1, ...: the relative widths of the
// visible columns in table order, scaled to sum 1, share the grid width less
// the visible fixed columns and the margin; a proportional column gets the
// whole part of its share (at least `min_width`), a fixed column the fixed
// width of the key shown there. There are as many widths as visible table
// columns, which is fewer than the grid columns when `gridfields` repeats a
// key; the columns past them keep their widths.
// With floors (those of the key shown in each grid column): a fixed column
// takes the greater of its fixed width and its floor, and so leaves less to
// share; a proportional column whose share falls below its floor keeps the
// floor, and the other proportional columns share what is left in their
// proportions. Where no floor binds the widths are those without floors.
std::vector<int> auto_widths(const std::vector<GridColumn>& visible, int grid_width, const ColumnWidths& fixed,
                             int min_width = 0, const ColumnFloors& floors = {});

// Fixed layout: the visible columns in table order get their fixed widths,
// or their floors where those are greater, the first in grid column 0.
std::vector<int> fixed_widths(const std::vector<GridColumn>& visible, const ColumnWidths& fixed,
                              const ColumnFloors& floors = {});

// Stores the user's widths: walking the visible columns in table order, the
// width of grid column c (from `widths`) replaces that column's fixed width
// when it is above 10 pixels and differs. A width that is the one the fixed
// layout gives the column (its floor above the fixed width) is the layout's,
// not the user's, and is not stored. Returns whether any changed.
bool take_manual_widths(const std::vector<GridColumn>& visible, const std::vector<int>& widths,
                        ColumnWidths& fixed, const ColumnFloors& floors = {});

// How many leading characters of a text are kept, with an ellipsis of
// `ellipsis_width` after them, in `room` pixels; `prefix_widths[i]` is the
// width of the text's first i + 1 characters. The whole text (all of them)
// when it fits without an ellipsis; 0 when not even one character does.
std::size_t ellipsis_cut(const std::vector<int>& prefix_widths, int ellipsis_width, int room);

// What a Columns menu entry does once the menu has set its check marks.
struct ColumnsMenuOutcome {
    std::optional<std::string> gridfields;  // new value, none when no column is checked
    bool run_layout = false;                // "Auto-resize" is checked
    bool size_to_fit = false;               // fit the columns, store the widths, uncheck "Auto-resize"
    bool autoresize = false;                // the `autoresize` flag in the end
};
ColumnsMenuOutcome columns_menu_outcome(const std::array<bool, GRID_COLUMN_COUNT>& checked,
                                        bool autoresize_checked, int chosen_id);

// The groups grid's last column: what the others and the margin leave, at
// least `min_width`.
int last_column_width(int grid_width, const std::vector<int>& other_widths, int min_width = 0);

}  // namespace pandrel
