#include "sorting.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#if !defined(_WIN32)
#include <locale.h>
#include <wctype.h>
#endif

#include "service/core/text_format.h"

namespace pandrel {

namespace {

using tenvik1::ItemField;
using tenvik1::ItemRecord;
using tenvik1::ItemTable;

constexpr std::array<std::string_view, 8> NUMERIC_SORT_KEYS = {
    "mybid", "mytime", "currentbid", "buyitnow", "qnty", "endtimeleft", "ship", "bids0",
};

// The C library's simple lower case, under a UTF-8 locale of our own: the
// user's locale is never consulted, so every user gets the same order. The
// Basic Multilingual Plane is read once into pages of 256 code points (pages
// without a capital stay unset); the planes above ask the library each time.
// Without such a locale every code point stays as it is.
class LibraryLower {
public:
    LibraryLower() {
#if !defined(_WIN32)
        utf8_ = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        if (utf8_ == static_cast<locale_t>(0)) return;
        for (char32_t c = 0; c < 0x10000; ++c) {
            const auto lower = static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), utf8_));
            if (lower == c || lower >= 0x10000) continue;  // none leaves the plane
            auto& page = pages_[c >> 8];
            if (!page) {
                page = std::make_unique<Page>();
                for (char32_t k = 0; k < 0x100; ++k) (*page)[k] = static_cast<char16_t>((c & 0xFF00) | k);
            }
            (*page)[c & 0xFF] = static_cast<char16_t>(lower);
        }
#endif
    }
    LibraryLower(const LibraryLower&) = delete;
    LibraryLower& operator=(const LibraryLower&) = delete;

    char32_t operator()(char32_t c) const {
        if (c >= 0x10000) return above_the_plane(c);
        const auto& page = pages_[c >> 8];
        return page ? (*page)[c & 0xFF] : c;
    }

private:
    [[gnu::noinline]] char32_t above_the_plane(char32_t c) const {
#if !defined(_WIN32)
        if (utf8_ != static_cast<locale_t>(0)) return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), utf8_));
#endif
        return c;
    }

    using Page = std::array<char16_t, 0x100>;
    std::array<std::unique_ptr<Page>, 0x100> pages_;
#if !defined(_WIN32)
    locale_t utf8_ = static_cast<locale_t>(0);
#endif
};

char32_t library_lower(char32_t c) {
    static const LibraryLower lower;
    return lower(c);
}

// A table for the scripts of most titles; the C library for the rest.
char32_t lower_code(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 0x20 : c;
    if (c < 0x100) return c >= 0xC0 && c <= 0xDE && c != 0xD7 ? c + 0x20 : c;
    if (c < 0x180) {
        if (c == 0x130) return 'i';
        if (c == 0x178) return 0xFF;
        if (c <= 0x137 || (c >= 0x14A && c <= 0x177)) return c | 1;
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c & 1 ? c + 1 : c;
        return c;
    }
    if (c < 0x530) {
        if (c >= 0x386 && c <= 0x3AB) {
            if (c == 0x386) return 0x3AC;
            if (c >= 0x388 && c <= 0x38A) return c + 37;
            if (c == 0x38C) return 0x3CC;
            if (c == 0x38E || c == 0x38F) return c + 63;
            if (c >= 0x391 && c != 0x3A2) return c + 0x20;
            return c;
        }
        if (c >= 0x3AC && c <= 0x3CE) return c;  // Greek small letters
        if (c >= 0x400) {
            if (c <= 0x40F) return c + 0x50;
            if (c <= 0x42F) return c + 0x20;
            if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || c >= 0x4D0) return c | 1;
            if (c == 0x4C0) return 0x4CF;
            if (c >= 0x4C1 && c <= 0x4CE) return c & 1 ? c + 1 : c;
            return c;
        }
    } else if (c >= 0x1E00 && c <= 0x1EFF) {
        if (c == 0x1E9E) return 0xDF;
        if (c <= 0x1E95 || c >= 0x1EA0) return c | 1;
        return c;
    }
    return library_lower(c);
}

char* put_utf8(char32_t c, char* out) {
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

bool continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

constexpr std::uint64_t EVERY_BYTE = 0x0101010101010101ull;

// Lower case of eight ASCII bytes at once: a byte's high bit is free, so the
// sums below never carry into the next byte.
std::uint64_t lower_ascii8(std::uint64_t bytes) {
    const std::uint64_t at_least_a = bytes + EVERY_BYTE * (0x80 - 'A');
    const std::uint64_t above_z = bytes + EVERY_BYTE * (0x80 - 'Z' - 1);
    const std::uint64_t capitals = at_least_a & ~above_z & (EVERY_BYTE * 0x80);
    return bytes | (capitals >> 2);
}

// Records are ordered through small index entries so that each key is worked
// out once per sort; the index as the last criterion makes std::sort stable.
struct NumberEntry {
    double key;
    std::uint32_t index;
    bool running;
};

// The first eight bytes, big-endian, decide most comparisons without
// touching the text.
struct TextEntry {
    std::uint64_t prefix;
    std::uint32_t offset;
    std::uint32_t length;
    std::uint32_t index;
};

std::uint64_t prefix_of(std::string_view text) {
    std::uint64_t prefix = 0;
    for (std::size_t k = 0; k < 8; ++k) {
        prefix = (prefix << 8) | (k < text.size() ? static_cast<unsigned char>(text[k]) : 0u);
    }
    return prefix;
}

inline void prefetch(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#endif
}

// Visits each record with its key text. The records lie scattered on the
// heap, so the walk fetches ahead: the key's slot in a record further on and
// the text of a nearer one.
template <typename Visit>
void for_each_key(const ItemTable& items, std::string_view key, std::optional<ItemField> field, Visit&& visit) {
    constexpr std::size_t AHEAD = 8;
    const std::size_t count = items.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (field) {
            if (i + 2 * AHEAD < count) prefetch(&items[i + 2 * AHEAD]->get(*field));
            if (i + AHEAD < count) prefetch(items[i + AHEAD]->get(*field).data());
        }
        const ItemRecord& record = *items[i];
        visit(i, record, field ? record.get(*field) : record.get(key));
    }
}

// Descending is the ascending order read backwards.
void apply_order(ItemTable& items, const std::vector<std::uint32_t>& order, bool ascending) {
    ItemTable sorted(items.size());
    const std::size_t last = order.size() - 1;
    for (std::size_t k = 0; k < order.size(); ++k) {
        sorted[ascending ? k : last - k] = std::move(items[order[k]]);
    }
    items.swap(sorted);
}

template <typename Entry>
std::vector<std::uint32_t> indexes_of(const std::vector<Entry>& entries) {
    std::vector<std::uint32_t> order;
    order.reserve(entries.size());
    for (const Entry& entry : entries) order.push_back(entry.index);
    return order;
}

std::vector<std::uint32_t> numeric_order(const ItemTable& items, std::string_view key,
                                         std::optional<ItemField> field, bool ending_soonest) {
    const bool time_left = field == ItemField::endtimeleft;
    std::vector<NumberEntry> entries;
    entries.reserve(items.size());
    for_each_key(items, key, time_left ? std::nullopt : field,
                 [&](std::size_t i, const ItemRecord& record, const std::string& text) {
                     double number = time_left ? static_cast<double>(record.endtimeleft_value) : tenvik1::myfloat(text);
                     // NaN would break the ordering; it is no number, like any other text.
                     if (std::isnan(number)) number = 0;
                     entries.push_back(
                         {number, static_cast<std::uint32_t>(i), time_left && record.endtimeleft_value > 0});
                 });
    if (time_left && ending_soonest) {
        std::sort(entries.begin(), entries.end(), [](const NumberEntry& a, const NumberEntry& b) {
            if (a.running != b.running) return a.running;
            if (a.key != b.key) return a.running ? a.key > b.key : a.key < b.key;
            return a.index < b.index;
        });
    } else {
        std::sort(entries.begin(), entries.end(), [](const NumberEntry& a, const NumberEntry& b) {
            return a.key != b.key ? a.key < b.key : a.index < b.index;
        });
    }
    return indexes_of(entries);
}

std::vector<std::uint32_t> text_order(const ItemTable& items, std::string_view key, std::optional<ItemField> field) {
    std::string buffer;
    buffer.reserve(items.size() * 32);
    std::vector<TextEntry> entries;
    entries.reserve(items.size());
    for_each_key(items, key, field, [&](std::size_t i, const ItemRecord&, const std::string& text) {
        const std::size_t offset = buffer.size();
        append_lower(text, buffer);
        entries.push_back({0, static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(buffer.size() - offset),
                           static_cast<std::uint32_t>(i)});
    });
    const std::string_view all = buffer;
    for (TextEntry& entry : entries) entry.prefix = prefix_of(all.substr(entry.offset, entry.length));
    std::sort(entries.begin(), entries.end(), [all](const TextEntry& a, const TextEntry& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        // string_view compares as unsigned bytes, which on UTF-8 is code point order.
        const int cmp = all.substr(a.offset, a.length).compare(all.substr(b.offset, b.length));
        return cmp != 0 ? cmp < 0 : a.index < b.index;
    });
    return indexes_of(entries);
}

}  // namespace

bool is_numeric_sort_key(std::string_view key) {
    return std::find(NUMERIC_SORT_KEYS.begin(), NUMERIC_SORT_KEYS.end(), key) != NUMERIC_SORT_KEYS.end();
}

void append_lower(std::string_view text, std::string& out) {
    // A lower-case letter rarely takes more bytes than its capital, so the
    // text's length is room enough but for those few, which make their own.
    const std::size_t base = out.size();
    out.resize(base + text.size());
    char* write = out.data() + base;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            if (i + 8 <= text.size()) {
                std::uint64_t bytes;
                std::memcpy(&bytes, text.data() + i, 8);
                if ((bytes & (EVERY_BYTE * 0x80)) == 0) {
                    bytes = lower_ascii8(bytes);
                    std::memcpy(write, &bytes, 8);
                    write += 8;
                    i += 8;
                    continue;
                }
            }
            *write++ = static_cast<char>(lead >= 'A' && lead <= 'Z' ? lead + 0x20 : lead);
            ++i;
            continue;
        }
        // A code point of two to four bytes; overlong forms, stray bytes and
        // code points past Unicode stay as they are (surrogates have no case
        // and come out as they went in).
        const std::size_t left = text.size() - i;
        const auto next = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
        std::size_t length = 0;
        char32_t code = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            if (left >= 2 && continuation(next(1))) {
                code = (char32_t{lead} & 0x1F) << 6 | (next(1) & 0x3F);
                length = 2;
            }
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            if (left >= 3 && continuation(next(1)) && continuation(next(2))) {
                code = (char32_t{lead} & 0x0F) << 12 | char32_t{next(1) & 0x3Fu} << 6 | (next(2) & 0x3F);
                if (code >= 0x800) length = 3;
            }
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            if (left >= 4 && continuation(next(1)) && continuation(next(2)) && continuation(next(3))) {
                code = (char32_t{lead} & 0x07) << 18 | char32_t{next(1) & 0x3Fu} << 12 |
                       char32_t{next(2) & 0x3Fu} << 6 | (next(3) & 0x3F);
                if (code >= 0x10000 && code <= 0x10FFFF) length = 4;
            }
        }
        if (length == 0) {
            *write++ = text[i];
            ++i;
            continue;
        }
        const char32_t lower = lower_code(code);
        if (length == 2 && lower >= 0x800) {  // two bytes grow to three
            const auto at = static_cast<std::size_t>(write - out.data());
            out.resize(out.size() + 1);
            write = out.data() + at;
        }
        write = put_utf8(lower, write);
        i += length;
    }
    out.resize(static_cast<std::size_t>(write - out.data()));
}

void _dosort(ItemTable& items, std::string_view key, bool ascending, bool sortendingsoonest) {
    if (items.empty()) return;
    const auto field = tenvik1::item_field_from_name(key);
    const auto order = is_numeric_sort_key(key) ? numeric_order(items, key, field, sortendingsoonest)
                                                : text_order(items, key, field);
    apply_order(items, order, ascending);
}

SortOrder next_sort(std::optional<std::string_view> column_key, const SortOrder& current) {
    const std::string_view key = sort_key_for_column(column_key.value_or(current.key));
    return SortOrder{std::string(key), !(key == current.key && current.ascending)};
}

std::optional<std::size_t> marked_column(std::string_view sort_key, const std::vector<GridColumn>& visible) {
    const auto column = column_from_key(column_for_sort_key(sort_key));
    if (!column) return std::nullopt;
    return visible_index(visible, *column);
}

}  // namespace pandrel
