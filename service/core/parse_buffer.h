#pragma once
// What makes the record parser fast, kept apart from its reading rules: the
// padded parse buffer and the word-wise reads it allows, the guess of an
// attribute's field from the previous item, the reading in slices on
// threads, and the block that holds one reply's records.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "records.h"

namespace tenvik1::fast_read {

// The parse buffer ends in this many zero bytes, so that the names and
// values pugixml leaves in it can be read a word at a time. Texts elsewhere
// (pugixml's own empty text, a buffer it converted from UTF-16) are read
// byte by byte.
inline constexpr std::size_t PADDING = 16;

// A private copy of the document, parsed in place.
class ParseBuffer {
public:
    explicit ParseBuffer(std::string_view xml) : data_(new char[xml.size() + PADDING]), size_(xml.size()) {
        std::memcpy(data_.get(), xml.data(), xml.size());
        std::memset(data_.get() + xml.size(), 0, PADDING);
    }
    char* data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    bool holds(const char* text) const {
        const auto at = reinterpret_cast<std::uintptr_t>(text);
        const auto begin = reinterpret_cast<std::uintptr_t>(data_.get());
        return at >= begin && at < begin + size_;
    }

private:
    std::unique_ptr<char[]> data_;
    std::size_t size_;
};

inline constexpr bool WORD_READS = std::endian::native == std::endian::little;

inline std::uint64_t word_at(const char* text) {
    std::uint64_t word;
    std::memcpy(&word, text, sizeof word);
    return word;
}

// Length of a NUL-terminated text: some 310,000 short values a reply of
// 10,000 items, where a call to strlen costs more than the search.
inline std::size_t text_length(const char* text, const ParseBuffer& buffer) {
    if (!WORD_READS || !buffer.holds(text)) return std::strlen(text);
    for (std::size_t n = 0;; n += sizeof(std::uint64_t)) {
        const std::uint64_t word = word_at(text + n);
        // High bit set in each zero byte (and maybe in bytes after the first
        // zero, which the lowest bit ignores).
        const std::uint64_t zeros = (word - 0x0101010101010101u) & ~word & 0x8080808080808080u;
        if (zeros != 0) return n + static_cast<std::size_t>(std::countr_zero(zeros)) / 8;
    }
}

// The NUL-terminated `value` as the text of `slot`; append is the cheaper
// call on an empty string.
inline void copy_text(std::string& slot, const char* value, const ParseBuffer& buffer) {
    if (*value == '\0')
        slot.clear();
    else if (slot.empty())
        slot.append(value, text_length(value, buffer));
    else
        slot.assign(value, text_length(value, buffer));
}

// A known field name with its terminating NUL, as two words and a mask.
struct NameWords {
    std::uint64_t word[2] = {};
    std::uint64_t mask[2] = {};
};
const std::array<NameWords, ITEM_FIELD_COUNT>& name_words();

// True when the NUL-terminated `name` is exactly the name of `field`.
inline bool is_name(const char* name, ItemField field, const ParseBuffer& buffer) {
    const std::string_view known = item_field_name(field);
    if (WORD_READS && known.size() < PADDING && buffer.holds(name)) {
        static const std::array<NameWords, ITEM_FIELD_COUNT>& words = name_words();
        const NameWords& k = words[static_cast<std::size_t>(field)];
        return (((word_at(name) & k.mask[0]) ^ k.word[0]) | ((word_at(name + 8) & k.mask[1]) ^ k.word[1])) == 0;
    }
    for (std::size_t i = 0; i < known.size(); ++i)
        if (name[i] != known[i]) return false;
    return name[known.size()] == '\0';
}

// Replies give every item its attributes in the same order, so the field of
// the previous item's attribute at the same place is tried before the name
// is looked up.
class FieldGuess {
public:
    // The known field named `name`, the attribute at `position` of its item.
    std::optional<ItemField> field(std::size_t position, const char* name, const ParseBuffer& buffer) {
        if (position < slots_.size() && slots_[position] && is_name(name, *slots_[position], buffer))
            return slots_[position];
        const std::optional<ItemField> found = item_field_from_name(name);
        if (found && position < slots_.size()) slots_[position] = found;
        return found;
    }

private:
    std::array<std::optional<ItemField>, 48> slots_{};
};

// Walking pugixml's tree costs more than its parse (the tree is several times
// the reply's size), and a long reply's records take as long to drop: both
// are done in slices on up to four threads.
std::size_t reading_threads(std::size_t items);

// Calls work(begin, end) for slices that cover [0, count), the first on this
// thread; where no thread can be started, this thread does its slice too.
template <typename Work>
void in_slices(std::size_t count, const Work& work) noexcept {
    const std::size_t threads = reading_threads(count);
    const std::size_t slice = (count + threads - 1) / threads;
    std::vector<std::jthread> helpers;
    for (std::size_t t = 1; t < threads; ++t) {
        const std::size_t begin = std::min(t * slice, count);
        const std::size_t end = std::min(begin + slice, count);
        try {
            helpers.emplace_back(work, begin, end);
        } catch (...) {
            work(begin, end);
        }
    }
    work(0, std::min(slice, count));
}

// The records of one reply in one allocation. Each record is made by the
// thread that reads its item, so that its memory is written while in that
// core's cache.
class RecordBlock {
public:
    explicit RecordBlock(std::size_t count) : records_(std::allocator<ItemRecord>().allocate(count)), count_(count) {}
    ~RecordBlock() {
        in_slices(count_, [this](std::size_t begin, std::size_t end) { std::destroy(records_ + begin, records_ + end); });
        std::allocator<ItemRecord>().deallocate(records_, count_);
    }
    RecordBlock(const RecordBlock&) = delete;
    RecordBlock& operator=(const RecordBlock&) = delete;

    // Every record of [begin, end) must be made before the block goes.
    void make(std::size_t begin, std::size_t end) noexcept {
        for (std::size_t i = begin; i < end; ++i) std::construct_at(records_ + i);
    }
    ItemRecord& operator[](std::size_t i) { return records_[i]; }

private:
    ItemRecord* records_;
    std::size_t count_;
};

}  // namespace tenvik1::fast_read
