/*
 * Works out pixel widths for the items grid from the visible columns, the stored widths and the
 * measured floors, and takes widths set by hand back into the stored ones. Both layouts and the
 * manual widths count columns through one helper, so they agree on how many grid columns get a
 * width. No state is kept between calls; only take_manual_widths changes an argument. The rest are
 * small decisions on plain values: where to cut a text, what a menu choice leads to, how wide a
 * last column is.
 */
#include "column_layout.h"

#include <algorithm>
#include <cmath>

namespace pandrel {

namespace {

// Table indexes of the visible columns in table order, each once.
std::vector<std::size_t> visible_in_table_order(const std::vector<GridColumn>& visible) {
    // Going through the flags drops both the order and the repeats of `visible`, so the result is
    // never longer than `visible` and its positions are valid indexes there too.
    const auto shown = shown_columns(visible);
    std::vector<std::size_t> indexes;
    for (std::size_t i = 0; i < GRID_COLUMN_COUNT; ++i) {
        if (shown[i]) indexes.push_back(i);
    }
    return indexes;
}

}  // namespace

std::vector<int> auto_widths(const std::vector<GridColumn>& visible, int grid_width, const ColumnWidths& fixed,
                             int min_width, const ColumnFloors& floors) {
    const auto indexes = visible_in_table_order(visible);
    const std::size_t count = indexes.size();
    std::vector<double> relative;
    double sum = 0;
    double space = grid_width - LAYOUT_MARGIN;
    for (std::size_t i : indexes) {
        relative.push_back(GRID_SIZES[i]);
        sum += GRID_SIZES[i];
        // A relative size of 0 marks a fixed column: it takes its pixels off the space before
        // anything is shared.
        if (GRID_SIZES[i] == 0) space -= std::max(fixed[i], floors[i]);
    }
    const std::vector<double> raw = relative;
    // With only fixed columns visible the sum is 0, and dividing would give NaN shares.
    if (sum != 0) {
        for (double& share : relative) share /= sum;
    }
    // The floor of what grid column c shows.
    auto floor_at = [&](std::size_t c) { return floors[column_index(visible[c])]; };

    // Proportional columns held at their floors leave the rest of the space
    // to the others, in their proportions; each one held makes the others'
    // shares smaller, which can hold another.
    std::vector<bool> held(count, false);
    // For example, 1000 pixels for sizes 1 and 3 give 250 and 750. A floor of 300 on the first
    // holds it there, leaving 700 pixels and a size sum of 3, so the second gets 700.
    bool any_held = false;
    double free_space = space;
    double free_raw = 0;
    auto share_of = [&](std::size_t c) {
        // Without a held column this is the plain share, to the last bit.
        const double share = any_held ? raw[c] * free_space / free_raw : relative[c] * space;
        // Truncating keeps the shares from adding up to more than the space: three equal shares of
        // 1000 are 333 each.
        return static_cast<int>(std::trunc(share));
    };
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t c = 0; c < count; ++c) {
            if (relative[c] == 0 || held[c] || floor_at(c) <= 0 || share_of(c) >= floor_at(c)) continue;
            held[c] = true;
            any_held = true;
            changed = true;
            free_space -= floor_at(c);
            free_raw = 0;
            for (std::size_t other = 0; other < count; ++other)
                if (relative[other] != 0 && !held[other]) free_raw += raw[other];
            // Start over from the first column, since columns already passed now have smaller
            // shares. Each round holds one more column, so the loop ends.
            break;
        }
        // Every proportional column is held; another share_of call would divide by zero.
        if (any_held && free_raw <= 0) break;
    }

    std::vector<int> widths;
    widths.reserve(count);
    for (std::size_t c = 0; c < count; ++c) {
        if (relative[c] != 0) {
            widths.push_back(held[c] ? std::max(min_width, floor_at(c))
                                     : std::max({min_width, floor_at(c), share_of(c)}));
        } else {
            const std::size_t key = column_index(visible[c]);
            widths.push_back(std::max(fixed[key], floors[key]));
        }
    }
    return widths;
}

std::vector<int> fixed_widths(const std::vector<GridColumn>& visible, const ColumnWidths& fixed,
                              const ColumnFloors& floors) {
    std::vector<int> widths;
    for (std::size_t i : visible_in_table_order(visible)) widths.push_back(std::max(fixed[i], floors[i]));
    return widths;
}

bool take_manual_widths(const std::vector<GridColumn>& visible, const std::vector<int>& widths,
                        ColumnWidths& fixed, const ColumnFloors& floors) {
    bool changed = false;
    const auto indexes = visible_in_table_order(visible);
    for (std::size_t c = 0; c < indexes.size() && c < widths.size(); ++c) {
        const std::size_t i = indexes[c];
        // With a stored width of 40 and a floor of 60 the layout shows 60: reading back 60 stores
        // nothing, while 80 is stored.
        const int laid_out = std::max(fixed[i], floors[i]);
        if (widths[c] > 10 && widths[c] != fixed[i] && widths[c] != laid_out) {
            fixed[i] = widths[c];
            changed = true;
        }
    }
    return changed;
}

std::size_t ellipsis_cut(const std::vector<int>& prefix_widths, int ellipsis_width, int room) {
    // An empty text also ends here, before back() could be called on an empty vector.
    if (prefix_widths.empty() || prefix_widths.back() <= room) return prefix_widths.size();
    // Prefix widths only grow: the first that leaves no room for the ellipsis ends the cut.
    const auto past = std::upper_bound(prefix_widths.begin(), prefix_widths.end(), room - ellipsis_width);
    // With prefix widths 5, 10, 15, 20, an ellipsis of 6 and room 18, the limit is 12 and two
    // characters stay. A prefix exactly at the limit is kept; room below the ellipsis width gives
    // 0.
    return static_cast<std::size_t>(past - prefix_widths.begin());
}

ColumnsMenuOutcome columns_menu_outcome(const std::array<bool, GRID_COLUMN_COUNT>& checked,
                                        bool autoresize_checked, int chosen_id) {
    ColumnsMenuOutcome outcome;
    if (std::find(checked.begin(), checked.end(), true) != checked.end()) outcome.gridfields = gridfields_text(checked);
    outcome.run_layout = autoresize_checked;
    outcome.size_to_fit = chosen_id == ID_CUST_SIZETOFIT;
    // Size to fit wins over the check mark here, yet run_layout stays set, so the layout still
    // runs before the columns are fitted.
    outcome.autoresize = autoresize_checked && !outcome.size_to_fit;
    return outcome;
}

int last_column_width(int grid_width, const std::vector<int>& other_widths, int min_width) {
    // Summed in long long so that many wide columns cannot overflow; a negative rest ends up as
    // min_width.
    long long width = static_cast<long long>(grid_width) - LAYOUT_MARGIN;
    for (int other : other_widths) width -= other;
    return static_cast<int>(std::max<long long>(min_width, width));
}

}  // namespace pandrel
