// The snapshot reader on arbitrary file contents, gzip and plain, as File >
// Open File uses it:
// - a file that is refused leaves the program's item and group tables as
//   they were, and says "path: reason";
// - a file is opened exactly when a plain reading finds a `tenvik` document
//   holding both an item list and a group list (for UTF-8 text without
//   character references or NUL bytes, where that reading is the whole
//   rule), with one record for each `item` and `group` element of those
//   lists;
// - what was opened survives a save and open: the saved bytes open as the
//   same tables, and save as the same bytes again.

#include <pugixml.hpp>
#include <utf8.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "exchange/snapshot.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/snapshot_check.h"
#include "service/core/core_tables.h"
#include "service/core/password.h"
#include "service/core/record_parser.h"
#include "service/core/settings_store.h"

namespace {

namespace fs = std::filesystem;
using tenvik1::GroupTable;
using tenvik1::ItemTable;

// What the program holds when the user opens a file.
constexpr const char* PRIOR = R"(<tenvik>
<items>
<item id="1" ebayid="110000000101" title="Prior Camera" endtime="1797843069" mybid="10.00" stageid="1" notes="two&#10;lines"/>
<item id="2" ebayid="110000000102" title="prior lens" endtime="1797843969" currentbid="12.50"/>
</items>
<groups><group groupid="1" groupname="Cameras" grouptowin="1" groupitems="1" groupnotes=""/></groups>
</tenvik>)";

struct Held {
    ItemTable items;
    GroupTable groups;
    // Copies of the records, to tell a record changed in place.
    std::vector<tenvik1::ItemRecord> item_values;
    std::vector<tenvik1::GroupRecord> group_values;
};
Held* held = nullptr;

std::size_t children_named(pugi::xml_node list, const char* name) {
    std::size_t n = 0;
    for (pugi::xml_node child : list.children())
        n += child.type() == pugi::node_element && std::strcmp(child.name(), name) == 0;
    return n;
}

void check_held_unchanged() {
    FUZZ_CHECK(held->items.size() == held->item_values.size() && held->groups.size() == held->group_values.size(),
               "the held tables changed size");
    for (std::size_t i = 0; i < held->items.size(); ++i)
        for (std::size_t k = 0; k < tenvik1::ITEM_FIELD_COUNT; ++k) {
            const auto field = static_cast<tenvik1::ItemField>(k);
            FUZZ_CHECK(held->items[i]->get(field) == held->item_values[i].get(field), "held item %zu changed", i);
        }
    for (std::size_t g = 0; g < held->groups.size(); ++g)
        for (std::size_t k = 0; k < tenvik1::GROUP_FIELD_COUNT; ++k) {
            const auto field = static_cast<tenvik1::GroupField>(k);
            FUZZ_CHECK(held->groups[g]->get(field) == held->group_values[g].get(field), "held group %zu changed", g);
        }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tenvik1::CoreTables tables;
    tables.payment_ids = {{"PayPal", "1"}, {"Transfer", "2"}};
    tables.stage_ids["buyer"] = {{"Watching", "1"}, {"Paid", "2"}};
    tenvik1::set_core_tables(tables);
    tenvik1::set_password_key_for_tests(std::string(tenvik1::PASSWORD_KEY_SIZE, 'k'));
    tenvik1::SettingsTable settings;
    const auto r = tenvik1::_parsedata(PRIOR, settings, {}, {});
    if (!r.ok || r.items.size() != 2 || r.groups.size() != 1) std::abort();
    held = new Held{r.items, r.groups, {}, {}};
    for (const auto& p : r.items) held->item_values.push_back(*p);
    for (const auto& p : r.groups) held->group_values.push_back(*p);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::as_text(data, size);
    const fs::path file = fuzz::scratch_directory() / "opened.xml";
    fuzz::put_file(file, bytes);

    // The open as the main window does it: the tables are replaced only by
    // what was read.
    ItemTable items = held->items;
    GroupTable groups = held->groups;
    std::string error;
    auto opened = pandrel::read_snapshot(file, &error);
    if (opened) {
        items = std::move(opened->items);
        groups = std::move(opened->groups);
    }

    // The text the reader parsed: gzip data inflated, other files as they are.
    const tenvik1::SettingsFileText text = tenvik1::read_settings_file(file);
    if (!opened) {
        FUZZ_CHECK(items == held->items && groups == held->groups, "a refused file replaced a table");
        check_held_unchanged();
        const std::string prefix = file.string() + ": ";
        FUZZ_CHECK(error.size() > prefix.size() && error.starts_with(prefix), "refused with \"%s\"",
                   fuzz::shown(error).c_str());
    } else {
        FUZZ_CHECK(text.state == tenvik1::FileState::read, "opened a file that does not read");
        for (const auto& p : items) FUZZ_CHECK(p && p != held->items[0] && p != held->items[1], "a record not read");
        for (const auto& p : groups) FUZZ_CHECK(p && p != held->groups[0], "a group not read");
    }

    if (text.state == tenvik1::FileState::read) {
        const std::string& xml = text.text;
        pugi::xml_document doc;
        const bool parsed = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
        const pugi::xml_node root = doc.document_element();
        const bool tenvik = parsed && root && std::strcmp(root.name(), "tenvik") == 0;
        const bool lists = tenvik && root.child("items") && root.child("groups");
        const bool wide = xml.starts_with("\xFE\xFF") || xml.starts_with("\xFF\xFE") ||
                          xml.starts_with(std::string_view("\0\0\xFE\xFF", 4));
        // No XML text holds a NUL byte; pugixml's own reading stops at one.
        const bool plain = !wide && utf8::is_valid(xml.begin(), xml.end()) && xml.find("&#") == std::string::npos &&
                           xml.find('\0') == std::string::npos;
        if (opened && !wide) {
            FUZZ_CHECK(lists, "opened a file without both lists (document %d, tenvik %d)", int(parsed), int(tenvik));
            FUZZ_CHECK(children_named(root.child("items"), "item") == items.size() &&
                           children_named(root.child("groups"), "group") == groups.size(),
                       "%zu items and %zu groups opened from %zu and %zu elements", items.size(), groups.size(),
                       children_named(root.child("items"), "item"), children_named(root.child("groups"), "group"));
        }
        if (plain && lists) FUZZ_CHECK(opened, "a snapshot with both lists was refused: %s", error.c_str());
    }

    if (opened) fuzz::check_snapshot_round_trip(items, groups, fuzz::scratch_directory() / "saved.xml");
    return 0;
}
