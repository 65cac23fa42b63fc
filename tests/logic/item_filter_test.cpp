// The search box's filter: the folding of letters, the fields it looks at,
// its kept texts, and the listing by group and filter.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "items/item_filter.h"
#include "items/listing.h"
#include "logic_fixture.h"

namespace pandrel {
namespace {

using tenvik1::ItemField;
using test::make_item;

struct FoldCase {
    const char* text;
    const char* folded;
};

TEST(ItemFilterFold, CaseAccentsAndOtherScripts) {
    const FoldCase cases[] = {
        {"Leica M6 TTL", "leica m6 ttl"},
        {"Über Größe", "uber grosse"},
        {"ÇÀÉÎÕÜÝ çàéîõüýÿ", "caeiouy caeiouyy"},
        {"Ærø Øl Łódź Đakovo Œuvre Þór ĳs", "aero ol lodz dakovo oeuvre thor ijs"},
        {"Ș ț Ă â Ğ ı", "s t a a g i"},
        {"Đà Nẵng", "da nang"},
        {"ẞ", "ss"},
        {"Cafe\xCC\x81 cre\xCC\x80me", "cafe creme"},  // accents as combining marks
        {"ΆΛΦΑ άλφα ΟΔΟΣ οδός ΪΫ", "αλφα αλφα οδοσ οδοσ ιυ"},
        {"КВАРЦ Кварц Ёлка ёлка ЇЖАК", "кварц кварц елка елка їжак"},
        {"カメラ 50mm", "カメラ 50mm"},
        {"tab\there\r\nline\x7F", "tab here  line "},
        {"a\xC2\xA0" "b", "a b"},  // a no-break space is a blank
        {"\xFF\xFE" "AB \xC3", "\xFF\xFE" "ab \xC3"},  // not UTF-8: the bytes stay, the rest is folded
        {"\xED\xA0\x80x", "\xED\xA0\x80x"},              // an encoded surrogate is no character
        {"", ""},
    };
    for (const FoldCase& c : cases) EXPECT_EQ(fold_for_search(c.text), c.folded) << c.text;
}

struct MatchCase {
    ItemField field;
    const char* value;
    const char* typed;
    bool matches;
};

TEST(ItemFilterMatch, EachSearchedFieldAndNoOther) {
    const MatchCase cases[] = {
        {ItemField::ebayid, "110012345678", "2345", true},
        {ItemField::title, "Vintage Nikon F3 body", "nikon f3", true},
        {ItemField::title, "Vintage Nikon F3 body", "NIKON", true},
        {ItemField::title, "Objektiv für Canon", "FUR CANON", true},
        {ItemField::title, "objektiv fur canon", "Für", true},
        {ItemField::title, "Vintage Nikon F3 body", "f4", false},
        {ItemField::seller, "kamera_händler", "handler", true},
        {ItemField::groupname, "Records & Radios", "radio", true},
        {ItemField::notes, "ask about\nthe battery", "about the", true},
        {ItemField::notes, "ask about the battery", "battery!", false},
        // What other columns show is not searched.
        {ItemField::sellerfb, "4242", "4242", false},
        {ItemField::currentbid, "12.50", "12.5", false},
        {ItemField::currency, "US $", "us", false},
        {ItemField::mybid, "99.00", "99", false},
        {ItemField::notes0, "shown note…", "shown", false},
        {ItemField::stage, "Paid", "paid", false},
    };
    for (const MatchCase& c : cases) {
        ItemFilter filter;
        filter.set_text(c.typed);
        const tenvik1::ItemPtr item = make_item({{c.field, c.value}});
        EXPECT_EQ(filter.matches(*item), c.matches)
            << tenvik1::item_field_name(c.field) << " \"" << c.value << "\" typed \"" << c.typed << "\"";
    }
}

TEST(ItemFilterMatch, NeverAcrossTwoFields) {
    const tenvik1::ItemPtr item = make_item({{ItemField::ebayid, "123"}, {ItemField::title, "abc"},
                                             {ItemField::seller, "def"}, {ItemField::groupname, "ghi"},
                                             {ItemField::notes, "jkl"}});
    for (const char* typed : {"3a", "3 a", "cd", "c d", "c\x1f" "d", "fg", "ij"}) {
        ItemFilter filter;
        filter.set_text(typed);
        EXPECT_FALSE(filter.matches(*item)) << typed;
    }
    ItemFilter filter;
    filter.set_text("jkl");
    EXPECT_TRUE(filter.matches(*item));
}

TEST(ItemFilterText, WhatCountsAsAChange) {
    ItemFilter filter;
    EXPECT_FALSE(filter.active());
    EXPECT_FALSE(filter.set_text(""));
    EXPECT_TRUE(filter.set_text("Leica"));
    EXPECT_TRUE(filter.active());
    EXPECT_EQ(filter.text(), "Leica");
    // The same search in another case or with accents changes nothing.
    EXPECT_FALSE(filter.set_text("LEICA"));
    EXPECT_FALSE(filter.set_text("Léica"));
    EXPECT_EQ(filter.text(), "Léica");
    EXPECT_TRUE(filter.set_text("Leic"));
    EXPECT_TRUE(filter.set_text(""));
    EXPECT_FALSE(filter.active());

    // Without a text every record is kept, also one with empty fields.
    tenvik1::ItemTable listed = {make_item({}), make_item({{ItemField::title, "x"}})};
    const tenvik1::ItemTable before = listed;
    filter.narrow(listed);
    EXPECT_EQ(listed, before);
}

TEST(ItemFilterText, BlanksAreSearchedAsTyped) {
    const tenvik1::ItemPtr item = make_item({{ItemField::title, "Leica M6"}});
    ItemFilter filter;
    filter.set_text(" ");
    EXPECT_TRUE(filter.active());
    EXPECT_TRUE(filter.matches(*item));
    filter.set_text("leica  m6");
    EXPECT_FALSE(filter.matches(*item));
}

// The numbers of the records that narrow keeps.
std::vector<std::string> kept_numbers(ItemFilter& filter, tenvik1::ItemTable listed) {
    filter.narrow(listed);
    std::vector<std::string> numbers;
    for (const auto& item : listed) numbers.push_back(item->get(ItemField::ebayid));
    return numbers;
}

TEST(ItemFilterIndex, KeptTextsFollowTheRecords) {
    const tenvik1::ItemTable items = {
        make_item({{ItemField::ebayid, "1"}, {ItemField::title, "Leica M6"}}),
        make_item({{ItemField::ebayid, "2"}, {ItemField::title, "Nikon F3"}}),
        make_item({{ItemField::ebayid, "3"}, {ItemField::title, "Leica R4"}}),
    };
    ItemFilter filter;
    filter.set_text("leica");
    EXPECT_EQ(kept_numbers(filter, items), (std::vector<std::string>{"1", "3"}));
    // Another order: each text stays with its record.
    EXPECT_EQ(kept_numbers(filter, {items[2], items[1], items[0]}), (std::vector<std::string>{"3", "1"}));
    EXPECT_EQ(kept_numbers(filter, {items[1], items[2]}), (std::vector<std::string>{"3"}));
    EXPECT_EQ(filter.kept_records(), 2u);

    // A field edited in place to another length is read again.
    items[1]->set(ItemField::title, "Leica copy of a Nikon");
    EXPECT_EQ(kept_numbers(filter, items), (std::vector<std::string>{"1", "2", "3"}));
    items[0]->set(ItemField::notes, "sold");
    filter.set_text("SOLD");
    EXPECT_EQ(kept_numbers(filter, items), (std::vector<std::string>{"1"}));
}

// A record that another table owns is another record, even at the same
// address with fields of the same lengths (a table replaced by a refresh
// may reuse the memory of the one before).
TEST(ItemFilterIndex, ANewRecordAtAnOldAddressIsReadAgain) {
    const tenvik1::ItemPtr old_item = make_item({{ItemField::ebayid, "1"}, {ItemField::title, "Leica M6"}});
    ItemFilter filter;
    filter.set_text("leica");
    EXPECT_EQ(kept_numbers(filter, {old_item}), (std::vector<std::string>{"1"}));
    old_item->set(ItemField::title, "Nikon F3");
    const tenvik1::ItemPtr new_item(std::make_shared<int>(0), old_item.get());
    EXPECT_TRUE(kept_numbers(filter, {new_item}).empty());
    filter.set_text("nikon");
    EXPECT_EQ(kept_numbers(filter, {new_item}), (std::vector<std::string>{"1"}));
}

TEST(ItemFilterIndex, TextsOfReplacedTablesAreDropped) {
    ItemFilter filter;
    filter.set_text("7");
    for (int round = 0; round < 3; ++round) {
        // A refresh replaces every record of the table.
        tenvik1::ItemTable items;
        for (int i = 0; i < 1000; ++i) items.push_back(make_item({{ItemField::ebayid, std::to_string(i)}}));
        tenvik1::ItemTable listed = items;
        filter.narrow(listed);
        EXPECT_EQ(listed.size(), 271u);  // the numbers 0 to 999 with a 7 in them
        EXPECT_EQ(filter.kept_records(), items.size()) << round;
    }
}

TEST(ItemFilterListing, NarrowsTheGroupsListing) {
    const tenvik1::ItemTable items = {
        make_item({{ItemField::ebayid, "1"}, {ItemField::groupid, "3"}, {ItemField::title, "Leica M6"}}),
        make_item({{ItemField::ebayid, "2"}, {ItemField::groupid, "4"}, {ItemField::title, "Leica R4"}}),
        make_item({{ItemField::ebayid, "3"}, {ItemField::groupid, "3"}, {ItemField::title, "Nikon F3"}}),
        make_item({{ItemField::ebayid, "4"}, {ItemField::groupid, "3"}, {ItemField::notes, "like the leica"}}),
    };
    ItemFilter filter;
    filter.set_text("LEICA");
    std::size_t group_count = 0;
    // Aligned to the whole table: another group keeps the folded texts.
    EXPECT_EQ(listed_items(items, "3", filter, &group_count), (tenvik1::ItemTable{items[0], items[3]}));
    EXPECT_EQ(group_count, 3u);
    EXPECT_EQ(listed_items(items, std::nullopt, filter, &group_count),
              (tenvik1::ItemTable{items[0], items[1], items[3]}));
    EXPECT_EQ(group_count, 4u);
    EXPECT_EQ(filter.kept_records(), 4u);
    filter.set_text("canon");
    EXPECT_TRUE(listed_items(items, std::nullopt, filter, &group_count).empty());
    EXPECT_EQ(group_count, 4u);
    filter.set_text("");
    EXPECT_EQ(listed_items(items, "3", filter, &group_count), (tenvik1::ItemTable{items[0], items[2], items[3]}));
    EXPECT_EQ(group_count, 3u);
}

}  // namespace
}  // namespace pandrel
