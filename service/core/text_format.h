#pragma once
// Small text helpers shared by the core and the client: the time-left text,
// the bounds of times, the lenient number reading used for sorting, the
// shortened texts that windows show, and trimming/digit/UTF-8 checks.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tenvik1 {

// Every time (seconds since the epoch) and every time difference is kept
// within 400 Gregorian years of zero, so that the sum of a few of them can
// never overflow. Values read from outside are clamped to this.
inline constexpr std::int64_t TIME_LIMIT = 146097LL * 86400;  // 12,622,780,800 s
constexpr std::int64_t clamp_time(std::int64_t seconds) {
    return seconds < -TIME_LIMIT ? -TIME_LIMIT : seconds > TIME_LIMIT ? TIME_LIMIT : seconds;
}

// Time-left text for a number of seconds; zero or negative means ended.
// Any value is safe.
// Made without printf-style formatting: the countdown calls it for every row
// every second.
std::string timeconvert(std::int64_t seconds);
// Same, writing into an existing string to reuse its buffer.
void timeconvert_into(std::int64_t seconds, std::string& out);

// A number for sorting from any text: leading blanks and currency text are
// skipped, thousands commas ignored; text without a number gives 0. Never fails.
double myfloat(std::string_view text);

// What a grid cell or a label shows of a field: a text of more than
// DISPLAY_CHARS UTF-8 characters is cut to its first DISPLAY_CHARS - 1
// characters followed by "…", never inside a character. A multi-megabyte
// title shown whole would make every paint of its window take seconds; the
// record keeps the value as it came.
inline constexpr std::size_t DISPLAY_CHARS = 2000;
// Length in bytes of the leading `max_chars` UTF-8 characters of `text`.
std::size_t utf8_prefix_length(std::string_view text, std::size_t max_chars);
std::string display_text(std::string_view text);
// Shortens `text` in place the same way.
void limit_display_text(std::string& text);

// True when `text` is well-formed UTF-8: no stray or missing continuation
// byte, no overlong form, no surrogate, nothing above U+10FFFF. ASCII runs
// are passed over eight bytes at a time.
bool valid_utf8(std::string_view text);

std::string_view trim_view(std::string_view text);
std::string trim(std::string_view text);
// True for a non-empty text of the decimal digits 0-9 only.
bool is_digits(std::string_view text);
// A whole decimal number, blanks around it and a sign accepted.
std::optional<std::int64_t> parse_whole(std::string_view text);
// A decimal number (digits, one point, optional sign), blanks around accepted.
std::optional<double> parse_decimal(std::string_view text);
std::string to_text(std::int64_t value);

}  // namespace tenvik1
