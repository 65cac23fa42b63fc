// Listed records, the groups list's group, selected rows, the row drag and
// the countdown.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "items/listing.h"
#include "logic_fixture.h"

namespace pandrel {
namespace {

using test::make_group;
using tenvik1::ItemField;
using test::make_item;

TEST(Listing, GroupFilterListsTheSameRecords) {
    const tenvik1::ItemTable items = {
        make_item({{ItemField::ebayid, "1"}, {ItemField::groupid, "3"}}),
        make_item({{ItemField::ebayid, "2"}, {ItemField::groupid, ""}}),
        make_item({{ItemField::ebayid, "3"}, {ItemField::groupid, "3"}}),
    };
    EXPECT_EQ(listed_items(items, std::nullopt), items);
    EXPECT_EQ(listed_items(items, "3"), (tenvik1::ItemTable{items[0], items[2]}));
    EXPECT_EQ(listed_items(items, ""), (tenvik1::ItemTable{items[1]}));
    EXPECT_TRUE(listed_items(items, "7").empty());
}

TEST(Listing, GroupsListSelection) {
    const tenvik1::GroupTable groups = {make_group("3", "Cameras"), make_group("5", "Lenses"),
                                        make_group("6", "Cameras")};
    EXPECT_EQ(group_name_to_select(groups, "5"), "Lenses");
    EXPECT_EQ(group_name_to_select(groups, "9"), std::nullopt);
    EXPECT_EQ(group_name_to_select(groups, ""), std::nullopt);
    EXPECT_EQ(group_name_to_select(groups, "-5"), std::nullopt);

    EXPECT_EQ(selected_group_id(groups, 2, "Cameras"), "3");  // the first group of that name
    EXPECT_EQ(selected_group_id(groups, 1, "Lenses"), "5");
    EXPECT_EQ(selected_group_id(groups, 0, " All groups "), std::nullopt);
    // Position 0 is the all-groups entry whatever its text, also when a group bears it.
    EXPECT_EQ(selected_group_id(groups, 0, "Lenses"), std::nullopt);
    EXPECT_EQ(selected_group_id(groups, std::nullopt, "Lenses"), std::nullopt);
    EXPECT_EQ(selected_group_id(groups, 1, ""), std::nullopt);
    EXPECT_EQ(selected_group_id(groups, 4, "Gone"), std::nullopt);
}

TEST(Listing, SelectedRowsAndTheirDragText) {
    EXPECT_EQ(selected_rows({4, 1}, {{2, 3}, {1, 1}}), (std::vector<int>{4, 1, 2, 3, 1}));
    EXPECT_EQ(selected_rows({}, {{3, 2}}), std::vector<int>{});

    const tenvik1::ItemTable listed = {make_item({{ItemField::ebayid, "110"}}),
                                       make_item({{ItemField::ebayid, "220"}}),
                                       make_item({{ItemField::ebayid, "330"}})};
    EXPECT_EQ(drag_text(listed, {2, 0, 0}), "330\n110\n110");
    EXPECT_EQ(drag_text(listed, {1}), "220");
    EXPECT_EQ(drag_text(listed, {}), "");
    EXPECT_EQ(drag_text(listed, {-1, 5, 1}), "220");
}

TEST(Listing, CountdownAddsTheClockOffset) {
    auto item = make_item({{ItemField::endtime, "1000000"}, {ItemField::endtimeleft, "99"}});
    count_down(*item, 999000, 0);
    EXPECT_EQ(item->get(ItemField::endtimeleft), "1000");
    EXPECT_EQ(item->endtimeleft_value, 1000);
    EXPECT_EQ(item->get(ItemField::timeleft), "16m 40s");

    // Our clock an hour behind the service's: the end, 1000000 by the
    // service's clock, is 996400 by ours.
    count_down(*item, 996400 - 10, -3600);
    EXPECT_EQ(item->get(ItemField::endtimeleft), "10");
    count_down(*item, 1000010, 3600);
    EXPECT_EQ(item->get(ItemField::endtimeleft), "3590");

    count_down(tenvik1::ItemTable{item}, 1000000, 0);
    EXPECT_EQ(item->get(ItemField::endtimeleft), "0");
    EXPECT_EQ(item->get(ItemField::timeleft), "Ended");

    count_down(*item, 1000000 + 86400, -5);
    EXPECT_EQ(item->get(ItemField::endtimeleft), "-86405");
    EXPECT_EQ(item->endtimeleft_value, -86405);
}

// Absurd end times and clock offsets: every term and the result stay within
// 400 years (12622780800 s) of zero, so nothing wraps around.
TEST(Listing, CountdownNeverOverflows) {
    constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t MIN = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t NOW = 1700000000;
    const struct {
        std::int64_t endtime;
        std::int64_t timediff;
        const char* endtimeleft;
        const char* timeleft;
    } cases[] = {
        {MIN, 0, "-12622780800", "Ended"},
        {MAX, 0, "10922780800", "126421d 01h 46m"},
        {std::int64_t{1} << 62, 0, "10922780800", "126421d 01h 46m"},
        {-(std::int64_t{1} << 62), 0, "-12622780800", "Ended"},
        {12622780799, 0, "10922780799", "126421d 01h 46m"},
        {12622780800, 0, "10922780800", "126421d 01h 46m"},
        {12622780801, 0, "10922780800", "126421d 01h 46m"},
        {-12622780800, 0, "-12622780800", "Ended"},
        {-12622780801, 0, "-12622780800", "Ended"},
        {NOW + 3600, MAX, "12622780800", "146097d 00h 00m"},
        {NOW + 3600, MIN, "-12622777200", "Ended"},
        {NOW + 3600, std::int64_t{1} << 62, "12622780800", "146097d 00h 00m"},
        {NOW + 3600, -(std::int64_t{1} << 62), "-12622777200", "Ended"},
        {std::int64_t{1} << 62, -(std::int64_t{1} << 62), "-1700000000", "Ended"},
        {MIN, MAX, "-1700000000", "Ended"},
        {MAX, MIN, "-1700000000", "Ended"},
        {NOW + 100, 3600, "3700", "1h 01m 40s"},
    };
    for (const auto& c : cases) {
        auto item = make_item({});
        item->endtime_value = c.endtime;
        count_down(*item, NOW, c.timediff);
        EXPECT_EQ(item->get(ItemField::endtimeleft), c.endtimeleft) << c.endtime << " " << c.timediff;
        EXPECT_EQ(item->endtimeleft_value, std::stoll(c.endtimeleft)) << c.endtime << " " << c.timediff;
        EXPECT_EQ(item->get(ItemField::timeleft), c.timeleft) << c.endtime << " " << c.timediff;
    }
    // An absurd clock of our own too.
    auto item = make_item({{ItemField::endtime, "1700000000"}});
    count_down(*item, MIN, 0);
    EXPECT_EQ(item->get(ItemField::endtimeleft), "12622780800");
    count_down(*item, MAX, 0);
    EXPECT_EQ(item->get(ItemField::endtimeleft), "-10922780800");
}

}  // namespace
}  // namespace pandrel
