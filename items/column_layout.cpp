#include "column_layout.h"

#include <algorithm>
#include <cmath>

namespace pandrel {

namespace {

// Table indexes of the visible columns in table order, each once.
std::vector<std::size_t> visible_in_table_order(const std::vector<GridColumn>& visible) {
    const auto shown = shown_columns(visible);
    std::vector<std::size_t> indexes;
    for (std::size_t i = 0; i < GRID_COLUMN_COUNT; ++i) {
        if (shown[i]) indexes.push_back(i);
    }
    return indexes;
}

}  // namespace

std::vector<int> auto_widths(const std::vector<GridColumn>& visible, int grid_width, const ColumnWidths& fixed,
                             int min_width) {
    const auto indexes = visible_in_table_order(visible);
    std::vector<double> relative;
    double sum = 0;
    double space = grid_width - LAYOUT_MARGIN;
    for (std::size_t i : indexes) {
        relative.push_back(GRID_SIZES[i]);
        sum += GRID_SIZES[i];
        if (GRID_SIZES[i] == 0) space -= fixed[i];
    }
    if (sum != 0) {
        for (double& share : relative) share /= sum;
    }
    std::vector<int> widths;
    widths.reserve(relative.size());
    for (std::size_t c = 0; c < relative.size(); ++c) {
        if (relative[c] != 0) {
            widths.push_back(std::max(min_width, static_cast<int>(std::trunc(relative[c] * space))));
        } else {
            widths.push_back(fixed[column_index(visible[c])]);
        }
    }
    return widths;
}

std::vector<int> fixed_widths(const std::vector<GridColumn>& visible, const ColumnWidths& fixed) {
    std::vector<int> widths;
    for (std::size_t i : visible_in_table_order(visible)) widths.push_back(fixed[i]);
    return widths;
}

bool take_manual_widths(const std::vector<GridColumn>& visible, const std::vector<int>& widths,
                        ColumnWidths& fixed) {
    bool changed = false;
    const auto indexes = visible_in_table_order(visible);
    for (std::size_t c = 0; c < indexes.size() && c < widths.size(); ++c) {
        if (widths[c] > 10 && widths[c] != fixed[indexes[c]]) {
            fixed[indexes[c]] = widths[c];
            changed = true;
        }
    }
    return changed;
}

ColumnsMenuOutcome columns_menu_outcome(const std::array<bool, GRID_COLUMN_COUNT>& checked,
                                        bool autoresize_checked, int chosen_id) {
    ColumnsMenuOutcome outcome;
    if (std::find(checked.begin(), checked.end(), true) != checked.end()) outcome.gridfields = gridfields_text(checked);
    outcome.run_layout = autoresize_checked;
    outcome.size_to_fit = chosen_id == ID_CUST_SIZETOFIT;
    outcome.autoresize = autoresize_checked && !outcome.size_to_fit;
    return outcome;
}

int last_column_width(int grid_width, const std::vector<int>& other_widths, int min_width) {
    long long width = static_cast<long long>(grid_width) - LAYOUT_MARGIN;
    for (int other : other_widths) width -= other;
    return static_cast<int>(std::max<long long>(min_width, width));
}

}  // namespace pandrel
