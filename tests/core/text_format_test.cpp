#include "service/core/text_format.h"

#include <gtest/gtest.h>

#include "service/core/translate.h"

namespace tenvik1 {
namespace {

TEST(Timeconvert, TextPerRange) {
    const struct {
        std::int64_t seconds;
        const char* text;
    } cases[] = {
        {-100, "Ended"},
        {0, "Ended"},
        {1, "1s"},
        {42, "42s"},
        {59, "59s"},
        {60, "1m 00s"},
        {307, "5m 07s"},
        {3599, "59m 59s"},
        {3600, "1h 00m 00s"},
        {3 * 3600 + 5 * 60 + 7, "3h 05m 07s"},
        {86399, "23h 59m 59s"},
        {86400, "1d 00h 00m"},
        {2 * 86400 + 3 * 3600 + 15 * 60 + 59, "2d 03h 15m"},
        {400 * 86400, "400d 00h 00m"},
    };
    std::string reused = "some longer text that must go";
    for (const auto& c : cases) {
        EXPECT_EQ(timeconvert(c.seconds), c.text) << c.seconds;
        timeconvert_into(c.seconds, reused);
        EXPECT_EQ(reused, c.text) << c.seconds;
    }
}

TEST(Timeconvert, EndedTextFollowsTheTranslator) {
    set_translator([](const char* s) { return std::string(s) == "Ended" ? "Beendet" : s; });
    EXPECT_EQ(timeconvert(0), "Beendet");
    set_translator(nullptr);
    EXPECT_EQ(timeconvert(-5), "Ended");
}

TEST(Myfloat, LenientNumbers) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"", 0}, {"abc", 0}, {"   ", 0}, {"12", 12}, {"12.50", 12.5}, {"US $12.50", 12.5},
        {"EUR 3,20", 320}, {"1,234.5", 1234.5}, {"1,234,567", 1234567}, {"-3.5", -3.5}, {".5", 0.5},
        {"12.5.7", 12.5}, {"7 bids", 7}, {"0.00", 0}, {"£1,000", 1000},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(myfloat(c.text), c.value) << '"' << c.text << '"';
    // Digit runs beyond a double's range keep their order of magnitude.
    EXPECT_GT(myfloat(std::string(400, '9')), 1e300);
    EXPECT_GT(myfloat(std::string(70, '9')), 1e69);
    EXPECT_DOUBLE_EQ(myfloat("0." + std::string(400, '0') + "1"), 0.0);
}

TEST(ParseWhole, AcceptsBlanksAndSignOnly) {
    EXPECT_EQ(parse_whole(" 42 "), 42);
    EXPECT_EQ(parse_whole("+7"), 7);
    EXPECT_EQ(parse_whole("-7"), -7);
    EXPECT_EQ(parse_whole("1700000000"), 1700000000);
    for (const char* bad : {"", " ", "+", "-", "+-1", "4 2", "1.5", "12a", "99999999999999999999"})
        EXPECT_FALSE(parse_whole(bad).has_value()) << '"' << bad << '"';
}

TEST(ParseDecimal, OnePointAtMost) {
    EXPECT_DOUBLE_EQ(*parse_decimal(" 12.50 "), 12.5);
    EXPECT_DOUBLE_EQ(*parse_decimal("-0.5"), -0.5);
    EXPECT_DOUBLE_EQ(*parse_decimal("3"), 3);
    for (const char* bad : {"", ".", "1.2.3", "1,5", "abc", "1e5"})
        EXPECT_FALSE(parse_decimal(bad).has_value()) << '"' << bad << '"';
}

TEST(TextHelpers, TrimAndDigits) {
    EXPECT_EQ(trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(trim("   "), "");
    EXPECT_TRUE(is_digits("0123"));
    EXPECT_FALSE(is_digits(""));
    EXPECT_FALSE(is_digits("12 "));
    EXPECT_FALSE(is_digits("-1"));
    EXPECT_EQ(to_text(-1234567890123), "-1234567890123");
}

}  // namespace
}  // namespace tenvik1
