#pragma once
// The sandbox's log of requests, which tests read. Bounded twice, so that
// large or endless requests cannot grow it: each request keeps a prefix of
// its fields, and the log the newest requests up to a count and a size.

#include <cstddef>
#include <deque>
#include <vector>

#include "sandbox_service.h"

namespace pandrel::sandbox {

inline constexpr std::size_t LOGGED_FIELD_BYTES = 64u << 10;

// Appends `fields` to `entry.fields` while their names and values stay within
// LOGGED_FIELD_BYTES in all. The value that crosses the budget is cut at a
// character boundary, the fields after it are left out, and `fields_cut` is
// set.
void add_logged_fields(LoggedRequest& entry, const FieldList& fields);

class RequestLog {
public:
    explicit RequestLog(std::size_t max_entries = 20000, std::size_t max_bytes = 32u << 20)
        : max_entries_(max_entries), max_bytes_(max_bytes) {}

    // Drops the oldest entries while either bound is passed.
    void add(LoggedRequest entry);
    std::vector<LoggedRequest> entries() const;
    void clear();
    std::size_t bytes() const { return bytes_; }

private:
    struct Entry {
        LoggedRequest request;
        std::size_t bytes;
    };
    std::deque<Entry> entries_;
    std::size_t bytes_ = 0;
    std::size_t max_entries_, max_bytes_;
};

}  // namespace pandrel::sandbox
