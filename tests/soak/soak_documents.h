#pragma once
// The documents the crash-safe soak writes, built the same way by the writer
// program and by the test that checks what a kill left behind. Small, so
// that hundreds of saves take seconds; the kills are timed by a save's length.

#include <memory>
#include <string>
#include <vector>

#include "exchange/csv_export.h"
#include "service/core/records.h"
#include "service/core/settings_table.h"

namespace pandrel::soak {

// "old" is on disk before the first kill; the writer then alternates "a" and "b".
inline std::string filler(const std::string& version, std::size_t size) {
    std::string text;
    text.reserve(size);
    unsigned state = 2166136261u ^ static_cast<unsigned>(version[0]);
    while (text.size() < size) {
        state = state * 1664525u + 1013904223u;
        text += static_cast<char>('a' + (state >> 24) % 26);
    }
    return text;
}

inline tenvik1::SettingsTable settings_of(const std::string& version) {
    // No defaults: they hold a value drawn afresh each time.
    tenvik1::SettingsTable table;
    table.set("username", "soak-" + version);
    // Kept and written back though no setting of the client; hardly
    // compressible, so that the write is not over at once.
    table.set("soaknote", filler(version, 4 * 1024));
    return table;
}

inline tenvik1::ItemTable items_of(const std::string& version) {
    tenvik1::ItemTable items;
    for (int i = 0; i < 100; ++i) {
        auto item = std::make_shared<tenvik1::ItemRecord>();
        item->set(tenvik1::ItemField::id, std::to_string(i + 1));
        item->set(tenvik1::ItemField::ebayid, std::to_string(110000000000LL + i));
        item->set(tenvik1::ItemField::title, "Item " + std::to_string(i) + " of version " + version);
        item->set(tenvik1::ItemField::notes, filler(version + std::to_string(i), 60));
        item->set(tenvik1::ItemField::endtime, std::to_string(1700000000 + i));
        items.push_back(std::move(item));
    }
    return items;
}

inline tenvik1::GroupTable groups_of(const std::string& version) {
    auto group = std::make_shared<tenvik1::GroupRecord>();
    group->set(tenvik1::GroupField::groupid, "1");
    group->set(tenvik1::GroupField::groupname, "Soak " + version);
    return {group};
}

inline std::vector<ExportColumn> csv_columns() {
    return {{GridColumn::ebayid, "ID"}, {GridColumn::title, "Title"}, {GridColumn::notes, "Note"}};
}

}  // namespace pandrel::soak
