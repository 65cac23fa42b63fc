#include "item_number.h"

#include <algorithm>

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

// Today's item pages end their path in the number, with the title, a hash and
// tracking parameters around it that hold digits of their own.
std::optional<std::string> item_page_number(std::string_view text) {
    const std::string_view path = text.substr(0, text.find_first_of("?#"));
    constexpr std::string_view ITM = "/itm/";
    const auto at = path.find(ITM);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view rest = path.substr(at + ITM.size());
    const auto slash = rest.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? rest : rest.substr(slash + 1);
    if (last.size() < 6 || last.size() > 19 || !std::all_of(last.begin(), last.end(), is_digit)) return std::nullopt;
    return std::string(last);
}

}  // namespace

std::optional<std::string> extract_item_number(std::string_view text) {
    if (auto n = digits_after(text, "item=")) return n;
    if (auto n = digits_after(text, "QQitemZ")) return n;
    if (auto n = item_page_number(text)) return n;
    std::string digits;
    for (char c : text)
        if (is_digit(c)) digits += c;
    if (digits.empty()) return std::nullopt;
    return digits;
}

}  // namespace pandrel
