#include "items/item_command_rules.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "items/item_number.h"
#include "service/core/text_format.h"
#include "service/core/translate.h"

namespace pandrel {

using tenvik1::GroupField;
using tenvik1::ItemField;

AddLookup add_lookup(std::string_view text, const tenvik1::ItemTable& items) {
    AddLookup lookup;
    if (tenvik1::is_digits(text)) {
        lookup.number = std::string(text);
    } else if (auto extracted = extract_item_number(text)) {
        lookup.number = std::move(*extracted);
    } else {
        // Without a number nothing is tracked under the text.
        lookup.number = std::string(text);
        return lookup;
    }
    lookup.already_tracked = std::any_of(items.begin(), items.end(), [&](const tenvik1::ItemPtr& item) {
        return item && item->get(ItemField::ebayid) == lookup.number;
    });
    return lookup;
}

AddReport add_report(bool already_tracked, bool found, std::size_t records_before, std::size_t records_after) {
    if (already_tracked && found) return AddReport::updated;
    if (records_before == records_after) return AddReport::invalid;
    return AddReport::added;
}

tenvik1::ItemPtr added_record(const tenvik1::ItemTable& before, const tenvik1::ItemTable& after) {
    std::unordered_set<std::string_view> known;
    known.reserve(before.size());
    for (const auto& item : before)
        if (item) known.insert(item->get(ItemField::ebayid));
    tenvik1::ItemPtr found;
    for (const auto& item : after) {
        if (!item || known.contains(item->get(ItemField::ebayid))) continue;
        if (found) return nullptr;
        found = item;
    }
    return found;
}

std::optional<int> listed_row(const tenvik1::ItemTable& listed, std::string_view ebayid) {
    for (std::size_t row = 0; row < listed.size(); ++row)
        if (listed[row] && listed[row]->get(ItemField::ebayid) == ebayid) return static_cast<int>(row);
    return std::nullopt;
}

std::vector<std::size_t> item_positions(const tenvik1::ItemTable& items, const std::vector<std::string>& ebayids) {
    const std::unordered_set<std::string_view> wanted(ebayids.begin(), ebayids.end());
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] && wanted.contains(items[i]->get(ItemField::ebayid))) positions.push_back(i);
    return positions;
}

std::string translated_with(const char* format, std::string_view value) {
    std::string text = tenvik1::tr(format);
    if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, value);
    return text;
}

std::string refresh_question(std::size_t rows) {
    // TRANSLATORS: %s is the number of items, 2 or more; "This will take some
    // time..." follows on the next line.
    return translated_with("Refresh %s items in your list?", std::to_string(rows)) + "\n" +
           // TRANSLATORS: second line of the question "Refresh %s items in your list?".
           tenvik1::tr("This will take some time...");
}

std::string refresh_summary(std::size_t count) {
    // Each word in a call of its own, so that both reach the catalogue.
    // TRANSLATORS: the summary "<count> item updated" or "<count> items
    // updated" is put together from three words translated one by one.
    const std::string noun = count == 1 ? tenvik1::tr("item")
                                        // TRANSLATORS: the plural, in "<count> items updated".
                                        : tenvik1::tr("items");
    // TRANSLATORS: last word of "<count> items updated".
    return std::to_string(count) + " " + noun + " " + tenvik1::tr("updated");
}

std::string refresh_step_text(std::string_view ebayid) {
    // TRANSLATORS: followed by an item number and " ..".
    return tenvik1::tr("Refreshing") + " " + std::string(ebayid) + " ..";
}

std::string delete_question(std::size_t rows) {
    const std::string count = std::to_string(rows);
    if (rows == 1) {
        // TRANSLATORS: %s is the number of items, here always 1.
        return translated_with("Delete %s item from your list?", count);
    }
    // TRANSLATORS: %s is the number of items, 2 or more.
    return translated_with("Delete %s items from your list?", count);
}

std::vector<std::string> move_group_choices(const tenvik1::GroupTable& groups) {
    std::vector<std::string> choices;
    choices.reserve(groups.size() + 1);
    for (const auto& group : groups)
        if (group) choices.push_back(group->get(GroupField::groupname));
    choices.emplace_back(" ");
    // std::string compares bytes as unsigned, which for UTF-8 is code point order.
    std::sort(choices.begin(), choices.end());
    return choices;
}

std::vector<std::string> drop_lines(std::string_view text) {
    std::vector<std::string> lines;
    while (true) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::size_t refresh_items(const std::vector<std::string>& numbers, const std::function<bool(std::size_t)>& progress,
                          const std::function<void(const std::string&, bool quick)>& add) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const bool aborted = !progress(i);
        const bool last = i + 1 == numbers.size();
        add(numbers[i], !last && !aborted);
        if (aborted) break;
        ++count;
    }
    return count;
}

}  // namespace pandrel
