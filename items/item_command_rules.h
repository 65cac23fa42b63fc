#pragma once
// The window-free decisions of the item commands: what an add looks for and
// which report it ends with, the texts of the questions and summaries, the
// group choices, the positions a set of numbers covers, the lines of a drop
// and the order of a refresh of several items.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "service/core/records.h"

namespace pandrel {

// What an add looks for once the reply is in.
struct AddLookup {
    bool already_tracked = false;  // some record of the table has the number
    std::string number;            // the extracted number, else the text itself
};
// Digits only: the text is the number. Otherwise the number extracted from
// the text (item=, QQitemZ, all digits), or the text when none is.
AddLookup add_lookup(std::string_view text, const tenvik1::ItemTable& items);

enum class AddReport { updated, invalid, added };
// An item tracked before and found in the list was updated; otherwise an add
// that left the number of records alone was refused as invalid.
AddReport add_report(bool already_tracked, bool found, std::size_t records_before, std::size_t records_after);

// The record of `after` whose number `before` does not have, when there is
// exactly one: the item an add brought in, whatever number the service read.
tenvik1::ItemPtr added_record(const tenvik1::ItemTable& before, const tenvik1::ItemTable& after);

// The row of the first listed record with this number.
std::optional<int> listed_row(const tenvik1::ItemTable& listed, std::string_view ebayid);

// Positions in `items` of every record whose number is one of `ebayids`, in
// table order.
std::vector<std::size_t> item_positions(const tenvik1::ItemTable& items, const std::vector<std::string>& ebayids);

// `format` translated, its "%s" replaced by `value`.
std::string translated_with(const char* format, std::string_view value);
// "Refresh 3 items in your list?\nThis will take some time..."
std::string refresh_question(std::size_t rows);
// "1 item updated", "3 items updated"; each word translated.
std::string refresh_summary(std::size_t count);
// "Refreshing 110000000301 .."
std::string refresh_step_text(std::string_view ebayid);
// The singular question for one row, the plural one for more.
std::string delete_question(std::size_t rows);

// The names of all groups and a blank " ", by character code (blank first).
std::vector<std::string> move_group_choices(const tenvik1::GroupTable& groups);

// The lines of dropped text; a carriage return before a line feed is no part
// of the line.
std::vector<std::string> drop_lines(std::string_view text);

// Refreshes `numbers` in order. `progress(i)` shows step i and says whether
// to go on (false once the user has pressed abort); `add(number, quick)`
// sends one. Every add but the last is quick; the one due after an abort is
// still sent in full, and then the loop stops without counting it. Returns
// how many were counted.
std::size_t refresh_items(const std::vector<std::string>& numbers, const std::function<bool(std::size_t)>& progress,
                          const std::function<void(const std::string&, bool quick)>& add);

}  // namespace pandrel
