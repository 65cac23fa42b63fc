#include "records.h"

#include <cstring>

namespace tenvik1 {
namespace {

constexpr std::array<std::string_view, ITEM_FIELD_COUNT> NAMES = {
    "id", "ebayid", "title", "seller", "sellerfb", "currentbid", "currency", "bids", "qnty",
    "timeleft", "endtime", "endtimeleft", "stageid", "paymentid", "schedule", "mybid0",
    "myqnty0", "myqntyX", "mytime0", "mybid", "myqnty", "mytime", "mycurrency", "bidderid",
    "won", "groupid", "groupname", "buyitnow", "ship", "notes", "reason",
    "currencybin", "currencyship", "ship1", "mytimeleft", "stage", "payment", "notes0", "bids0",
};

// Name-to-slot lookup: a perfect hash into a 256-entry table, so the parser
// pays a few loads, one multiply and one compare per attribute. The key mixes
// the length with the first, middle and last characters, which already tell
// the 39 names apart; the multiplier is found at compile time.
constexpr std::size_t HASH_SIZE = 256;
constexpr std::uint8_t NO_SLOT = 0xFF;

constexpr std::uint32_t hash_name(std::string_view name, std::uint32_t multiplier) {
    if (name.empty()) return 0;
    const std::uint32_t key = static_cast<unsigned char>(name.front()) |
                              static_cast<std::uint32_t>(static_cast<unsigned char>(name[name.size() / 2])) << 8 |
                              static_cast<std::uint32_t>(static_cast<unsigned char>(name.back())) << 16 |
                              static_cast<std::uint32_t>(name.size()) << 24;
    return (key * multiplier) >> 24;
}

struct SlotTable {
    bool found = false;
    std::uint32_t multiplier = 0;
    std::array<std::uint8_t, HASH_SIZE> slot{};
};

constexpr SlotTable build_slot_table() {
    for (std::uint32_t m = 0x9E3779B1u; m < 0x9E3779B1u + 200000; m += 2) {
        SlotTable t;
        t.multiplier = m;
        for (auto& s : t.slot) s = NO_SLOT;
        bool clash = false;
        for (std::size_t i = 0; i < NAMES.size() && !clash; ++i) {
            auto& s = t.slot[hash_name(NAMES[i], m)];
            if (s != NO_SLOT) clash = true;
            s = static_cast<std::uint8_t>(i);
        }
        if (!clash) {
            t.found = true;
            return t;
        }
    }
    return {};
}

constexpr SlotTable SLOTS = build_slot_table();
static_assert(SLOTS.found, "no perfect hash for the item field names");

const std::string& empty_text() {
    static const std::string empty;
    return empty;
}

}  // namespace

const std::array<std::string_view, ITEM_FIELD_COUNT>& item_field_names() { return NAMES; }

const std::vector<std::string>& ITEM_FIELDS() {
    static const std::vector<std::string> fields(NAMES.begin(), NAMES.begin() + ITEM_STORED_COUNT);
    return fields;
}

std::optional<ItemField> item_field_from_name(std::string_view name) {
    const std::uint8_t s = SLOTS.slot[hash_name(name, SLOTS.multiplier)];
    if (s == NO_SLOT || NAMES[s].size() != name.size()) return std::nullopt;
    // Names are a few bytes; a plain loop beats a call to memcmp here.
    const char* known = NAMES[s].data();
    for (std::size_t i = 0; i < name.size(); ++i)
        if (known[i] != name[i]) return std::nullopt;
    return static_cast<ItemField>(s);
}

std::optional<ItemField> item_field_from_name(const char* name) {
    return item_field_from_name(std::string_view(name));
}

const std::string& ItemRecord::get(std::string_view name) const {
    if (const auto f = item_field_from_name(name)) return get(*f);
    for (const auto& [key, value] : extra_)
        if (key == name) return value;
    return empty_text();
}

void ItemRecord::set(std::string_view name, std::string value) {
    if (const auto f = item_field_from_name(name)) {
        set(*f, std::move(value));
        return;
    }
    for (auto& [key, old] : extra_) {
        if (key == name) {
            old = std::move(value);
            return;
        }
    }
    extra_.emplace_back(std::string(name), std::move(value));
}

const std::vector<std::string>& GROUP_FIELDS() {
    static const std::vector<std::string> fields = {"groupid", "groupname", "grouptowin", "groupitems",
                                                    "groupnotes"};
    return fields;
}

std::optional<GroupField> group_field_from_name(std::string_view name) {
    const auto& fields = GROUP_FIELDS();
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i] == name) return static_cast<GroupField>(i);
    return std::nullopt;
}

const std::string& GroupRecord::get(std::string_view name) const {
    if (const auto f = group_field_from_name(name)) return get(*f);
    return empty_text();
}

void GroupRecord::set(std::string_view name, std::string value) {
    if (const auto f = group_field_from_name(name)) set(*f, std::move(value));
}

}  // namespace tenvik1
