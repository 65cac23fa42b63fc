/*
 * Keeps a bounded record of requests. add_logged_fields trims what an entry holds before it is
 * stored, and RequestLog::add then charges its estimated size and drops old entries. The class has
 * no lock of its own, so callers must serialise access to it.
 */
#include "request_log.h"

namespace pandrel::sandbox {

namespace {

// Roughly what an entry holds on the heap: the texts, and a string object
// (or a map node) for each of them.
std::size_t footprint(const LoggedRequest& r) {
    constexpr std::size_t PER_TEXT = sizeof(std::string);
    constexpr std::size_t PER_NODE = 64;
    std::size_t n = sizeof(LoggedRequest) + r.method.size() + r.path.size() + r.user_agent.size() +
                    r.content_type.size();
    for (const auto& [name, value] : r.fields) n += name.size() + value.size() + 2 * PER_TEXT;
    for (const auto& [name, value] : r.headers) n += name.size() + value.size() + 2 * PER_TEXT;
    for (const auto& [name, value] : r.cookies) n += name.size() + value.size() + 2 * PER_TEXT + PER_NODE;
    return n;
}

// The longest prefix of `text` within `size` bytes that ends on a character.
std::string_view whole_characters(std::string_view text, std::size_t size) {
    // Past this test text[size] exists. It is the first byte left out, and while it is a
    // continuation byte the cut would split a character.
    if (size >= text.size()) return text;
    while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
    return text.substr(0, size);
}

}  // namespace

void add_logged_fields(LoggedRequest& entry, const FieldList& fields) {
    // Adding nothing after a cut keeps the logged fields a prefix of those that arrived.
    if (entry.fields_cut) return;
    std::size_t used = 0;
    for (const auto& [name, value] : entry.fields) used += name.size() + value.size();
    for (const auto& [name, value] : fields) {
        if (used + name.size() + value.size() <= LOGGED_FIELD_BYTES) {
            entry.fields.emplace_back(name, value);
            used += name.size() + value.size();
            continue;
        }
        entry.fields_cut = true;
        // This test also keeps the subtraction below from wrapping. A name that fills the budget
        // by itself is left out along with its value.
        if (used + name.size() < LOGGED_FIELD_BYTES)
            entry.fields.emplace_back(name, std::string(whole_characters(value, LOGGED_FIELD_BYTES - used - name.size())));
        return;
    }
}

void RequestLog::add(LoggedRequest entry) {
    // Measured before the move empties the entry, and stored beside it so that eviction subtracts
    // the same number.
    const std::size_t size = footprint(entry);
    entries_.push_back({std::move(entry), size});
    bytes_ += size;
    // The newest entry stays even when it alone exceeds max_bytes_.
    while (entries_.size() > 1 && (entries_.size() > max_entries_ || bytes_ > max_bytes_)) {
        bytes_ -= entries_.front().bytes;
        entries_.pop_front();
    }
}

std::vector<LoggedRequest> RequestLog::entries() const {
    std::vector<LoggedRequest> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.request);
    return out;
}

void RequestLog::clear() {
    entries_.clear();
    bytes_ = 0;
}

}  // namespace pandrel::sandbox
