#pragma once
// Item and group records: the maps of text fields that every list, window and
// file of the client shares. Fields live in fixed slots so that the hot paths
// (countdown, sort, painting a row) index an array instead of hashing a name;
// lookup by name goes through a small name-to-slot table.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tenvik1 {

// The 31 stored fields (ITEM_FIELDS order, which is also the snapshot's
// attribute order) followed by the 8 display fields the parser derives.
enum class ItemField : std::uint8_t {
    id, ebayid, title, seller, sellerfb, currentbid, currency, bids, qnty,
    timeleft, endtime, endtimeleft, stageid, paymentid, schedule, mybid0,
    myqnty0, myqntyX, mytime0, mybid, myqnty, mytime, mycurrency, bidderid,
    won, groupid, groupname, buyitnow, ship, notes, reason,
    // display fields
    currencybin, currencyship, ship1, mytimeleft, stage, payment, notes0, bids0,
};

inline constexpr std::size_t ITEM_STORED_COUNT = 31;
inline constexpr std::size_t ITEM_FIELD_COUNT = 39;

// Names of all 39 slots, stored fields first.
const std::array<std::string_view, ITEM_FIELD_COUNT>& item_field_names();
// The 31 stored field names in ITEM_FIELDS order.
const std::vector<std::string>& ITEM_FIELDS();
std::optional<ItemField> item_field_from_name(std::string_view name);
std::optional<ItemField> item_field_from_name(const char* name);  // NUL-terminated
inline std::string_view item_field_name(ItemField f) {
    return item_field_names()[static_cast<std::size_t>(f)];
}

class ItemRecord {
public:
    const std::string& get(ItemField f) const { return slots_[idx(f)]; }
    std::string& ref(ItemField f) { return slots_[idx(f)]; }
    void set(ItemField f, std::string value) { slots_[idx(f)] = std::move(value); }

    // Lookup by name. Names that are no field are kept aside (extra()) and
    // read back, so a record read from a file keeps every attribute it had;
    // a name never set reads as empty.
    const std::string& get(std::string_view name) const;
    void set(std::string_view name, std::string value);

    // Whole-number views of endtime and endtimeleft, kept by the parser and
    // the countdown so that neither re-parses text every second.
    std::int64_t endtime_value = 0;
    std::int64_t endtimeleft_value = 0;

    const std::vector<std::pair<std::string, std::string>>& extra() const { return extra_; }

private:
    static std::size_t idx(ItemField f) { return static_cast<std::size_t>(f); }
    std::array<std::string, ITEM_FIELD_COUNT> slots_;
    std::vector<std::pair<std::string, std::string>> extra_;
};

// The parser allocates a reply's records in one block that every ItemPtr of
// that reply co-owns: a record a window keeps stays valid after its table is
// replaced (and keeps its block's other records allocated meanwhile).
using ItemPtr = std::shared_ptr<ItemRecord>;
using ItemTable = std::vector<ItemPtr>;

// GROUP_FIELDS order.
enum class GroupField : std::uint8_t { groupid, groupname, grouptowin, groupitems, groupnotes };
inline constexpr std::size_t GROUP_FIELD_COUNT = 5;
const std::vector<std::string>& GROUP_FIELDS();
std::optional<GroupField> group_field_from_name(std::string_view name);

class GroupRecord {
public:
    const std::string& get(GroupField f) const { return slots_[static_cast<std::size_t>(f)]; }
    void set(GroupField f, std::string value) { slots_[static_cast<std::size_t>(f)] = std::move(value); }
    const std::string& get(std::string_view name) const;
    void set(std::string_view name, std::string value);

    // Change mark of the groups grid: the row index of an edited, unsaved row.
    // Never stored or sent; a parse that replaces the table drops it.
    std::optional<int> changed;

private:
    std::array<std::string, GROUP_FIELD_COUNT> slots_;
};

using GroupPtr = std::shared_ptr<GroupRecord>;
using GroupTable = std::vector<GroupPtr>;

}  // namespace tenvik1
