// myfloat and timeconvert against models of their documented rules.
// - timeconvert: any 64-bit number gives "Ended" or its "d h m" / "h m s" /
//   "m s" / "s" text;
// - myfloat: the number starts at the first digit (a "." right before it
//   counts, and a "-" before that makes it negative), commas between digits
//   before the point are dropped, one point at most, anything else ends it;
//   no digit gives 0, a value too large for a double the largest double.
//   Never NaN or infinite.
// The input is read both as the text and, by its first eight bytes, as the
// number of seconds.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "fuzz/fuzz_support.h"
#include "service/core/text_format.h"

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

double model_float(std::string_view text) {
    const std::size_t first = text.find_first_of("0123456789");
    if (first == std::string_view::npos) return 0;
    std::size_t begin = first;
    if (begin > 0 && text[begin - 1] == '.') --begin;
    const bool negative = begin > 0 && text[begin - 1] == '-';
    std::string number;
    bool point = false;
    for (std::size_t i = begin; i < text.size(); ++i) {
        const char c = text[i];
        const bool between_digits = !number.empty() && digit(number.back()) && i + 1 < text.size() && digit(text[i + 1]);
        if (c == ',' && !point && between_digits) continue;
        if (c == '.' && !point) {
            point = true;
            number += c;
            continue;
        }
        if (!digit(c)) break;
        number += c;
    }
    // strtod rounds correctly too, under the C locale the fuzzer runs in.
    double value = std::strtod(number.c_str(), nullptr);
    if (std::isinf(value)) value = std::numeric_limits<double>::max();
    return negative ? -value : value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    std::int64_t seconds = 0;
    std::memcpy(&seconds, data, std::min<std::size_t>(size, sizeof seconds));
    const std::int64_t negated = seconds == std::numeric_limits<std::int64_t>::min() ? std::numeric_limits<std::int64_t>::max() : -seconds;
    for (const std::int64_t s : {seconds, seconds / 1000003, negated, seconds % 200000}) {
        const std::string got = tenvik1::timeconvert(s);
        FUZZ_CHECK(got == fuzz::reference_time_left(s), "timeconvert(%lld) = \"%s\"", static_cast<long long>(s),
                   got.c_str());
        std::string reused = "a longer text already in the buffer";
        tenvik1::timeconvert_into(s, reused);
        FUZZ_CHECK(reused == got, "timeconvert_into(%lld) = \"%s\"", static_cast<long long>(s), reused.c_str());
    }

    const double got = tenvik1::myfloat(text);
    const double expected = model_float(text);
    FUZZ_CHECK(std::isfinite(got), "myfloat(\"%s\") = %g", fuzz::shown(text).c_str(), got);
    FUZZ_CHECK(got == expected, "myfloat(\"%s\") = %.17g, expected %.17g", fuzz::shown(text).c_str(), got, expected);
    return 0;
}
