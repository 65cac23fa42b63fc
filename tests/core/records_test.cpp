#include "service/core/records.h"

#include <gtest/gtest.h>

namespace tenvik1 {
namespace {

TEST(ItemRecordNames, EveryNameFindsItsOwnSlot) {
    const auto& names = item_field_names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto field = item_field_from_name(names[i]);
        ASSERT_TRUE(field.has_value()) << names[i];
        EXPECT_EQ(static_cast<std::size_t>(*field), i) << names[i];
        EXPECT_EQ(item_field_name(*field), names[i]);
    }
    ASSERT_EQ(ITEM_FIELDS().size(), ITEM_STORED_COUNT);
    EXPECT_EQ(ITEM_FIELDS().front(), "id");
    EXPECT_EQ(ITEM_FIELDS().back(), "reason");
    for (const char* unknown : {"", "i", "ids", "Id", "ebayid ", "notes1", "groupitems"})
        EXPECT_FALSE(item_field_from_name(unknown).has_value()) << unknown;
}

TEST(ItemRecordNames, ByNameAndBySlotAreTheSameField) {
    ItemRecord item;
    item.set("title", "Camera");
    EXPECT_EQ(item.get(ItemField::title), "Camera");
    item.set(ItemField::notes0, "short");
    EXPECT_EQ(item.get("notes0"), "short");
    EXPECT_TRUE(item.extra().empty());
}

TEST(ItemRecordNames, UnknownNamesAreKeptAside) {
    ItemRecord item;
    EXPECT_EQ(item.get("color"), "");
    item.set("color", "red");
    item.set("size", "L");
    item.set("color", "blue");
    EXPECT_EQ(item.get("color"), "blue");
    ASSERT_EQ(item.extra().size(), 2u);
    EXPECT_EQ(item.extra()[0].first, "color");
    EXPECT_EQ(item.extra()[1].second, "L");
}

TEST(GroupRecordNames, FiveFieldsAndNothingElse) {
    GroupRecord group;
    for (const auto& name : GROUP_FIELDS()) group.set(name, name + "!");
    EXPECT_EQ(group.get(GroupField::groupid), "groupid!");
    EXPECT_EQ(group.get(GroupField::groupnotes), "groupnotes!");
    group.set("totalitems", "9");
    EXPECT_EQ(group.get("totalitems"), "");
    EXPECT_FALSE(group.changed.has_value());
}

}  // namespace
}  // namespace tenvik1
