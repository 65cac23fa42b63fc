#pragma once
// Small text helpers shared by the core and the client: the time-left text,
// the lenient number reading used for sorting, and trimming/digit checks.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tenvik1 {

// Time-left text for a number of seconds; zero or negative means ended.
// Made without printf-style formatting: the countdown calls it for every row
// every second.
std::string timeconvert(std::int64_t seconds);
// Same, writing into an existing string to reuse its buffer.
void timeconvert_into(std::int64_t seconds, std::string& out);

// A number for sorting from any text: leading blanks and currency text are
// skipped, thousands commas ignored; text without a number gives 0. Never fails.
double myfloat(std::string_view text);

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
