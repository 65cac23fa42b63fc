#include "items/item_command_rules.h"

#include <gtest/gtest.h>

#include "tests/logic/logic_fixture.h"

namespace {

using pandrel::AddReport;
using pandrel::test::make_group;
using pandrel::test::make_item;
using tenvik1::ItemField;

tenvik1::ItemTable tracked(std::initializer_list<const char*> numbers) {
    tenvik1::ItemTable items;
    for (const char* number : numbers) items.push_back(make_item({{ItemField::ebayid, number}}));
    return items;
}

TEST(AddLookup, FindsTheNumberAndWhetherItIsTracked) {
    const tenvik1::ItemTable items = tracked({"110000000101", "0042"});
    struct Case {
        const char* text;
        const char* number;
        bool tracked;
    };
    const Case cases[] = {
        {"110000000101", "110000000101", true},
        {"0042", "0042", true},  // digits only: taken as they are, zeros kept
        {"110000000999", "110000000999", false},
        {"https://www.ebay.com/itm/?item=110000000101&rd=1", "110000000101", true},
        {"W0QQitemZ110000000101QQcmd", "110000000101", true},
        {"?item=110000000101&previtem=110000000999", "110000000101", true},  // the first marker
        {"QQitemZ110000000999QQitemZ110000000101", "110000000999", false},
        {"https://www.ebay.co.uk/itm/Leica-M6-35mm/110000000101?hash=item19a4f1b2c3:g:abc", "110000000101", true},
        {" 110000000101", "110000000101", true},  // not digits only, so extracted
        {"no digits here", "no digits here", false},
    };
    for (const Case& c : cases) {
        const pandrel::AddLookup lookup = pandrel::add_lookup(c.text, items);
        EXPECT_EQ(lookup.number, c.number) << c.text;
        EXPECT_EQ(lookup.already_tracked, c.tracked) << c.text;
    }
}

TEST(AddReport, UpdatedOnlyForAFoundTrackedItemElseInvalidWhenTheCountStays) {
    struct Case {
        bool tracked, found;
        std::size_t before, after;
        AddReport report;
    };
    const Case cases[] = {
        {true, true, 5, 5, AddReport::updated},
        {true, false, 5, 5, AddReport::invalid},  // tracked but not listed
        {false, false, 5, 5, AddReport::invalid},
        {false, true, 5, 6, AddReport::added},
        {false, false, 5, 6, AddReport::added},
        {true, false, 5, 4, AddReport::added},   // the count changed
    };
    for (const Case& c : cases)
        EXPECT_EQ(pandrel::add_report(c.tracked, c.found, c.before, c.after), c.report)
            << c.tracked << c.found << c.before << c.after;
}

TEST(AddedRecord, IsTheOneNumberNewToTheTable) {
    const tenvik1::ItemTable before = tracked({"1", "2"});
    tenvik1::ItemTable after = before;
    EXPECT_EQ(pandrel::added_record(before, after), nullptr);
    after.push_back(make_item({{ItemField::ebayid, "3"}}));
    ASSERT_NE(pandrel::added_record(before, after), nullptr);
    EXPECT_EQ(pandrel::added_record(before, after)->get(ItemField::ebayid), "3");
    after.push_back(make_item({{ItemField::ebayid, "4"}}));
    EXPECT_EQ(pandrel::added_record(before, after), nullptr) << "two new records name no single item";
}

TEST(ItemPositions, AreInTableOrderAndCoverRepeatedNumbers) {
    const tenvik1::ItemTable items = tracked({"5", "7", "5", "9"});
    EXPECT_EQ(pandrel::item_positions(items, {"9", "5"}), (std::vector<std::size_t>{0, 2, 3}));
    EXPECT_TRUE(pandrel::item_positions(items, {"8", ""}).empty());
}

TEST(ItemCommandTexts, CountsAndWords) {
    EXPECT_EQ(pandrel::refresh_summary(1), "1 item updated");
    EXPECT_EQ(pandrel::refresh_summary(3), "3 items updated");
    EXPECT_EQ(pandrel::refresh_summary(0), "0 items updated");
    EXPECT_EQ(pandrel::refresh_question(3), "Refresh 3 items in your list?\nThis will take some time...");
    EXPECT_EQ(pandrel::refresh_step_text("110000000104"), "Refreshing 110000000104 ..");
    EXPECT_EQ(pandrel::delete_question(1), "Delete 1 item from your list?");
    EXPECT_EQ(pandrel::delete_question(2), "Delete 2 items from your list?");
}

TEST(MoveGroupChoices, SortByCharacterCodeWithTheBlankFirst) {
    const tenvik1::GroupTable groups = {make_group("1", "Watches"), make_group("2", "cameras"),
                                        make_group("3", "Ältere"), make_group("4", "Records & Radios")};
    EXPECT_EQ(pandrel::move_group_choices(groups),
              (std::vector<std::string>{" ", "Records & Radios", "Watches", "cameras", "Ältere"}));
    EXPECT_EQ(pandrel::move_group_choices({}), (std::vector<std::string>{" "}));
}

TEST(DropLines, SplitAtLineFeeds) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(pandrel::drop_lines("110000000101\n110000000102"), (Lines{"110000000101", "110000000102"}));
    EXPECT_EQ(pandrel::drop_lines("110000000101\r\n110000000102\r\n"), (Lines{"110000000101", "110000000102", ""}));
    EXPECT_EQ(pandrel::drop_lines("\n110000000101"), (Lines{"", "110000000101"}));
    EXPECT_EQ(pandrel::drop_lines(""), (Lines{""}));
}

TEST(RefreshItems, AllButTheLastAreQuickAndAnAbortSendsTheNextInFullThenStops) {
    struct Sent {
        std::string number;
        bool quick;
        bool operator==(const Sent&) const = default;
    };
    struct Case {
        std::vector<std::string> numbers;
        std::optional<std::size_t> abort_seen_at;  // the step whose progress reports the abort
        std::vector<Sent> sent;
        std::size_t count;
    };
    const Case cases[] = {
        {{"a", "b", "c"}, std::nullopt, {{"a", true}, {"b", true}, {"c", false}}, 3},
        {{"a", "b", "c"}, 1, {{"a", true}, {"b", false}}, 1},
        {{"a", "b", "c"}, 0, {{"a", false}}, 0},
        {{"a", "b", "c"}, 2, {{"a", true}, {"b", true}, {"c", false}}, 2},
        {{"a"}, std::nullopt, {{"a", false}}, 1},
        {{}, std::nullopt, {}, 0},
    };
    for (const Case& c : cases) {
        std::vector<Sent> sent;
        const std::size_t count = pandrel::refresh_items(
            c.numbers, [&](std::size_t i) { return !c.abort_seen_at || i < *c.abort_seen_at; },
            [&](const std::string& number, bool quick) { sent.push_back({number, quick}); });
        EXPECT_EQ(sent, c.sent) << c.numbers.size() << " abort at " << c.abort_seen_at.value_or(99);
        EXPECT_EQ(count, c.count);
    }
}

}  // namespace
