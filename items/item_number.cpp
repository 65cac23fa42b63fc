#include "item_number.h"

namespace pandrel {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The run of digits that starts right after the first `marker`, if any.
std::optional<std::string> digits_after(std::string_view text, std::string_view marker) {
    auto at = text.find(marker);
    if (at == std::string_view::npos) return std::nullopt;
    std::string digits;
    for (auto i = at + marker.size(); i < text.size() && is_digit(text[i]); ++i) digits += text[i];
    if (digits.empty()) return std::nullopt;
    return digits;
}

}  // namespace

std::optional<std::string> extract_item_number(std::string_view text) {
    if (auto n = digits_after(text, "item=")) return n;
    if (auto n = digits_after(text, "QQitemZ")) return n;
    std::string digits;
    for (char c : text)
        if (is_digit(c)) digits += c;
    if (digits.empty()) return std::nullopt;
    return digits;
}

}  // namespace pandrel
