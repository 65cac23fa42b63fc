#include "record_parser.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

#include "core_tables.h"
#include "password.h"
#include "text_format.h"

namespace tenvik1 {
namespace {

constexpr std::size_t NOTE_CHARS = 40;
constexpr std::string_view ELLIPSIS = "...";

bool blank(std::string_view text) { return trim_view(text).empty(); }

// Whole seconds from the text: a whole number, or a decimal cut toward zero.
std::optional<std::int64_t> whole_seconds(std::string_view text) {
    if (auto value = parse_whole(text)) return value;
    if (auto value = parse_decimal(text); value && std::fabs(*value) < 9.0e18)
        return static_cast<std::int64_t>(*value);
    return std::nullopt;
}

// Rewrites a field as its whole number ("0" when it is none); the text is
// touched only when it is not in that form already.
std::optional<std::int64_t> normalise_whole(std::string& text) {
    const auto value = whole_seconds(text);
    char buffer[24];
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, value.value_or(0)).ptr;
    const std::string_view canonical(buffer, static_cast<std::size_t>(end - buffer));
    if (text != canonical) text.assign(canonical);
    return value;
}

const std::string* label_of(const LabelIdRows& rows, const std::string& id) {
    for (const auto& [label, row_id] : rows)
        if (row_id == id) return &label;
    return nullptr;
}

void set_label(std::string& out, const LabelIdRows* rows, const std::string& id) {
    const std::string* label = rows != nullptr ? label_of(*rows, id) : nullptr;
    if (label != nullptr)
        out.assign(*label);
    else
        out.clear();
}

void derive_note(const std::string& notes, std::string& out) {
    const std::string_view text = trim_view(notes);
    const std::size_t line_end = text.find_first_of("\r\n");
    const std::string_view line = trim_view(text.substr(0, line_end));
    const std::size_t cut = utf8_prefix_length(line, NOTE_CHARS);
    out.assign(trim_view(line.substr(0, cut)));
    // More text than shown, on this line or on later ones.
    if (cut < line.size() || line_end != std::string_view::npos) out.append(ELLIPSIS);
}

void derive_bids(const std::string& bids, std::string& out) {
    std::string_view text = trim_view(bids);
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    text = text.substr(0, digits);
    while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);
    if (text.empty())
        out.assign("0");
    else
        out.assign(text);
}

void apply_settings(const pugi::xml_node& list, SettingsTable& settings) {
    for (const pugi::xml_node& node : list.children("setting")) {
        const char* name = node.attribute("name").value();
        if (*name == '\0') continue;
        const char* value = node.attribute("value").value();
        // Only proxy_pass is held in the clear in the table; the account
        // passwords stay in their protected form wherever they are.
        if (std::strcmp(name, "proxy_pass") == 0 && node.attribute("protected").as_bool())
            settings.set(name, mydecrypt(value));
        else
            settings.set(name, value);
    }
}

std::size_t count_children(const pugi::xml_node& list, const char* name) {
    std::size_t n = 0;
    for (pugi::xml_node node = list.first_child(); node; node = node.next_sibling())
        if (node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0) ++n;
    return n;
}

ItemTable read_items(const pugi::xml_node& list) {
    ItemTable table;
    table.reserve(count_children(list, "item"));
    for (pugi::xml_node node = list.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element || std::strcmp(node.name(), "item") != 0) continue;
        auto item = std::make_shared<ItemRecord>();
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
            const std::string_view name(a.name());
            if (const auto field = item_field_from_name(name))
                item->ref(*field).assign(a.value());
            else
                item->set(name, a.value());
        }
        derive_display_fields(*item);
        table.push_back(std::move(item));
    }
    return table;
}

GroupTable read_groups(const pugi::xml_node& list) {
    GroupTable table;
    table.reserve(count_children(list, "group"));
    for (pugi::xml_node node = list.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element || std::strcmp(node.name(), "group") != 0) continue;
        auto group = std::make_shared<GroupRecord>();
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
            if (const auto field = group_field_from_name(a.name())) group->set(*field, a.value());
        table.push_back(std::move(group));
    }
    return table;
}

}  // namespace

std::size_t utf8_prefix_length(std::string_view text, std::size_t max_chars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A character starts at every byte that is not a continuation byte.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (chars == max_chars) return i;
            ++chars;
        }
    }
    return text.size();
}

void derive_display_fields(ItemRecord& item) {
    using F = ItemField;
    const auto endtime = normalise_whole(item.ref(F::endtime));
    item.endtime_value = endtime.value_or(0);
    item.endtimeleft_value = normalise_whole(item.ref(F::endtimeleft)).value_or(0);

    const std::string& currency = item.get(F::currency);
    if (blank(item.get(F::buyitnow)))
        item.ref(F::currencybin).clear();
    else
        item.ref(F::currencybin).assign(currency);
    if (blank(item.get(F::ship)))
        item.ref(F::currencyship).clear();
    else
        item.ref(F::currencyship).assign(currency);
    item.ref(F::ship1).assign(item.get(F::ship));

    // Seconds before the end at which the snipe fires.
    std::string& lead = item.ref(F::mytimeleft);
    lead.clear();
    const bool has_bid = !blank(item.get(F::mybid)) || !blank(item.get(F::mybid0));
    if (const auto fires = whole_seconds(item.get(F::mytime0)); has_bid && endtime && fires && *fires > 0) {
        const std::int64_t seconds = *endtime - *fires;
        if (seconds >= 0) lead = to_text(seconds);
    }

    const CoreTables& tables = core_tables();
    const auto buyer = tables.stage_ids.find("buyer");
    set_label(item.ref(F::stage), buyer != tables.stage_ids.end() ? &buyer->second : nullptr, item.get(F::stageid));
    set_label(item.ref(F::payment), &tables.payment_ids, item.get(F::paymentid));

    derive_note(item.get(F::notes), item.ref(F::notes0));
    derive_bids(item.get(F::bids), item.ref(F::bids0));
}

ParseResult _parsedata(std::string_view xml, SettingsTable& settings, const ItemTable& items,
                       const GroupTable& groups, SettingsPolicy policy) {
    ParseResult result;
    result.items = items;
    result.groups = groups;

    if (!xml.empty()) {
        // Parsed in place in a private copy; the tree points into it.
        std::unique_ptr<char[]> buffer(new char[xml.size()]);
        std::memcpy(buffer.get(), xml.data(), xml.size());
        pugi::xml_document doc;
        const pugi::xml_parse_result parsed =
            doc.load_buffer_inplace(buffer.get(), xml.size(), pugi::parse_default, pugi::encoding_auto);
        const pugi::xml_node root = doc.document_element();
        if (parsed && root) {
            result.ok = true;
            if (const pugi::xml_node list = root.child("settings"); list && policy == SettingsPolicy::apply)
                apply_settings(list, settings);
            if (const pugi::xml_node list = root.child("items")) result.items = read_items(list);
            if (const pugi::xml_node list = root.child("groups")) result.groups = read_groups(list);
        }
    }
    result.settings = settings;
    return result;
}

}  // namespace tenvik1
