#include <gtest/gtest.h>

#include <set>

#include "app/tables.h"
#include "service/core/translate.h"

namespace {

using pandrel::LabelIdRows;

// Marks every text that passes the translation lookup.
class TablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        tenvik1::set_translator([](const char* s) { return std::string("<") + s + ">"; });
        pandrel::build_tables();
    }
    void TearDown() override {
        tenvik1::set_translator({});
        pandrel::build_tables();
    }
};

TEST_F(TablesTest, ChoiceListsStartWithABlankRowWithIdOne) {
    const LabelIdRows payments = {{"", "1"},      {"PayPal", "3"}, {"C/C", "8"},   {"Money Order", "2"},
                                  {"Check", "4"}, {"Cash", "5"},   {"Escrow", "6"}};
    EXPECT_EQ(pandrel::PAYMENT_IDS(), payments);  // labels are not translated

    const LabelIdRows buyer = {{"", "1"}, {"<Paid>", "3"}, {"<GotItem>", "4"}, {"<Feedback>", "5"}};
    EXPECT_EQ(pandrel::STAGE_IDS().at("buyer"), buyer);
    EXPECT_TRUE(pandrel::STAGE_IDS().at("seller").empty());
}

TEST_F(TablesTest, SiteTablesAreInverseAndOnlyGlobalStaysUntranslated) {
    const auto& countries = pandrel::COUNTRIES();
    const auto& codes = pandrel::CODES();
    const auto& ids = pandrel::COUNTRYIDS();
    ASSERT_EQ(countries.size(), 22u);
    EXPECT_EQ(codes.size(), 23u);  // plus the empty code
    EXPECT_EQ(ids.size(), 22u);
    for (const auto& [name, code] : countries) {
        EXPECT_EQ(codes.at(code), name);
        EXPECT_TRUE(ids.count(code)) << code;
    }
    EXPECT_EQ(codes.at(""), "<United States>");
    EXPECT_EQ(countries.at("Global"), "global");
    EXPECT_EQ(countries.at("<Belgium (fr)>"), "befr");

    const std::map<std::string, int> some = {{"us", 1},  {"uk", 25}, {"au", 2},  {"cafr", 7},
                                             {"fr", 10}, {"ch", 23}, {"global", 200}};
    for (const auto& [code, id] : some) EXPECT_EQ(ids.at(code), id) << code;
    std::set<int> used;
    for (const auto& [code, id] : ids) used.insert(id);
    for (int gap : {8, 9, 22, 24}) EXPECT_FALSE(used.count(gap)) << gap;
}

TEST_F(TablesTest, GridNamesFollowTheColumnOrder) {
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"ebayid", "ID"},        {"title", "Title"},     {"seller", "Seller"},   {"currentbid", "Cur.Bid"},
        {"bids", "Bids"},        {"buyitnow", "BuyItNow"}, {"qnty", "Qnt"},      {"ship", "Shipping"},
        {"timeleft", "Time Left"}, {"mybid", "My Bid"},  {"myqnty", "My Qnty"},  {"mytime", "My Time"},
        {"status", "Stage"},     {"payment", "Payment"}, {"group", "Group"},     {"notes", "Note"},
    };
    const auto& names = pandrel::GRID_NAMES();
    ASSERT_EQ(names.size(), expected.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(names[i].key, expected[i].first);
        EXPECT_EQ(names[i].title, "<" + expected[i].second + ">");
    }
    EXPECT_EQ(pandrel::grid_name("timeleft"), "<Time Left>");
    EXPECT_EQ(pandrel::grid_name("nosuchcolumn"), "nosuchcolumn");
}

TEST(Tables, LanguagesInAlphabeticalOrder) {
    std::vector<std::string> names;
    for (const auto& [name, code] : pandrel::LANGUAGES()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Dutch", "English", "French", "German", "Italian",
                                               "Portuguese", "Russian", "Spanish"}));
    EXPECT_EQ(pandrel::LANGUAGES().at("German"), "de");
}

}  // namespace
