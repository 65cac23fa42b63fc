#include "service/core/text_format.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>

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

TEST(Timeconvert, AnyWholeNumberIsSafe) {
    const struct {
        std::int64_t seconds;
        const char* text;
    } cases[] = {
        {std::numeric_limits<std::int64_t>::min(), "Ended"},
        {-(std::int64_t{1} << 62), "Ended"},
        {std::int64_t{1} << 62, "53375995583650d 07h 45m"},
        {std::numeric_limits<std::int64_t>::max(), "106751991167300d 15h 30m"},
        {TIME_LIMIT, "146097d 00h 00m"},
        {TIME_LIMIT - 1, "146096d 23h 59m"},
    };
    for (const auto& c : cases) EXPECT_EQ(timeconvert(c.seconds), c.text) << c.seconds;
}

TEST(TimeLimits, ClampToFourHundredYears) {
    constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t MIN = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(TIME_LIMIT, 12622780800);
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {0, 0},
        {1700000000, 1700000000},
        {12622780800, 12622780800},
        {12622780801, 12622780800},
        {-12622780800, -12622780800},
        {-12622780801, -12622780800},
        {MAX, 12622780800},
        {MIN, -12622780800},
    };
    for (const auto& [given, clamped] : cases) EXPECT_EQ(clamp_time(given), clamped) << given;
}

TEST(Timeconvert, EndedTextFollowsTheTranslator) {
    set_translator([](const char* s) { return std::string(s) == "Ended" ? "Beendet" : s; });
    EXPECT_EQ(timeconvert(0), "Beendet");
    set_translator(nullptr);
    EXPECT_EQ(timeconvert(-5), "Ended");
}

TEST(Timeconvert, UnitMarksFollowTheTranslatorAndOnlyAUsableOne) {
    const struct {
        const char* marks;
        std::int64_t seconds;
        const char* text;
    } cases[] = {
        {"д ч мин с", 90061, "1д 01ч 01мин"},
        {"д ч мин с", 3723, "1ч 02мин 03с"},
        {"  j  h min s ", 185, "3min 05s"},
        // The longest marks allowed, after the largest number of days.
        {"dddddddddddd hhhhhhhhhhhh mmmmmmmmmmmm ssssssssssss", std::numeric_limits<std::int64_t>::max(),
         "106751991167300dddddddddddd 15hhhhhhhhhhhh 30mmmmmmmmmmmm"},
        // Not four marks, or one too long: the English marks.
        {"j h", 59, "59s"},
        {"d h m s x", 61, "1m 01s"},
        {"d h m sssssssssssss", 61, "1m 01s"},
        {"", 3600, "1h 00m 00s"},
    };
    for (const auto& c : cases) {
        const std::string marks = c.marks;
        set_translator([&](const char* s) { return std::string(s) == "d h m s" ? marks : std::string(s); });
        EXPECT_EQ(timeconvert(c.seconds), c.text) << c.marks;
    }
    set_translator(nullptr);
    EXPECT_EQ(timeconvert(90061), "1d 01h 01m");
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

TEST(DisplayText, LongTextsAreCutAtACharacterAndEndInAnEllipsis) {
    const std::string ellipsis = "\xE2\x80\xA6";
    const std::string a_umlaut = "\xC3\xA4";
    const std::string clef = "\xF0\x9D\x84\x9E";  // U+1D11E, four bytes
    const auto times = [](const std::string& text, std::size_t n) {
        std::string out;
        for (std::size_t i = 0; i < n; ++i) out += text;
        return out;
    };
    const struct {
        const char* what;
        std::string text;
        std::string shown;
    } cases[] = {
        {"empty", "", ""},
        {"short", "Lens & cap", "Lens & cap"},
        {"2000 characters", std::string(2000, 'a'), std::string(2000, 'a')},
        {"2000 two-byte characters", times(a_umlaut, 2000), times(a_umlaut, 2000)},
        {"2001 characters", std::string(2001, 'a'), std::string(1999, 'a') + ellipsis},
        {"2001 two-byte characters", times(a_umlaut, 2001), times(a_umlaut, 1999) + ellipsis},
        {"a four-byte character where the cut falls", std::string(1998, 'a') + clef + clef + "b",
         std::string(1998, 'a') + clef + ellipsis},
        {"20 MB", std::string(20 << 20, 't'), std::string(1999, 't') + ellipsis},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(display_text(c.text), c.shown) << c.what;
        std::string in_place = c.text;
        limit_display_text(in_place);
        EXPECT_EQ(in_place, c.shown) << c.what;
    }
}

TEST(ValidUtf8, EverySequenceAtEveryPlaceOfAnAsciiText) {
    const struct {
        const char* what;
        std::string bytes;
        bool valid;
    } cases[] = {
        {"two bytes", "\xC3\xA9", true},
        {"three bytes", "\xE2\x82\xAC", true},
        {"four bytes", "\xF0\x9F\x98\x80", true},
        {"last code point", "\xF4\x8F\xBF\xBF", true},
        {"last before the surrogates", "\xED\x9F\xBF", true},
        {"a run of them", "\xC3\xA4\xC3\xB6\xC3\xBC\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xC3\x9F", true},
        {"stray continuation", "\x80", false},
        {"Latin-1 byte", "caf\xE9", false},
        {"lead cut short", "\xC3", false},
        {"three-byte lead cut short", "\xE2\x82", false},
        {"four-byte lead cut short", "\xF0\x9F\x98", false},
        {"continuation missing", "\xC3(", false},
        {"overlong slash", "\xC0\xAF", false},
        {"overlong three bytes", "\xE0\x80\xAF", false},
        {"overlong four bytes", "\xF0\x80\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"F5 lead", "\xF5\x80\x80\x80", false},
        {"FF", "\xFF", false},
        {"FE", "\xFE", false},
        {"one byte too many", "\xC3\xA9\xA9", false},
    };
    EXPECT_TRUE(valid_utf8(""));
    EXPECT_TRUE(valid_utf8(std::string(100, 'x')));
    // Before, across and after the eight- and sixteen-byte steps of the
    // ASCII pass, and at both ends.
    for (const auto& c : cases) {
        for (std::size_t at = 0; at <= 40; ++at) {
            for (std::size_t after : {0, 1, 7, 8, 9, 23}) {
                const std::string text = std::string(at, 'a') + c.bytes + std::string(after, 'z');
                ASSERT_EQ(valid_utf8(text), c.valid) << c.what << " after " << at << " and before " << after;
            }
        }
    }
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
