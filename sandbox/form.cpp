/*
 * Turns urlencoded request text into name/value pairs, looks values up in them, and prepares text
 * for XML. parse_form splits at the raw separators before percent_decode sees either half, so an
 * encoded & or = stays inside its name or value. field and field_values scan the list on each
 * call, while FieldIndex hashes it once. append_xml_attribute escapes markup but does not check
 * the encoding; that is the separate work of clean_text.
 */
#include "form.h"

namespace pandrel::sandbox {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Plain runs go in one piece: bodies of megabytes are decoded here.
    while (!text.empty()) {
        const auto at = text.find_first_of("+%");
        out.append(text.substr(0, at));
        if (at == std::string_view::npos) break;
        if (text[at] == '+') {
            out += ' ';
            text.remove_prefix(at + 1);
        } else if (at + 2 < text.size() && hex_value(text[at + 1]) >= 0 && hex_value(text[at + 2]) >= 0) {
            // "%2B" gives 2 * 16 + 11 = 43, a plus sign. It goes straight to the output and is not
            // scanned again, so it does not become a blank.
            out += static_cast<char>(hex_value(text[at + 1]) * 16 + hex_value(text[at + 2]));
            text.remove_prefix(at + 3);
        } else {
            // Only the percent sign is consumed and the scan resumes right after it: "%%41"
            // becomes "%A".
            out += '%';
            text.remove_prefix(at + 1);
        }
    }
    return out;
}

FieldList parse_form(std::string_view text) {
    FieldList fields;
    while (!text.empty()) {
        auto amp = text.find('&');
        std::string_view pair = text.substr(0, amp);
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
        if (pair.empty()) continue;
        // The first "=" splits, so "a=b=c" has the value "b=c".
        auto eq = pair.find('=');
        if (eq == std::string_view::npos)
            fields.emplace_back(percent_decode(pair), std::string());
        else
            fields.emplace_back(percent_decode(pair.substr(0, eq)), percent_decode(pair.substr(eq + 1)));
    }
    return fields;
}

std::optional<std::string> field(const FieldList& fields, std::string_view name) {
    for (const auto& [n, v] : fields)
        if (n == name) return v;
    return std::nullopt;
}

std::vector<std::string> field_values(const FieldList& fields, std::string_view name) {
    std::vector<std::string> values;
    for (const auto& [n, v] : fields)
        if (n == name) values.push_back(v);
    return values;
}

FieldIndex::FieldIndex(const FieldList& fields) {
    first_.reserve(fields.size());
    // try_emplace leaves a name that is already there alone, so the first value wins.
    for (const auto& [name, value] : fields) first_.try_emplace(name, value);
}

std::optional<std::string_view> FieldIndex::first(std::string_view name) const {
    auto found = first_.find(name);
    if (found == first_.end()) return std::nullopt;
    return found->second;
}

std::string clean_text(std::string_view text) {
    static constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') out += static_cast<char>(c);
            ++i;
            continue;
        }
        std::size_t len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
        // The test for 0xE0 above also lets bytes over 0xF4 through as length 3; this takes them
        // out.
        if (c > 0xF4) len = 0;
        bool ok = len > 0 && i + len <= text.size();
        std::uint32_t cp = 0;
        if (ok) {
            // The mask keeps the lead byte's payload bits. For E2 82 AC it leaves 2, and the loop
            // goes on to 0x82 and then 0x20AC.
            cp = c & (0xFF >> (len + 1));
            for (std::size_t k = 1; k < len; ++k) {
                auto cc = static_cast<unsigned char>(text[i + k]);
                if ((cc & 0xC0) != 0x80) {
                    ok = false;
                    break;
                }
                cp = (cp << 6) | (cc & 0x3F);
            }
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if (ok && ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                   (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF))
            ok = false;
        if (ok) {
            out.append(text.substr(i, len));
            i += len;
        } else {
            // Only one byte is skipped, so a good character after a broken sequence survives: E2
            // 82 41 gives two replacements and then "A".
            out += REPLACEMENT;
            ++i;
        }
    }
    return out;
}

void append_xml_attribute(std::string& out, std::string_view name, std::string_view value) {
    out += ' ';
    out += name;
    out += "=\"";
    // Plain runs go in one piece: replies of thousands of items are built here.
    static constexpr std::string_view SPECIAL = "&<>\"\n\r\t";
    while (!value.empty()) {
        auto at = value.find_first_of(SPECIAL);
        out.append(value.substr(0, at));
        if (at == std::string_view::npos) break;
        switch (value[at]) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        // An XML parser turns literal line breaks and tabs in attribute values into blanks; as
        // character references they survive.
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default: out += "&#9;"; break;
        }
        value.remove_prefix(at + 1);
    }
    out += '"';
}

}  // namespace pandrel::sandbox
