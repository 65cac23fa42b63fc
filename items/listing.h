#pragma once
// Which records the items grid lists, which group it stands for, the rows a
// selection covers, the text a row drag offers, and the countdown of the
// listed records.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "items/item_filter.h"
#include "service/core/records.h"

namespace pandrel {

// The records of `items` whose `groupid` equals `groupid` (all of them for no
// group), in table order; the same record objects, not copies.
tenvik1::ItemTable listed_items(const tenvik1::ItemTable& items, const std::optional<std::string>& groupid);
// The same, narrowed by the search box's filter; `group_count` gets how many
// the group alone lists.
tenvik1::ItemTable listed_items(const tenvik1::ItemTable& items, const std::optional<std::string>& groupid,
                                ItemFilter& filter, std::size_t* group_count = nullptr);

// The group name the groups list should select after listing `groupid`: that
// of the first group with this id, when the id is all digits.
std::optional<std::string> group_name_to_select(const tenvik1::GroupTable& groups, std::string_view groupid);

// The group id of the groups list's selection: none for no selection, the
// first entry (all groups) or an empty text, else the id of the first group
// bearing the selected name, none when no group does.
std::optional<std::string> selected_group_id(const tenvik1::GroupTable& groups, std::optional<int> selection,
                                             std::string_view selected_text);

// Fully selected rows, then every row of each selected block (top, bottom),
// unsorted and with repeats.
std::vector<int> selected_rows(const std::vector<int>& rows, const std::vector<std::pair<int, int>>& blocks);

// The eBay numbers of the listed records at `rows`, joined by line feeds;
// rows outside the list are passed over.
std::string drag_text(const tenvik1::ItemTable& listed, const std::vector<int>& rows);

// One countdown step for a record: `endtimeleft` (text and whole-number view)
// becomes endtime + timediff - now, `timeleft` its time-left text. Each term
// and the result are clamped to the time limits (tenvik1::TIME_LIMIT), so no
// value wraps. Reuses the records' buffers.
void count_down(tenvik1::ItemRecord& record, std::int64_t now, std::int64_t timediff);
void count_down(const tenvik1::ItemTable& listed, std::int64_t now, std::int64_t timediff);

}  // namespace pandrel
