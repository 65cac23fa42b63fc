#include "text_format.h"

#include <utf8.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <sstream>
#include <vector>

#include "translate.h"

namespace tenvik1 {
namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Writes `value` (0..99) as two digits.
char* put2(char* p, std::int64_t value) {
    *p++ = static_cast<char>('0' + value / 10);
    *p++ = static_cast<char>('0' + value % 10);
    return p;
}

char* put_number(char* p, std::int64_t value) {
    return std::to_chars(p, p + 20, value).ptr;
}

// The ended text is looked up once per translator, not once per row and second.
const std::string& ended_text() {
    static std::string text;
    static std::uint64_t generation = ~std::uint64_t{0};
    if (generation != translator_generation()) {
        // TRANSLATORS: the time left of an auction that is over, in the Time Left column.
        text = tr("Ended");
        generation = translator_generation();
    }
    return text;
}

// The unit marks after the numbers of the time left, looked up as the ended
// text is. A translation that does not give four short marks is not used.
struct TimeUnits {
    static constexpr std::size_t LONGEST = 12;  // bytes; keeps the text in its buffer
    std::string day = "d", hour = "h", minute = "m", second = "s";
};

const TimeUnits& time_units() {
    static TimeUnits units;
    static std::uint64_t generation = ~std::uint64_t{0};
    if (generation != translator_generation()) {
        units = TimeUnits{};
        // TRANSLATORS: the marks for days, hours, minutes and seconds in the
        // time left, "1d 02h 03m", "2h 03m 04s"; four short marks separated by
        // blanks. Keep them short: the column is narrow.
        std::istringstream marks(tr("d h m s"));
        std::vector<std::string> parts;
        for (std::string mark; marks >> mark;) parts.push_back(std::move(mark));
        const bool usable = parts.size() == 4 && std::all_of(parts.begin(), parts.end(), [](const std::string& mark) {
                                return mark.size() <= TimeUnits::LONGEST;
                            });
        if (usable) units = TimeUnits{parts[0], parts[1], parts[2], parts[3]};
        generation = translator_generation();
    }
    return units;
}

char* put_text(char* p, const std::string& text) {
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

constexpr std::string_view ELLIPSIS = "\xE2\x80\xA6";  // U+2026

constexpr std::uint64_t HIGH_BITS = 0x8080808080808080u;

std::uint64_t word_at(const char* text) {
    std::uint64_t word;
    std::memcpy(&word, text, sizeof word);
    return word;
}

// More than DISPLAY_CHARS characters; no more bytes than that are never more.
bool too_long_to_show(std::string_view text) {
    return text.size() > DISPLAY_CHARS && utf8_prefix_length(text, DISPLAY_CHARS) < text.size();
}

}  // namespace

void timeconvert_into(std::int64_t seconds, std::string& out) {
    if (seconds <= 0) {
        out.assign(ended_text());
        return;
    }
    const TimeUnits& units = time_units();
    // 19 digits and two more numbers, their marks and blanks.
    char buffer[32 + 3 * TimeUnits::LONGEST];
    char* p = buffer;
    const std::int64_t days = seconds / 86400;
    const std::int64_t hours = seconds / 3600 % 24;
    const std::int64_t minutes = seconds / 60 % 60;
    const std::int64_t secs = seconds % 60;
    if (days > 0) {
        p = put_number(p, days);
        p = put_text(p, units.day);
        *p++ = ' ';
        p = put2(p, hours);
        p = put_text(p, units.hour);
        *p++ = ' ';
        p = put2(p, minutes);
        p = put_text(p, units.minute);
    } else if (hours > 0) {
        p = put_number(p, hours);
        p = put_text(p, units.hour);
        *p++ = ' ';
        p = put2(p, minutes);
        p = put_text(p, units.minute);
        *p++ = ' ';
        p = put2(p, secs);
        p = put_text(p, units.second);
    } else if (minutes > 0) {
        p = put_number(p, minutes);
        p = put_text(p, units.minute);
        *p++ = ' ';
        p = put2(p, secs);
        p = put_text(p, units.second);
    } else {
        p = put_number(p, secs);
        p = put_text(p, units.second);
    }
    out.assign(buffer, static_cast<std::size_t>(p - buffer));
}

std::string timeconvert(std::int64_t seconds) {
    std::string out;
    timeconvert_into(seconds, out);
    return out;
}

double myfloat(std::string_view text) {
    // Find the first digit that starts a number; a '.' right before it makes
    // a fraction (".5") and a '-' before that a negative value.
    std::size_t start = 0;
    while (start < text.size() && !is_digit(text[start])) ++start;
    if (start == text.size()) return 0.0;
    bool negative = false;
    std::size_t begin = start;
    if (begin > 0 && text[begin - 1] == '.') --begin;
    if (begin > 0 && text[begin - 1] == '-') negative = true;

    // Digits with thousands commas dropped, then at most one point. Prices
    // fit the string's inline buffer, so this does not allocate.
    std::string digits;
    bool point = false;
    for (std::size_t i = begin; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ',' && !point && !digits.empty() && i + 1 < text.size() && is_digit(text[i + 1])) continue;
        if (!is_digit(c) && (c != '.' || point)) break;
        point = point || c == '.';
        digits += c;
    }
    double value = 0.0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (result.ec != std::errc()) {
        // Out of range: too large when the whole part is not zero, else too small.
        const std::string_view whole = std::string_view(digits).substr(0, digits.find('.'));
        if (whole.find_first_not_of('0') == std::string_view::npos) return 0.0;
        return negative ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
    }
    return negative ? -value : value;
}

std::size_t utf8_prefix_length(std::string_view text, std::size_t max_chars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A character starts at every byte that is not a continuation byte.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (chars == max_chars) return i;
            ++chars;
        }
    }
    return text.size();
}

std::string display_text(std::string_view text) {
    if (!too_long_to_show(text)) return std::string(text);
    std::string out(text.substr(0, utf8_prefix_length(text, DISPLAY_CHARS - 1)));
    out.append(ELLIPSIS);
    return out;
}

void limit_display_text(std::string& text) {
    if (!too_long_to_show(text)) return;
    text.resize(utf8_prefix_length(text, DISPLAY_CHARS - 1));
    text.append(ELLIPSIS);
}

bool valid_utf8(std::string_view text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    for (;;) {
        while (end - p >= 16 && ((word_at(p) | word_at(p + 8)) & HIGH_BITS) == 0) p += 16;
        while (p < end && static_cast<unsigned char>(*p) < 0x80) ++p;
        if (p == end) return true;
        // The stretch up to the next eight ASCII bytes in a row, which no
        // character can straddle, is checked by the library.
        const char* stretch_end = p + 1;
        while (end - stretch_end >= 8 && (word_at(stretch_end) & HIGH_BITS) != 0) stretch_end += 8;
        if (end - stretch_end < 8) stretch_end = end;
        if (utf8::find_invalid(p, stretch_end) != stretch_end) return false;
        p = stretch_end;
    }
}

std::string_view trim_view(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && is_blank(text[b])) ++b;
    while (e > b && is_blank(text[e - 1])) --e;
    return text.substr(b, e - b);
}

std::string trim(std::string_view text) { return std::string(trim_view(text)); }

bool is_digits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!is_digit(c)) return false;
    return true;
}

std::optional<std::int64_t> parse_whole(std::string_view text) {
    text = trim_view(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> parse_decimal(std::string_view text) {
    text = trim_view(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    bool digit = false, point = false;
    for (char c : text) {
        if (is_digit(c)) {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digit) return std::nullopt;
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return negative ? -value : value;
}

std::string to_text(std::int64_t value) {
    char buffer[24];
    return std::string(buffer, put_number(buffer, value));
}

}  // namespace tenvik1
