/*
 * Turns the item and group tables into XML text and back. For writing, snapshot_document builds
 * the complete text before write_snapshot starts on the new file, and each attribute value goes
 * through append_attribute_value, which repairs the UTF-8 first and escapes second. For reading,
 * read_snapshot hands the file's text to the parser together with marker tables, and returns the
 * two tables only when the document held both lists. Failures come back as false or an empty
 * optional, with the reason in the caller's error string.
 */
#include "snapshot.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <system_error>

#include <utf8.h>

#include "service/core/record_parser.h"
#include "service/core/settings_store.h"
#include "service/core/settings_table.h"
#include "service/core/text_format.h"
#include "service/core/translate.h"

namespace pandrel {

namespace fs = std::filesystem;
using tenvik1::GroupField;
using tenvik1::ItemField;

namespace {

constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";  // U+FFFD

// The stored fields in ascending order of their names, as they are written.
const std::array<ItemField, tenvik1::ITEM_STORED_COUNT>& item_attribute_order() {
    // Sorted once, on the first call, and then shared by all later ones.
    static const auto order = [] {
        std::array<ItemField, tenvik1::ITEM_STORED_COUNT> fields{};
        // Relies on the stored fields having the enum values 0 to ITEM_STORED_COUNT - 1; a stored
        // field numbered beyond that would be missing from the snapshot.
        for (std::size_t i = 0; i < fields.size(); ++i) fields[i] = static_cast<ItemField>(i);
        std::sort(fields.begin(), fields.end(),
                  [](ItemField a, ItemField b) { return item_field_name(a) < item_field_name(b); });
        return fields;
    }();
    return order;
}

// GROUP_FIELDS sorted by name: groupid, groupitems, groupname, groupnotes, grouptowin.
constexpr std::array<std::pair<std::string_view, GroupField>, tenvik1::GROUP_FIELD_COUNT> GROUP_ATTRIBUTES{{
    {"groupid", GroupField::groupid},
    {"groupitems", GroupField::groupitems},
    {"groupname", GroupField::groupname},
    {"groupnotes", GroupField::groupnotes},
    {"grouptowin", GroupField::grouptowin},
}};

// `value` is well-formed UTF-8 here; surrogates and code points above
// U+10FFFF cannot occur.
void append_valid(std::string& out, std::string_view value) {
    // Unchanged bytes are copied in stretches, not one by one. For a<b the loop reaches '<' at i =
    // 1, flushes "a", writes "&lt;" and sets run to 2; the last flush adds "b".
    std::size_t run = 0;  // start of the bytes not yet copied
    const auto flush = [&](std::size_t end) { out.append(value.data() + run, end - run); };
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        std::string_view written;
        std::size_t skip = 1;
        switch (c) {
            case '&': written = "&amp;"; break;
            case '<': written = "&lt;"; break;
            case '>': written = "&gt;"; break;
            case '"': written = "&quot;"; break;
            case '\n': written = "&#10;"; break;
            case '\r': written = "&#13;"; break;
            case '\t': written = "&#9;"; break;
            default:
                // Line feed, carriage return and tab were taken by the cases above, so what
                // arrives here are the control characters that XML 1.0 forbids even as character
                // references.
                if (c < 0x20) {
                    written = REPLACEMENT;
                } else if (c == 0xEF && i + 2 < value.size() && value[i + 1] == '\xBF' &&
                           (value[i + 2] == '\xBE' || value[i + 2] == '\xBF')) {
                    written = REPLACEMENT;  // U+FFFE, U+FFFF
                    skip = 3;
                } else {
                    // The byte stays in the pending stretch. The bytes of ordinary multi-byte
                    // characters pass this way too, so such a character is never split.
                    continue;
                }
        }
        flush(i);
        out += written;
        // The loop's own ++i makes the last step: with skip 3 at i = 4, i becomes 6 and run 7, and
        // the next pass starts at 7.
        i += skip - 1;
        run = i + 1;
    }
    flush(value.size());
}

void append_line_start(std::string& out, int depth) { out.append(static_cast<std::size_t>(depth), '\t'); }

void append_attribute(std::string& out, std::string_view name, std::string_view value) {
    out += ' ';
    // The name is written unescaped, so it must already be a valid XML name; only the value is
    // escaped.
    out += name;
    out += "=\"";
    append_attribute_value(out, value);
    out += '"';
}

std::string reason(const fs::path& path, const std::string& why) { return path.string() + ": " + why; }

}  // namespace

void append_attribute_value(std::string& out, std::string_view value) {
    if (tenvik1::valid_utf8(value)) {
        append_valid(out, value);
        return;
    }
    std::string repaired;
    // append_valid counts on well-formed input, so the repair has to come before the escaping.
    // Text that is already valid skips this extra copy.
    utf8::replace_invalid(value.begin(), value.end(), std::back_inserter(repaired), 0xFFFD);
    append_valid(out, repaired);
}

std::string snapshot_document(const tenvik1::ItemTable& items, const tenvik1::GroupTable& groups,
                              std::string_view line_end) {
    std::string out;
    // Most of an item's length is its attribute names and a short title.
    out.reserve(256 + items.size() * 640 + groups.size() * 128);
    out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    out += line_end;
    out += "<tenvik>";
    out += line_end;

    const auto& order = item_attribute_order();
    append_line_start(out, 1);
    // This test and the one for the closing tag must agree. A table that holds only null entries
    // is not empty: it gets an opening and a closing tag with nothing between them.
    out += items.empty() ? "<items/>" : "<items>";
    out += line_end;
    for (const tenvik1::ItemPtr& item : items) {
        if (!item) continue;
        append_line_start(out, 2);
        out += "<item";
        for (const ItemField field : order) append_attribute(out, item_field_name(field), item->get(field));
        out += "/>";
        out += line_end;
    }
    if (!items.empty()) {
        append_line_start(out, 1);
        out += "</items>";
        out += line_end;
    }

    append_line_start(out, 1);
    out += groups.empty() ? "<groups/>" : "<groups>";
    out += line_end;
    for (const tenvik1::GroupPtr& group : groups) {
        if (!group) continue;
        append_line_start(out, 2);
        out += "<group";
        for (const auto& [name, field] : GROUP_ATTRIBUTES) append_attribute(out, name, group->get(field));
        out += "/>";
        out += line_end;
    }
    if (!groups.empty()) {
        append_line_start(out, 1);
        out += "</groups>";
        out += line_end;
    }

    out += "</tenvik>";
    out += line_end;
    return out;
}

bool write_snapshot(const fs::path& path, const tenvik1::ItemTable& items, const tenvik1::GroupTable& groups,
                    std::string* error) {
    // What saves killed halfway left beside the file goes with this one.
    tenvik1::remove_leftover_temporaries(path);
    return tenvik1::write_file_atomic(path, snapshot_document(items, groups), error, tenvik1::FileMode::document);
}

std::optional<SnapshotTables> read_snapshot(const fs::path& path, std::string* error) {
    // Callers may pass a null `error`, and on success the string is left as it was.
    const auto fail = [&](const std::string& why) -> std::optional<SnapshotTables> {
        if (error) *error = why;
        return std::nullopt;
    };
    tenvik1::SettingsFileText file = tenvik1::read_settings_file(path);
    switch (file.state) {
        case tenvik1::FileState::missing:
            return fail(reason(path, std::make_error_code(std::errc::no_such_file_or_directory).message()));
        case tenvik1::FileState::damaged:
        case tenvik1::FileState::unreadable:
            // A reason from the file reader is passed on as it stands; only the fallback text gets
            // the path put in front here.
            return fail(file.reason.empty() ? reason(path, tenvik1::tr("unknown error")) : file.reason);
        case tenvik1::FileState::read:
            break;
    }

    // The parser hands back a table the document lacks as it was given, so
    // a table of one marker record tells a missing list from an empty one.
    const tenvik1::ItemTable no_items{std::make_shared<tenvik1::ItemRecord>()};
    const tenvik1::GroupTable no_groups{std::make_shared<tenvik1::GroupRecord>()};
    // Only fills the parser's parameter; no settings are taken from the result.
    tenvik1::SettingsTable untouched;
    tenvik1::ParseResult parsed =
        tenvik1::_parsedata(file.text, untouched, no_items, no_groups, tenvik1::SettingsPolicy::ignore);
    if (!parsed.ok) {
        // TRANSLATORS: why a file could not be opened, after its path and ": ".
        return fail(reason(path, tenvik1::tr("not a snapshot file, or damaged")));
    }
    // Compares the pointers, not the contents, so a list with a single blank record is not
    // mistaken for a missing one. An empty list has size 0 and counts as present; the size test
    // also keeps front() away from an empty table.
    const bool lists = !(parsed.items.size() == 1 && parsed.items.front() == no_items.front()) &&
                       !(parsed.groups.size() == 1 && parsed.groups.front() == no_groups.front());
    if (!lists) {
        // TRANSLATORS: why a file could not be opened, after its path and ": ".
        return fail(reason(path, tenvik1::tr("not a snapshot file: it holds no item and group lists")));
    }
    return SnapshotTables{std::move(parsed.items), std::move(parsed.groups)};
}

}  // namespace pandrel
