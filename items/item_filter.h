#pragma once
// The search box's filter over the listed items: an item stays when its eBay
// number, title, seller, group name or note contains the typed text, letter
// case and accents aside.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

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

    bool matches(const tenvik1::ItemRecord& record);
    // Keeps the records that match, in order. `table_size`, the item
    // table's size, tells how many kept texts may still be of use.
    void narrow(tenvik1::ItemTable& listed, std::size_t table_size = 0);

    // The folded texts are kept per record, checked against the record's
    // fields before each use, so a record changed in place or a new record
    // at an old one's address is folded afresh. Entries no narrowing asked
    // for lately are dropped.
    std::size_t kept_records() const { return index_.size(); }

private:
    struct Entry {
        std::string raw;     // the matched fields as they were folded, each followed by '\x1f'
        std::string folded;  // their matching forms, each followed by '\x1f'
        std::uint32_t used = 0;  // the narrowing that last asked
    };
    const std::string& folded_text(const tenvik1::ItemRecord& record);
    void drop_unused(std::size_t kept);

    std::string text_;
    std::string needle_;
    std::unordered_map<const tenvik1::ItemRecord*, Entry> index_;
    std::uint32_t pass_ = 0;
};

}  // namespace pandrel
