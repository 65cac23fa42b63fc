#pragma once
// The search box's filter over the listed items: an item stays when its eBay
// number, title, seller, group name or note contains the typed text, letter
// case and accents aside.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "service/core/records.h"

namespace pandrel {

// Appends the matching form of UTF-8 text to `out`: letters in lower case,
// Latin letters without their accents (ß, æ, œ, þ spelled out, ø, ł, đ
// plain), Greek without its tonos and final sigma, Cyrillic ё as е,
// combining marks dropped, control characters as blanks. Bytes that are no
// UTF-8 stand for themselves.
void fold_for_search(std::string_view text, std::string& out);
std::string fold_for_search(std::string_view text);

class ItemFilter {
public:
    // The typed text; returns whether the filter changed (what it matches,
    // not just the text).
    bool set_text(std::string_view text);
    const std::string& text() const { return text_; }
    // False while the text folds to nothing: then every item matches.
    bool active() const { return !needle_.empty(); }

    // Whether the record matches, folded afresh.
    bool matches(const tenvik1::ItemRecord& record) const;

    // Folded texts are kept in the order of the table last aligned to, so
    // that a typed letter reads them in one sweep. Aligning keeps the text
    // of a record that is still the same object with fields of the same
    // lengths, and folds the others; a table reordered, replaced or changed
    // costs one pass over the records.
    void align(const tenvik1::ItemTable& items);
    // Whether record `i` of the table last aligned to matches.
    bool matches_at(std::size_t i) const;
    std::size_t kept_records() const { return slots_.size(); }

    // Keeps the records of `listed` that match, in order (aligns to it).
    void narrow(tenvik1::ItemTable& listed);

private:
    struct Slot {
        const tenvik1::ItemRecord* record = nullptr;
        std::weak_ptr<tenvik1::ItemRecord> owner;  // tells a new record at an old one's address
        std::array<std::uint32_t, 5> lengths{};    // of the searched fields when folded
        std::size_t offset = 0, length = 0;        // of the folded text in folded_
    };
    bool kept(const Slot& slot, const tenvik1::ItemPtr& item) const;
    void fold_into(Slot& slot, const tenvik1::ItemPtr& item, std::string& folded) const;

    std::string text_;
    std::string needle_;
    std::vector<Slot> slots_;
    std::string folded_;  // every slot's folded text in slot order, each field ended by '\x1f'
    // Which slots hold the needle, found in one sweep for the needle named.
    void find_matches() const;
    mutable std::vector<char> matched_;
    mutable std::optional<std::string> matched_for_;
};

}  // namespace pandrel
