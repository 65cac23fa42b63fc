#pragma once
// The order of the item table: sorting by a record field, the direction of a
// column click and the column that the header marks.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "items/columns.h"
#include "service/core/records.h"

namespace pandrel {

// The current sort: a record field and a direction. Each start begins with
// Time Left ascending.
struct SortOrder {
    std::string key = "endtimeleft";
    bool ascending = true;
    bool operator==(const SortOrder&) const = default;
};

// `mybid`, `mytime`, `currentbid`, `buyitnow`, `qnty`, `endtimeleft`, `ship`
// and `bids0` compare by number; every other field by text.
bool is_numeric_sort_key(std::string_view key);

// Reorders `items` in place, stably. Numbers come from tenvik1::myfloat
// (`endtimeleft` from its whole-number view); texts are lower-cased and
// compared by character code, a prefix first. With `sortendingsoonest` and
// the key `endtimeleft`, running items (more than 0 seconds left) by
// descending time come before ended ones by ascending time. Descending is
// the exact reverse of the ascending result.
void _dosort(tenvik1::ItemTable& items, std::string_view key, bool ascending, bool sortendingsoonest);
inline void _dosort(tenvik1::ItemTable& items, const SortOrder& order, bool sortendingsoonest) {
    _dosort(items, order.key, order.ascending, sortendingsoonest);
}

// The sort that a click on a column (none: the current sort key) asks for:
// descending only when it repeats the current key while that is ascending.
SortOrder next_sort(std::optional<std::string_view> column_key, const SortOrder& current);

// The grid column whose header carries the sort marker, or none when the
// sorted column is hidden.
std::optional<std::size_t> marked_column(std::string_view sort_key, const std::vector<GridColumn>& visible);

// Appends `text` in lower case to `out`: each code point by its simple
// Unicode lower case (the C library's, under a UTF-8 locale of its own, for
// what the fast table leaves out), the same whatever the user's locale.
// Invalid UTF-8 stays as it is.
void append_lower(std::string_view text, std::string& out);

}  // namespace pandrel
