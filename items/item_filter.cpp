#include "items/item_filter.h"

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <unordered_map>

#include <utf8.h>

namespace pandrel {

namespace {

using tenvik1::ItemField;

// The fields a filter looks at, in the order their texts are kept.
constexpr std::array<ItemField, 5> SEARCHED = {ItemField::ebayid, ItemField::title, ItemField::seller,
                                               ItemField::groupname, ItemField::notes};
// Ends each field's text: matches never run from one field into the next,
// since folding turns control characters into blanks.
constexpr char FIELD_END = '\x1f';

struct Spelling {
    char32_t first, last;
    const char* plain;
};

// Latin letters with their plain spelling, sorted. Capitals are included, so
// no case step is needed for them.
constexpr Spelling LATIN[] = {
    {0x00C0, 0x00C5, "a"}, {0x00C6, 0x00C6, "ae"}, {0x00C7, 0x00C7, "c"}, {0x00C8, 0x00CB, "e"},
    {0x00CC, 0x00CF, "i"}, {0x00D0, 0x00D0, "d"}, {0x00D1, 0x00D1, "n"}, {0x00D2, 0x00D6, "o"},
    {0x00D8, 0x00D8, "o"}, {0x00D9, 0x00DC, "u"}, {0x00DD, 0x00DD, "y"}, {0x00DE, 0x00DE, "th"},
    {0x00DF, 0x00DF, "ss"}, {0x00E0, 0x00E5, "a"}, {0x00E6, 0x00E6, "ae"}, {0x00E7, 0x00E7, "c"},
    {0x00E8, 0x00EB, "e"}, {0x00EC, 0x00EF, "i"}, {0x00F0, 0x00F0, "d"}, {0x00F1, 0x00F1, "n"},
    {0x00F2, 0x00F6, "o"}, {0x00F8, 0x00F8, "o"}, {0x00F9, 0x00FC, "u"}, {0x00FD, 0x00FD, "y"},
    {0x00FE, 0x00FE, "th"}, {0x00FF, 0x00FF, "y"}, {0x0100, 0x0105, "a"}, {0x0106, 0x010D, "c"},
    {0x010E, 0x0111, "d"}, {0x0112, 0x011B, "e"}, {0x011C, 0x0123, "g"}, {0x0124, 0x0127, "h"},
    {0x0128, 0x0131, "i"}, {0x0132, 0x0133, "ij"}, {0x0134, 0x0135, "j"}, {0x0136, 0x0138, "k"},
    {0x0139, 0x0142, "l"}, {0x0143, 0x014B, "n"}, {0x014C, 0x0151, "o"}, {0x0152, 0x0153, "oe"},
    {0x0154, 0x0159, "r"}, {0x015A, 0x0161, "s"}, {0x0162, 0x0167, "t"}, {0x0168, 0x0173, "u"},
    {0x0174, 0x0175, "w"}, {0x0176, 0x0178, "y"}, {0x0179, 0x017E, "z"}, {0x017F, 0x017F, "s"},
    {0x01A0, 0x01A1, "o"}, {0x01AF, 0x01B0, "u"}, {0x01CD, 0x01CE, "a"}, {0x01CF, 0x01D0, "i"},
    {0x01D1, 0x01D2, "o"}, {0x01D3, 0x01DC, "u"}, {0x0218, 0x0219, "s"}, {0x021A, 0x021B, "t"},
    {0x1E9E, 0x1E9E, "ss"}, {0x1EA0, 0x1EB7, "a"}, {0x1EB8, 0x1EC7, "e"}, {0x1EC8, 0x1ECB, "i"},
    {0x1ECC, 0x1EE3, "o"}, {0x1EE4, 0x1EF1, "u"}, {0x1EF2, 0x1EF9, "y"},
};

const char* latin_plain(char32_t c) {
    const auto after = std::upper_bound(std::begin(LATIN), std::end(LATIN), c,
                                        [](char32_t value, const Spelling& s) { return value < s.first; });
    if (after == std::begin(LATIN)) return nullptr;
    const Spelling& s = *std::prev(after);
    return c <= s.last ? s.plain : nullptr;
}

// Greek and Cyrillic in lower case, Greek without tonos and dialytika and
// with one sigma, Cyrillic ё as е; other characters as they are.
char32_t fold_letter(char32_t c) {
    switch (c) {
        case 0x0386: case 0x03AC: return 0x03B1;  // ά
        case 0x0388: case 0x03AD: return 0x03B5;  // έ
        case 0x0389: case 0x03AE: return 0x03B7;  // ή
        case 0x038A: case 0x03AA: case 0x03AF: case 0x03CA: case 0x0390: return 0x03B9;  // ί
        case 0x038C: case 0x03CC: return 0x03BF;  // ό
        case 0x038E: case 0x03AB: case 0x03CD: case 0x03CB: case 0x03B0: return 0x03C5;  // ύ
        case 0x038F: case 0x03CE: return 0x03C9;  // ώ
        case 0x03C2: return 0x03C3;  // ς
        case 0x0401: case 0x0451: return 0x0435;  // ё
        default: break;
    }
    if (c >= 0x0391 && c <= 0x03A9) return c + 0x20;
    if (c >= 0x0410 && c <= 0x042F) return c + 0x20;
    if (c >= 0x0400 && c <= 0x040F) return c + 0x50;
    return c;
}

bool combining_mark(char32_t c) { return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF); }

void fold_char(char32_t c, std::string& out) {
    if (combining_mark(c)) return;
    if (c == 0x00A0) {  // a no-break space matches a blank
        out += ' ';
        return;
    }
    if (const char* plain = latin_plain(c)) {
        out += plain;
        return;
    }
    utf8::append(fold_letter(c), std::back_inserter(out));
}

}  // namespace

void fold_for_search(std::string_view text, std::string& out) {
    const char* it = text.data();
    const char* const end = it + text.size();
    while (it != end) {
        const auto byte = static_cast<unsigned char>(*it);
        if (byte < 0x80) {
            char c = static_cast<char>(byte);
            if (byte >= 'A' && byte <= 'Z') c = static_cast<char>(byte + ('a' - 'A'));
            else if (byte < 0x20 || byte == 0x7F) c = ' ';
            out += c;
            ++it;
            continue;
        }
        const char* const start = it;
        try {
            fold_char(static_cast<char32_t>(utf8::next(it, end)), out);
        } catch (const utf8::exception&) {
            // Not UTF-8: the byte stands for itself, and matching goes on.
            out += *start;
            it = start + 1;
        }
    }
}

std::string fold_for_search(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    fold_for_search(text, out);
    return out;
}

bool ItemFilter::set_text(std::string_view text) {
    text_.assign(text);
    std::string needle = fold_for_search(text);
    if (needle == needle_) return false;
    needle_ = std::move(needle);
    return true;
}

bool ItemFilter::matches(const tenvik1::ItemRecord& record) const {
    if (!active()) return true;
    std::string folded;
    for (const ItemField field : SEARCHED) {
        fold_for_search(record.get(field), folded);
        folded += FIELD_END;
    }
    return folded.find(needle_) != std::string::npos;
}

bool ItemFilter::kept(const Slot& slot, const tenvik1::ItemPtr& item) const {
    if (slot.record != item.get()) return false;
    // The same owner: the same object, not a new one where an old one was.
    if (slot.owner.owner_before(item) || item.owner_before(slot.owner)) return false;
    // Records are replaced, not edited, but an edit that changes a length
    // is seen all the same.
    for (std::size_t f = 0; f < SEARCHED.size(); ++f)
        if (item->get(SEARCHED[f]).size() != slot.lengths[f]) return false;
    return true;
}

void ItemFilter::fold_into(Slot& slot, const tenvik1::ItemPtr& item, std::string& folded) const {
    slot.record = item.get();
    slot.owner = item;
    slot.offset = folded.size();
    for (std::size_t f = 0; f < SEARCHED.size(); ++f) {
        const std::string& value = item->get(SEARCHED[f]);
        slot.lengths[f] = static_cast<std::uint32_t>(value.size());
        fold_for_search(value, folded);
        folded += FIELD_END;
    }
    slot.length = folded.size() - slot.offset;
}

void ItemFilter::align(const tenvik1::ItemTable& items) {
    // The usual case while the user types: the same table in the same order.
    std::size_t same = 0;
    if (slots_.size() == items.size()) {
        while (same < items.size() && items[same] && slots_[same].record == items[same].get()) ++same;
    }
    if (same == items.size()) {
        bool all_kept = true;
        for (std::size_t i = 0; i < items.size() && all_kept; ++i) all_kept = kept(slots_[i], items[i]);
        if (all_kept) return;
    }

    // Another order or other records: texts are carried over by record.
    std::unordered_map<const tenvik1::ItemRecord*, std::size_t> old_slots;
    old_slots.reserve(slots_.size());
    for (std::size_t i = 0; i < slots_.size(); ++i) old_slots.emplace(slots_[i].record, i);
    std::vector<Slot> slots(items.size());
    std::string folded;
    folded.reserve(folded_.size() + 64);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i]) continue;
        const auto old = old_slots.find(items[i].get());
        if (old != old_slots.end() && kept(slots_[old->second], items[i])) {
            const Slot& from = slots_[old->second];
            slots[i] = from;
            slots[i].offset = folded.size();
            folded.append(folded_, from.offset, from.length);
        } else {
            fold_into(slots[i], items[i], folded);
        }
    }
    slots_ = std::move(slots);
    folded_ = std::move(folded);
    matched_for_.reset();
}

void ItemFilter::find_matches() const {
    if (matched_for_ && *matched_for_ == needle_ && matched_.size() == slots_.size()) return;
    // One sweep over all folded texts, which lie in slot order: after each
    // hit the search goes on at the next slot.
    matched_.assign(slots_.size(), 0);
    const std::boyer_moore_horspool_searcher searcher(needle_.begin(), needle_.end());
    const auto begin = folded_.begin();
    auto from = begin;
    std::size_t slot = 0;
    while (slot < slots_.size()) {
        const auto hit = std::search(from, folded_.end(), searcher);
        if (hit == folded_.end()) break;
        const auto at = static_cast<std::size_t>(hit - begin);
        while (slot < slots_.size() && slots_[slot].offset + slots_[slot].length <= at) ++slot;
        if (slot == slots_.size()) break;
        matched_[slot] = 1;
        from = begin + static_cast<std::ptrdiff_t>(slots_[slot].offset + slots_[slot].length);
        ++slot;
    }
    matched_for_ = needle_;
}

bool ItemFilter::matches_at(std::size_t i) const {
    if (!active()) return true;
    find_matches();
    return i < matched_.size() && matched_[i] != 0;
}

void ItemFilter::narrow(tenvik1::ItemTable& listed) {
    if (!active()) return;
    align(listed);
    std::size_t kept_count = 0;
    for (std::size_t i = 0; i < listed.size(); ++i)
        if (matches_at(i)) listed[kept_count++] = listed[i];
    listed.resize(kept_count);
}

}  // namespace pandrel
