// What the import reads from the `preimport` reply, and what it asks.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exchange/import_rules.h"

using pandrel::import_question;
using pandrel::watch_count;
using pandrel::watch_items;

TEST(ImportRules, CountIsTheNumberAttributeAsWritten) {
    struct Case {
        const char* reply;
        std::optional<std::string> count;
    };
    const Case cases[] = {
        {R"(<tenvik><numberofitems number="4"/></tenvik>)", "4"},
        {R"(<tenvik><numberofitems number="0"><watchitem itemid="1"/></numberofitems></tenvik>)", "0"},
        {R"(<tenvik><numberofitems number=" 07 "/></tenvik>)", " 07 "},
        {R"(<tenvik><numberofitems number=""/></tenvik>)", ""},
        {R"(<tenvik><numberofitems count="4"/></tenvik>)", std::nullopt},
        {R"(<tenvik><items/></tenvik>)", std::nullopt},
        {"<tenvik><numberofitems number=\"4\"", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(watch_count(c.reply), c.count) << c.reply;
}

TEST(ImportRules, QuestionIsSingularForOneOnly) {
    EXPECT_EQ(import_question("1"), "You have 1 active item.\nImport/Update all?");
    EXPECT_EQ(import_question("7"), "You have 7 active items.\nImport/Update all?");
    EXPECT_EQ(import_question("11"), "You have 11 active items.\nImport/Update all?");
    // The service's text goes in as it came.
    EXPECT_EQ(import_question("012"), "You have 012 active items.\nImport/Update all?");
}

TEST(ImportRules, WatchItemsAreTheDirectChildrenOfTheFirstCountInOrder) {
    const std::string reply =
        "<tenvik>"
        "<numberofitems number=\"5\">"
        "<watchitem itemid=\"300\" itemtitle=\"c\"/>"
        "<note><watchitem itemid=\"999\"/></note>"
        "<watchitem itemid=\"100\"/>"
        "<watchitem itemtitle=\"no number\"/>"
        "<watchitems itemid=\"998\"/>"
        "<watchitem itemid=\"200\"/>"
        "</numberofitems>"
        "<numberofitems number=\"1\"><watchitem itemid=\"997\"/></numberofitems>"
        "</tenvik>";
    EXPECT_EQ(watch_items(reply), (std::vector<std::string>{"300", "100", "", "200"}));
    EXPECT_EQ(watch_items(R"(<tenvik><numberofitems number="4"/></tenvik>)"), std::vector<std::string>{});
    EXPECT_EQ(watch_items("<tenvik><numberofitems number=\"4\"><watchitem itemid=\"1\"/>"),
              std::vector<std::string>{});
}

TEST(ImportRules, SummaryComparesTheCounts) {
    EXPECT_EQ(pandrel::import_summary(3, 3), "No new items added");
    EXPECT_EQ(pandrel::import_summary(3, 5), "Import completed");
    EXPECT_EQ(pandrel::import_summary(0, 2), "Import completed");
}
