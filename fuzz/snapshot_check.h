#pragma once
// The snapshot round trip both record targets check: tables saved with
// write_snapshot and opened with read_snapshot come back as they were, but
// for what the document cannot carry (attributes that are no stored field;
// control characters, U+FFFE, U+FFFF and bytes that are no UTF-8, which
// become U+FFFD), and saving what was opened writes the same bytes again.

#include <utf8.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "exchange/snapshot.h"
#include "fuzz/fuzz_support.h"
#include "service/core/records.h"

namespace fuzz {

// A value as a snapshot carries it. Written for speed under the sanitizers:
// a 20 MB title goes through it twice.
inline std::string snapshot_carried(std::string_view value) {
    std::string valid;
    if (!utf8::is_valid(value.begin(), value.end())) {
        utf8::replace_invalid(value.begin(), value.end(), std::back_inserter(valid), 0xFFFD);
        value = valid;
    }
    constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(value.size());
    std::size_t kept = 0;  // start of the bytes not yet copied
    const char* const text = value.data();
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t replaced = 0;
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            replaced = 1;
        else if (c == 0xEF && i + 2 < value.size() && text[i + 1] == '\xBF' &&
                 (text[i + 2] == '\xBE' || text[i + 2] == '\xBF'))
            replaced = 3;  // U+FFFE, U+FFFF
        if (replaced == 0) continue;
        out.append(text + kept, i - kept);
        out += REPLACEMENT;
        i += replaced - 1;
        kept = i + 1;
    }
    out.append(text + kept, value.size() - kept);
    return out;
}

inline std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void check_snapshot_round_trip(const tenvik1::ItemTable& items, const tenvik1::GroupTable& groups,
                                      const std::filesystem::path& path) {
    std::string error;
    FUZZ_CHECK(pandrel::write_snapshot(path, items, groups, &error), "snapshot save failed: %s", error.c_str());
    const std::string saved = file_bytes(path);
    const auto opened = pandrel::read_snapshot(path, &error);
    FUZZ_CHECK(opened, "a saved snapshot does not open: %s", error.c_str());
    FUZZ_CHECK(opened->items.size() == items.size() && opened->groups.size() == groups.size(),
               "%zu items and %zu groups saved, %zu and %zu opened", items.size(), groups.size(),
               opened->items.size(), opened->groups.size());

    for (std::size_t i = 0; i < items.size(); ++i) {
        const tenvik1::ItemRecord& before = *items[i];
        const tenvik1::ItemRecord& after = *opened->items[i];
        bool whole = true;
        for (std::size_t k = 0; k < tenvik1::ITEM_STORED_COUNT; ++k) {
            const auto field = static_cast<tenvik1::ItemField>(k);
            const std::string expected = snapshot_carried(before.get(field));
            whole = whole && expected == before.get(field);
            FUZZ_CHECK(after.get(field) == expected, "item %zu field %s: \"%s\" opened as \"%s\"", i,
                       std::string(tenvik1::item_field_name(field)).c_str(), shown(before.get(field)).c_str(),
                       shown(after.get(field)).c_str());
        }
        FUZZ_CHECK(after.extra().empty(), "item %zu opened with attributes that are no field", i);
        FUZZ_CHECK(after.endtime_value == before.endtime_value && after.endtimeleft_value == before.endtimeleft_value,
                   "item %zu: end times %lld/%lld opened as %lld/%lld", i, static_cast<long long>(before.endtime_value),
                   static_cast<long long>(before.endtimeleft_value), static_cast<long long>(after.endtime_value),
                   static_cast<long long>(after.endtimeleft_value));
        // Fields worked out from the stored ones follow them; unchanged
        // stored fields give unchanged display fields.
        for (std::size_t k = tenvik1::ITEM_STORED_COUNT; whole && k < tenvik1::ITEM_FIELD_COUNT; ++k) {
            const auto field = static_cast<tenvik1::ItemField>(k);
            FUZZ_CHECK(after.get(field) == before.get(field), "item %zu field %s: \"%s\" opened as \"%s\"", i,
                       std::string(tenvik1::item_field_name(field)).c_str(), shown(before.get(field)).c_str(),
                       shown(after.get(field)).c_str());
        }
    }
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (std::size_t k = 0; k < tenvik1::GROUP_FIELD_COUNT; ++k) {
            const auto field = static_cast<tenvik1::GroupField>(k);
            FUZZ_CHECK(opened->groups[g]->get(field) == snapshot_carried(groups[g]->get(field)),
                       "group %zu field %zu: \"%s\" opened as \"%s\"", g, k, shown(groups[g]->get(field)).c_str(),
                       shown(opened->groups[g]->get(field)).c_str());
        }
        FUZZ_CHECK(!opened->groups[g]->changed, "group %zu opened with a change mark", g);
    }
    FUZZ_CHECK(pandrel::snapshot_document(opened->items, opened->groups) == saved,
               "what was opened saves as another document");
}

}  // namespace fuzz
