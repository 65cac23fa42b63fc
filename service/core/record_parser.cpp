#include "record_parser.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstring>
#include <memory>
#include <vector>

#include "core_tables.h"
#include "parse_buffer.h"
#include "password.h"
#include "text_format.h"

namespace tenvik1 {
namespace {

using fast_read::copy_text;
using fast_read::FieldGuess;
using fast_read::in_slices;
using fast_read::ParseBuffer;
using fast_read::RecordBlock;

constexpr std::size_t NOTE_CHARS = 40;
constexpr std::string_view ELLIPSIS = "...";

bool blank(std::string_view text) { return trim_view(text).empty(); }

// The canonical form ("-"? digits, no leading zero, at most 18 digits) that
// replies carry, read without the general path.
std::optional<std::int64_t> canonical_whole(std::string_view text) {
    std::size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
    const std::size_t digits = text.size() - i;
    if (digits == 0 || digits > 18 || (text[i] == '0' && (digits > 1 || i == 1))) return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const unsigned d = static_cast<unsigned char>(text[i]) - '0';
        if (d > 9) return std::nullopt;
        value = value * 10 + d;
    }
    return text[0] == '-' ? -value : value;
}

// Whole seconds from the text: a whole number, or a decimal cut toward zero,
// blanks around it and a sign accepted. Clamped to the time limits, however
// many digits it has: an absurd end time is far away or long past, never
// wrapped.
std::optional<std::int64_t> whole_seconds(std::string_view text) {
    if (auto value = canonical_whole(text)) return clamp_time(*value);
    text = trim_view(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    std::size_t end = 0;
    while (end < text.size() && digit(end)) ++end;
    const std::size_t whole_digits = end;
    const std::size_t fraction = end;
    if (end < text.size() && text[end] == '.')
        for (++end; end < text.size() && digit(end); ++end) {}
    if (end != text.size() || (whole_digits == 0 && end - fraction < 2)) return std::nullopt;

    std::int64_t value = 0;
    for (std::size_t i = 0; i < whole_digits; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > TIME_LIMIT) {
            value = TIME_LIMIT;
            break;
        }
    }
    return negative ? -value : value;
}

// Rewrites a field as its whole number within the time limits ("0" when it
// is none); the text is touched only when it is not in that form already.
std::optional<std::int64_t> normalise_whole(std::string& text) {
    if (auto value = canonical_whole(text); value && *value == clamp_time(*value)) return value;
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
    std::size_t line_end = 0;
    while (line_end < text.size() && text[line_end] != '\n' && text[line_end] != '\r') ++line_end;
    if (line_end == text.size()) line_end = std::string_view::npos;
    const std::string_view line = trim_view(text.substr(0, line_end));
    const std::size_t cut = utf8_prefix_length(line, NOTE_CHARS);
    out.assign(trim_view(line.substr(0, cut)));
    // More text than shown, on this line or on later ones.
    if (cut < line.size() || line_end != std::string_view::npos) out.append(ELLIPSIS);
}

struct Labels {
    const LabelIdRows* stages = nullptr;
    const LabelIdRows* payments = nullptr;
};

Labels current_labels() {
    const CoreTables& tables = core_tables();
    const auto buyer = tables.stage_ids.find("buyer");
    return {buyer != tables.stage_ids.end() ? &buyer->second : nullptr, &tables.payment_ids};
}

void derive(ItemRecord& item, const Labels& labels);

void derive_bids(const std::string& bids, std::string& out) {
    std::string_view text = trim_view(bids);
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    text = text.substr(0, digits);
    while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);
    if (text.empty())
        out.assign(1, '0');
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

bool named(const pugi::xml_node& node, std::string_view name) {
    if (node.type() != pugi::node_element) return false;
    const char* own = node.name();
    return std::strncmp(own, name.data(), name.size()) == 0 && own[name.size()] == '\0';
}

std::size_t count_children(const pugi::xml_node& list, std::string_view name) {
    std::size_t n = 0;
    for (pugi::xml_node node = list.first_child(); node; node = node.next_sibling())
        if (named(node, name)) ++n;
    return n;
}

void read_item(const pugi::xml_node& node, ItemRecord& item, FieldGuess& guess, const ParseBuffer& buffer) {
    std::size_t position = 0;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute(), ++position) {
        const char* name = a.name();
        // An attribute the client does not know is kept as it is.
        const std::optional<ItemField> field = guess.field(position, name, buffer);
        if (!field) {
            item.set(std::string_view(name), a.value());
            continue;
        }
        // A repeated attribute replaces the earlier value.
        copy_text(item.ref(*field), a.value(), buffer);
    }
}

ItemTable read_items(const pugi::xml_node& list, const ParseBuffer& buffer) {
    const Labels labels = current_labels();
    std::vector<pugi::xml_node> nodes;
    for (pugi::xml_node node = list.first_child(); node; node = node.next_sibling())
        if (named(node, "item")) nodes.push_back(node);

    // Each record shares the block's ownership, so a record a window keeps
    // holds its block.
    const auto block = std::make_shared<RecordBlock>(nodes.size());
    const auto read_slice = [&](std::size_t begin, std::size_t end) {
        block->make(begin, end);
        FieldGuess guess;
        for (std::size_t i = begin; i < end; ++i) {
            read_item(nodes[i], (*block)[i], guess, buffer);
            derive((*block)[i], labels);
        }
    };
    in_slices(nodes.size(), read_slice);

    ItemTable table;
    table.reserve(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) table.emplace_back(block, &(*block)[i]);
    return table;
}

GroupTable read_groups(const pugi::xml_node& list) {
    GroupTable table;
    table.reserve(count_children(list, "group"));
    for (pugi::xml_node node = list.first_child(); node; node = node.next_sibling()) {
        if (!named(node, "group")) continue;
        auto group = std::make_shared<GroupRecord>();
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
            if (const auto field = group_field_from_name(a.name())) group->set(*field, a.value());
        table.push_back(std::move(group));
    }
    return table;
}

void derive(ItemRecord& item, const Labels& labels) {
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
    // Both times are within the limits, so the difference cannot overflow.
    if (const auto fires = whole_seconds(item.get(F::mytime0));
        has_bid && endtime && fires && *fires > 0 && *fires <= *endtime) {
        char buffer[24];
        lead.assign(buffer, std::to_chars(buffer, buffer + sizeof buffer, *endtime - *fires).ptr);
    }

    set_label(item.ref(F::stage), labels.stages, item.get(F::stageid));
    set_label(item.ref(F::payment), labels.payments, item.get(F::paymentid));
    derive_note(item.get(F::notes), item.ref(F::notes0));
    derive_bids(item.get(F::bids), item.ref(F::bids0));
}

// Documents are UTF-8, whatever their declaration says; one that starts with
// a UTF-16 or UTF-32 byte order mark is converted by pugixml, whose decoder
// drops what is not a character.
bool has_wide_byte_order_mark(std::string_view xml) {
    return xml.starts_with("\xFE\xFF") || xml.starts_with("\xFF\xFE") ||
           xml.starts_with(std::string_view("\0\0\xFE\xFF", 4));
}

// Whether `code` may stand in a document (XML's Char).
bool xml_char(std::uint32_t code) {
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// pugixml writes whatever a character reference names into the text, so
// "&#xD800;" or "&#0;" would put a surrogate or a NUL into a record as surely
// as a raw byte. Such a reference makes the document malformed.
bool character_references_valid(std::string_view xml) {
    for (std::size_t at = xml.find("&#"); at != std::string_view::npos; at = xml.find("&#", at + 2)) {
        std::size_t i = at + 2;
        const bool hex = i < xml.size() && xml[i] == 'x';
        if (hex) ++i;
        std::uint32_t code = 0;
        bool digits = false;
        for (; i < xml.size() && xml[i] != ';'; ++i) {
            const char c = xml[i];
            std::uint32_t digit;
            if (c >= '0' && c <= '9')
                digit = static_cast<std::uint32_t>(c - '0');
            else if (hex && c >= 'a' && c <= 'f')
                digit = static_cast<std::uint32_t>(c - 'a' + 10);
            else if (hex && c >= 'A' && c <= 'F')
                digit = static_cast<std::uint32_t>(c - 'A' + 10);
            else
                return false;
            code = std::min<std::uint32_t>(code * (hex ? 16 : 10) + digit, 0x110000);
            digits = true;
        }
        if (!digits || i == xml.size() || !xml_char(code)) return false;
    }
    return true;
}

}  // namespace

void derive_display_fields(ItemRecord& item) { derive(item, current_labels()); }

ParseResult _parsedata(std::string_view xml, SettingsTable& settings, const ItemTable& items,
                       const GroupTable& groups, SettingsPolicy policy) {
    ParseResult result;
    result.items = items;
    result.groups = groups;

    const bool wide = has_wide_byte_order_mark(xml);
    // No XML text holds a NUL byte, and parsed in place pugixml would take
    // one for the end of the document: "</tenvik\0 junk>" would pass.
    if (!xml.empty() && (wide || (valid_utf8(xml) && character_references_valid(xml) &&
                                  xml.find('\0') == std::string_view::npos))) {
        // Parsed in place in a private copy; the tree points into it.
        const ParseBuffer buffer(xml);
        pugi::xml_document doc;
        const pugi::xml_parse_result parsed = doc.load_buffer_inplace(
            buffer.data(), buffer.size(), pugi::parse_default, wide ? pugi::encoding_auto : pugi::encoding_utf8);
        const pugi::xml_node root = doc.document_element();
        if (parsed && root && named(root, "tenvik")) {
            result.ok = true;
            if (const pugi::xml_node list = root.child("settings"); list && policy == SettingsPolicy::apply)
                apply_settings(list, settings);
            if (const pugi::xml_node list = root.child("items")) result.items = read_items(list, buffer);
            if (const pugi::xml_node list = root.child("groups")) result.groups = read_groups(list);
        }
    }
    result.settings = settings;
    return result;
}

}  // namespace tenvik1
