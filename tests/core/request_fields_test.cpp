// Request fields keep their order of first setting whatever is replaced,
// appended or erased, and stay quick to build with hundreds of thousands of
// fields (an update of 100,000 items sends four per item).

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "service/core/request_fields.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST(RequestFieldsOrder, ErasedNamesLeaveTheOthersInPlaceAndComeBackAtTheEnd) {
    tenvik1::RequestFields f;
    f.set("a", std::string("1"));
    f.set("b", std::string("2"));
    f.set("c", std::string("3"));
    f.append("d", std::string("4"));
    f.erase("b");
    f.erase("missing");
    f.set("c", std::int64_t{30});
    f.append("d", std::int64_t{5});
    f.set("b", std::string("20"));
    f.erase("a");
    f.append("a", std::string("10"));
    EXPECT_EQ(f.flatten(), (Pairs{{"c", "30"}, {"d", "4"}, {"d", "5"}, {"b", "20"}, {"a", "10"}}));
    EXPECT_FALSE(f.contains("missing"));
    ASSERT_NE(f.find("b"), nullptr);
    EXPECT_EQ(std::get<std::string>(*f.find("b")), "20");

    // Equal to the same fields set in that order from scratch.
    tenvik1::RequestFields g{{"c", std::int64_t{30}}};
    g.append("d", std::string("4"));
    g.append("d", std::int64_t{5});
    g.set("b", std::string("20"));
    g.set("a", std::vector<tenvik1::Scalar>{std::string("10")});
    EXPECT_EQ(f, g);
    g.erase("c");
    EXPECT_NE(f, g);
}

TEST(RequestFieldsOrder, HundredsOfThousandsOfFieldsAreBuiltInOrder) {
    constexpr int ITEMS = 100'000;
    const auto started = std::chrono::steady_clock::now();
    tenvik1::RequestFields f;
    for (int n = 1; n <= ITEMS; ++n) {
        const std::string k = std::to_string(n);
        f.set("id" + k, k);
        f.set("del" + k, std::string("on"));
        f.set("stage" + k, std::string("1"));
    }
    for (int n = 1; n <= ITEMS; ++n) f.set("stage" + std::to_string(n), std::string("3"));
    f.erase("del1");
    // A list of each field scanned for every set took minutes here; the
    // bound only says that it finishes.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));

    const auto& entries = f.entries();
    ASSERT_EQ(entries.size(), 3u * ITEMS - 1);
    EXPECT_EQ(entries[0].first, "id1");
    EXPECT_EQ(entries[1].first, "stage1");
    EXPECT_EQ(entries[2].first, "id2");
    EXPECT_EQ(entries.back().first, "stage100000");
    EXPECT_EQ(std::get<std::string>(entries.back().second), "3");
    ASSERT_NE(f.find("del100000"), nullptr);
    EXPECT_EQ(std::get<std::string>(*f.find("id54321")), "54321");
    EXPECT_EQ(f.find("del1"), nullptr);
}

}  // namespace
