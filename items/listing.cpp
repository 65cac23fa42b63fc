/*
 * Works out what the items grid lists and keeps the time left of its records running. listed_items
 * picks records by group and, when a filter is active, by its match, and the resulting table is
 * what drag_text and the table form of count_down work on. Two lookups translate between group ids
 * and the names shown in the groups list. Apart from count_down, which writes into the shared
 * records, and the filter's alignment, the functions leave their inputs unchanged.
 */
#include "listing.h"

#include <charconv>

#include "service/core/text_format.h"

namespace pandrel {

using tenvik1::GroupField;
using tenvik1::ItemField;

tenvik1::ItemTable listed_items(const tenvik1::ItemTable& items, const std::optional<std::string>& groupid) {
    tenvik1::ItemTable listed;
    listed.reserve(items.size());
    for (const auto& item : items) {
        if (!groupid || item->get(ItemField::groupid) == *groupid) listed.push_back(item);
    }
    return listed;
}

tenvik1::ItemTable listed_items(const tenvik1::ItemTable& items, const std::optional<std::string>& groupid,
                                ItemFilter& filter, std::size_t* group_count) {
    // Without an active filter the group alone decides, so the count equals the size of the list.
    if (!filter.active()) {
        tenvik1::ItemTable listed = listed_items(items, groupid);
        if (group_count) *group_count = listed.size();
        return listed;
    }
    // Aligned to the whole table, not to the group's part, so that picking
    // another group keeps the folded texts.
    filter.align(items);
    tenvik1::ItemTable listed;
    std::size_t in_group = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const tenvik1::ItemPtr& item = items[i];
        if (groupid && item->get(ItemField::groupid) != *groupid) continue;
        // Counted before the filter is asked, so the caller can set the matches against the whole
        // group.
        ++in_group;
        // The index is the position in items, which is what the filter was aligned to, and not the
        // position within the group.
        if (filter.matches_at(i)) listed.push_back(item);
    }
    if (group_count) *group_count = in_group;
    return listed;
}

std::optional<std::string> group_name_to_select(const tenvik1::GroupTable& groups, std::string_view groupid) {
    if (!tenvik1::is_digits(groupid)) return std::nullopt;
    for (const auto& group : groups) {
        if (group->get(GroupField::groupid) == groupid) return group->get(GroupField::groupname);
    }
    return std::nullopt;
}

std::optional<std::string> selected_group_id(const tenvik1::GroupTable& groups, std::optional<int> selection,
                                             std::string_view selected_text) {
    if (!selection || *selection <= 0 || selected_text.empty()) return std::nullopt;
    for (const auto& group : groups) {
        if (group->get(GroupField::groupname) == selected_text) return group->get(GroupField::groupid);
    }
    return std::nullopt;
}

std::vector<int> selected_rows(const std::vector<int>& rows, const std::vector<std::pair<int, int>>& blocks) {
    std::vector<int> all = rows;
    for (const auto& [top, bottom] : blocks) {
        // Both ends belong to the block: (3, 5) adds 3, 4 and 5, and a block whose bottom lies
        // above its top adds nothing.
        for (int row = top; row <= bottom; ++row) all.push_back(row);
    }
    return all;
}

std::string drag_text(const tenvik1::ItemTable& listed, const std::vector<int>& rows) {
    std::string text;
    bool first = true;
    for (int row : rows) {
        if (row < 0 || static_cast<std::size_t>(row) >= listed.size()) continue;
        // A flag instead of a test for empty text, so that a record with an empty number still
        // gets its line: "" and "12" give a line feed and then 12.
        if (!first) text += '\n';
        text += listed[static_cast<std::size_t>(row)]->get(ItemField::ebayid);
        first = false;
    }
    return text;
}

void count_down(tenvik1::ItemRecord& record, std::int64_t now, std::int64_t timediff) {
    // With each term within the time limits the sum cannot overflow; an
    // absurd end or offset shows as long ended or far away.
    using tenvik1::clamp_time;
    // An end of 1000 with an offset of 5 leaves 105 at time 900; a negative result means the item
    // has ended.
    const std::int64_t left = clamp_time(clamp_time(record.endtime_value) + clamp_time(timediff) - clamp_time(now));
    record.endtimeleft_value = left;
    // The longest 64-bit number takes 20 characters with its sign, so to_chars cannot run out of
    // room. It writes no terminating zero, hence the assignment by range below.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, left).ptr;
    record.ref(ItemField::endtimeleft).assign(digits, end);
    tenvik1::timeconvert_into(left, record.ref(ItemField::timeleft));
}

void count_down(const tenvik1::ItemTable& listed, std::int64_t now, std::int64_t timediff) {
    for (const auto& record : listed) count_down(*record, now, timediff);
}

}  // namespace pandrel
