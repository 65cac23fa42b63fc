// The snipe details window's rules: minimum bid, boxes, choices, Apply.

#include <gtest/gtest.h>

#include <cstdio>

#include "details/snipe_rules.h"
#include "logic_fixture.h"

namespace pandrel {
namespace {

using test::make_group;
using tenvik1::ItemField;
using test::make_item;

const tenvik1::LabelIdRows PAYMENTS = {{"", "1"},     {"PayPal", "3"}, {"C/C", "8"},    {"Money Order", "2"},
                                       {"Check", "4"}, {"Cash", "5"},   {"Escrow", "6"}};
const tenvik1::LabelIdRows STAGES = {{"", "1"}, {"Paid", "3"}, {"GotItem", "4"}, {"Feedback", "5"}};

TEST(MinimumBid, IncrementBandsAndTheBuyItNowCap) {
    struct Case {
        const char* currentbid;
        const char* buyitnow;
        std::optional<std::string> minimum;
    };
    const Case cases[] = {
        {"0.99", "", "1.04"},       {"1.00", "", "1.25"},       {"4.99", "", "5.24"},
        {"5", "", "5.50"},          {"24.99", "", "25.49"},     {"25", "", "26.00"},
        {"99.99", "", "100.99"},    {"100", "", "102.50"},      {"249.99", "", "252.49"},
        {"250", "", "255.00"},      {"500", "", "510.00"},      {"1000", "", "1025.00"},
        {"2500", "", "2550.00"},    {"4999.99", "", "5049.99"}, {"5000", "", "5100.00"},
        {"0", "", "0.05"},          {" 12.5 ", "", "13.00"},
        // Capped one cent below Buy It Now, only when the minimum exceeds it.
        {"9.80", "10.00", "9.99"},  {"9.00", "10.00", "9.50"},  {"9.50", "10.00", "10.00"},
        // Equal texts empty the caption and the value; equal numbers do not.
        {"10.00", "10.00", std::nullopt}, {"", "", std::nullopt}, {"10", "10.00", "9.99"},
        // A current bid that is no number shows no minimum; a Buy It Now that is none sets no cap.
        {"", "10.00", std::nullopt}, {"US $5", "", std::nullopt}, {"1,200.00", "", std::nullopt},
        {"9.80", "n/a", "10.30"},
        // A minimum equal to Buy It Now is no excess, whatever binary fractions make of the sum.
        {"0.01", "0.06", "0.06"},   {"7.53", "8.03", "8.03"},   {"31.01", "32.01", "32.01"},
        // Other spellings of a decimal; digits past the cents round to the nearest cent.
        {"5.", "", "5.50"},         {".5", "", "0.55"},         {"+2", "", "2.25"},
        {"-0.5", "", "-0.45"},      {"-0.03", "", "0.02"},      {"0012.50", "", "13.00"},
        {"9.804", "", "10.30"},     {"9.805", "", "10.31"},     {"9.50", "10.004", "10.00"},
        {"1.2.3", "", std::nullopt}, {".", "", std::nullopt},    {"-", "", std::nullopt},
        {"10000000000000000", "", std::nullopt}, {"9999999999999999.99", "", "10000000000000099.99"},
        {"9.80", "99999999999999999999", "10.30"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(minimum_bid_text(c.currentbid, c.buyitnow), c.minimum) << c.currentbid << " / " << c.buyitnow;
    }
}

// Every cent up to 1,000.00 against the rule in whole cents, with Buy It Now
// at the minimum, one cent above it and one cent below it.
TEST(MinimumBid, BuyItNowCapForEveryCentUpToAThousand) {
    // Upper bound of each band (exclusive) and its step, in cents.
    struct Band {
        long long below, step;
    };
    const Band bands[] = {{100, 5}, {500, 25}, {2500, 50}, {10000, 100}, {25000, 250}, {50000, 500}, {100000, 1000},
                          {250000, 2500}, {500000, 5000}};
    const auto text = [](long long cents) {
        char out[32];
        std::snprintf(out, sizeof out, "%lld.%02lld", cents / 100, cents % 100);
        return std::string(out);
    };
    int wrong = 0;
    for (long long current = 0; current <= 100000; ++current) {
        long long step = 10000;
        for (const Band& band : bands) {
            if (current < band.below) {
                step = band.step;
                break;
            }
        }
        const long long minimum = current + step;
        for (const long long bin : {minimum - 1, minimum, minimum + 1}) {
            const std::string expected = text(minimum > bin ? bin - 1 : minimum);
            const auto got = minimum_bid_text(text(current), text(bin));
            if (got != expected && ++wrong <= 10) {
                ADD_FAILURE() << text(current) << " / " << text(bin) << ": " << got.value_or("(none)") << ", not "
                              << expected;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(SnipeBoxes, QuantityBidAndSeconds) {
    struct Case {
        const char* what;
        const char* qnty;
        const char* myqnty0;
        const char* mybid0;
        const char* endtime;
        const char* mytime0;
        std::optional<std::string> myqnty;
        bool enabled;
        std::optional<std::string> mybid;
        std::string seconds;
    };
    const Case cases[] = {
        {"single item", "1", "", "", "1000", "992", "1", false, std::nullopt, "8"},
        {"single item, stored quantity", "1", "3", "12.50", "1000", "1000", "3", false, "12.50", "0"},
        {"several on offer", "5", "", "", "", "", std::nullopt, true, std::nullopt, "7"},
        {"several, stored quantity", "5", "2", "", "1000", "", "2", true, std::nullopt, "7"},
        {"quantity is exactly 1", " 1", "", "", "abc", "10", std::nullopt, true, std::nullopt, "7"},
        {"seconds may be negative", "5", "", "", "1000", "1010", std::nullopt, true, std::nullopt, "-10"},
    };
    for (const auto& c : cases) {
        auto item = make_item({{ItemField::qnty, c.qnty}, {ItemField::myqnty0, c.myqnty0},
                               {ItemField::mybid0, c.mybid0}, {ItemField::endtime, c.endtime},
                               {ItemField::mytime0, c.mytime0}});
        const SnipeBoxes boxes = snipe_boxes(*item, "7");
        EXPECT_EQ(boxes.myqnty, c.myqnty) << c.what;
        EXPECT_EQ(boxes.myqnty_enabled, c.enabled) << c.what;
        EXPECT_EQ(boxes.mybid, c.mybid) << c.what;
        EXPECT_EQ(boxes.myseconds, c.seconds) << c.what;
    }
    auto far = make_item({{ItemField::endtime, "9223372036854775807"}, {ItemField::mytime0, "-10"}});
    EXPECT_EQ(snipe_seconds(*far, "5"), "5");
}

TEST(SnipeChoices, PreselectionAndReadingBack) {
    EXPECT_EQ(choice_row_for_id(PAYMENTS, "8"), 2u);
    EXPECT_EQ(choice_row_for_id(PAYMENTS, "1"), 0u);
    EXPECT_EQ(choice_row_for_id(PAYMENTS, "9"), std::nullopt);
    EXPECT_EQ(choice_row_for_id(STAGES, ""), std::nullopt);

    EXPECT_EQ(choice_id_for_label(PAYMENTS, "Money Order"), "2");
    EXPECT_EQ(choice_id_for_label(PAYMENTS, ""), "1");  // nothing selected
    EXPECT_EQ(choice_id_for_label(PAYMENTS, "Bitcoin"), "");
    EXPECT_EQ(choice_id_for_label(STAGES, "Feedback"), "5");

    const tenvik1::GroupTable groups = {make_group("3", "Cameras"), make_group("5", "Lenses")};
    const auto entries = group_choice_entries(groups);
    EXPECT_EQ(entries, (std::vector<std::string>{"", "Cameras", "Lenses"}));
    EXPECT_EQ(group_choice_row(entries, "Lenses"), 2u);
    EXPECT_EQ(group_choice_row(entries, ""), 0u);
    EXPECT_EQ(group_choice_row(entries, "Gone"), std::nullopt);
}

class ApplyTest : public ::testing::Test {
protected:
    tenvik1::ItemPtr item = make_item({{ItemField::id, "17"},
                                       {ItemField::mybid0, "10.00"},
                                       {ItemField::groupid, "3"},
                                       {ItemField::groupname, "Cameras"},
                                       {ItemField::notes, "fragile"}});
    tenvik1::GroupTable groups = {make_group("3", "Cameras"), make_group("5", "Lenses"),
                                  make_group("8", "Lenses")};

    ApplyForm form() const {
        ApplyForm f;
        f.mybid = " 12.00 ";
        f.myqnty = "2";
        f.myseconds = "8";
        f.active = true;
        f.group = "Cameras";
        f.stage = "Paid";
        f.payment = "PayPal";
        f.notes = "fragile";
        return f;
    }

    SchedValues apply(const ApplyForm& f, bool answer = false) const {
        return sched_values(f, read_apply(f, *item, "5"), answer, *item, STAGES, PAYMENTS, groups, "fragile");
    }
};

TEST_F(ApplyTest, ReadsTheBoxesWithDefaults) {
    struct Case {
        const char* myqnty;
        const char* myseconds;
        const char* snipetime;
        std::int64_t quantity, seconds;
    };
    const Case cases[] = {
        {"2", "8", "5", 2, 8},     {" 3 ", " 12 ", "5", 3, 12}, {"", "", "5", 1, 5},
        {"1.5", "x", "9", 1, 9},   {"two", "8s", "abc", 1, 5},  {"-1", "-2", "5", -1, -2},
    };
    for (const auto& c : cases) {
        ApplyForm f = form();
        f.myqnty = c.myqnty;
        f.myseconds = c.myseconds;
        const ApplyReading reading = read_apply(f, *item, c.snipetime);
        EXPECT_EQ(reading.bid, "12.00");
        EXPECT_EQ(reading.quantity, c.quantity) << c.myqnty;
        EXPECT_EQ(reading.seconds, c.seconds) << c.myseconds << " / " << c.snipetime;
    }
}

TEST_F(ApplyTest, AsksToActivateOnlyForANewBidOnAnInactiveSnipe) {
    struct Case {
        bool active;
        const char* bid;
        bool ask;
    };
    const Case cases[] = {
        {false, "12.00", true}, {false, " 10.00 ", false}, {false, "  ", false}, {true, "12.00", false},
    };
    for (const auto& c : cases) {
        ApplyForm f = form();
        f.active = c.active;
        f.mybid = c.bid;
        EXPECT_EQ(read_apply(f, *item, "5").ask_activate, c.ask) << c.active << " '" << c.bid << "'";
    }

    ApplyForm inactive = form();
    inactive.active = false;
    // Cancel still sends the bid, inactive; OK sends it active.
    EXPECT_FALSE(apply(inactive, false).active);
    EXPECT_EQ(apply(inactive, false).mybid, "12.00");
    EXPECT_TRUE(apply(inactive, true).active);
    // An answer to a question never asked changes nothing.
    inactive.mybid = "10.00";
    EXPECT_FALSE(apply(inactive, true).active);
}

TEST_F(ApplyTest, SchedValuesOfAnUnchangedGroup) {
    const SchedValues values = apply(form());
    EXPECT_EQ(values.id, "17");
    EXPECT_TRUE(values.active);
    EXPECT_EQ(values.mybid, "12.00");
    EXPECT_EQ(values.myqnty, 2);
    EXPECT_EQ(values.myseconds, 8);
    EXPECT_EQ(values.stageid, "3");
    EXPECT_EQ(values.paymentid, "3");
    EXPECT_EQ(values.groupname, "Cameras");
    EXPECT_EQ(values.groupid, "3");
    EXPECT_EQ(values.notes, std::nullopt);
    EXPECT_FALSE(values.refill_list);
}

TEST_F(ApplyTest, GroupChoiceDecidesGroupFieldsAndRefill) {
    ApplyForm f = form();
    f.group = "";  // the empty entry
    SchedValues values = apply(f);
    EXPECT_EQ(values.groupname, "");
    EXPECT_EQ(values.groupid, std::nullopt);
    EXPECT_FALSE(values.refill_list);

    f.group = std::nullopt;  // nothing selected
    values = apply(f);
    EXPECT_EQ(values.groupname, std::nullopt);
    EXPECT_EQ(values.groupid, std::nullopt);

    f.group = "Lenses";  // a repeated name: the last group bearing it
    values = apply(f);
    EXPECT_EQ(values.groupid, "8");
    EXPECT_TRUE(values.refill_list);

    f.stage = "";
    f.payment = "Gone";
    values = apply(f);
    EXPECT_EQ(values.stageid, "1");
    EXPECT_EQ(values.paymentid, "");
}

TEST_F(ApplyTest, NoteIsSentOnlyWhenChangedBeyondBlanks) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"fragile", std::nullopt},
        {"  fragile \n", std::nullopt},
        {"fragile, two boxes ", "fragile, two boxes"},
        {"", ""},
        {"Ünïcode ✓", "Ünïcode ✓"},
    };
    for (const auto& [notes, sent] : cases) {
        ApplyForm f = form();
        f.notes = notes;
        EXPECT_EQ(apply(f).notes, sent) << notes;
    }
    // A baseline with blanks of its own is no change either.
    ApplyForm f = form();
    EXPECT_EQ(sched_values(f, read_apply(f, *item, "5"), false, *item, STAGES, PAYMENTS, groups, " fragile ").notes,
              std::nullopt);
}

TEST(StoredBid, ChecksAfterApply) {
    const std::string above = "Your bid can not be higher or equal Buy It Now price\n"
                              "If you want to bid so high, then consider just Buy It Now instead.";
    const std::string zero = "Your bid can not be 0.00\nIf you want to bid, then put your maximum";
    struct Case {
        const char* mybid;
        const char* buyitnow;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"9.99", "10.00", {}},
        {"10.00", "10.00", {above}},
        {"10.01", "10", {above}},
        {"12.00", "", {}},
        {"", "10.00", {}},
        {"abc", "10.00", {}},
        {"12.00", "n/a", {}},
        {"0.00", "", {zero}},
        {"0", "", {}},
        {"0.00", "-1", {above, zero}},
    };
    for (const auto& c : cases) {
        auto item = make_item({{ItemField::mybid, c.mybid}, {ItemField::buyitnow, c.buyitnow}});
        EXPECT_EQ(stored_bid_errors(*item), c.errors) << c.mybid << " / " << c.buyitnow;
    }
    EXPECT_EQ(activate_question(), "Snipe is NOT Active. Activate it?");
}

}  // namespace
}  // namespace pandrel
