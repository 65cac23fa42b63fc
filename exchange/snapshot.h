#pragma once
// Snapshot files: the item table and the group table as one XML document,
// written by File > Save as and read back by File > Open File. No window.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "service/core/records.h"

namespace pandrel {

#if defined(_WIN32)
inline constexpr std::string_view SNAPSHOT_LINE_END = "\r\n";
#else
inline constexpr std::string_view SNAPSHOT_LINE_END = "\n";
#endif

// The document: the declaration, then `tenvik` holding `items` and `groups`,
// one element a line, indented by a tab a level, an empty list as an empty
// tag; each `item` with exactly the 31 stored fields and each `group` with
// the five group fields, attributes in ascending order of their names by
// character code. Every line ends with `line_end`.
std::string snapshot_document(const tenvik1::ItemTable& items, const tenvik1::GroupTable& groups,
                              std::string_view line_end = SNAPSHOT_LINE_END);

// Appends `value` as the text between an attribute's quotes: &, <, > and the
// double quote as entities, line feed, carriage return and tab as character
// references (a reader would give them back as blanks otherwise), every other
// character unchanged. What no XML document may hold (control characters,
// bytes that are not UTF-8, U+FFFE, U+FFFF) becomes U+FFFD, so that every
// snapshot stays readable.
void append_attribute_value(std::string& out, std::string_view value);

// Writes the snapshot to `path` through a temporary file and a rename: a
// failure leaves what was there untouched, and `error` gets "path: reason".
// Temporary files that earlier saves, killed halfway, left beside it go.
// A file that is replaced keeps its permissions; a new one gets what the
// umask lets.
bool write_snapshot(const std::filesystem::path& path, const tenvik1::ItemTable& items,
                    const tenvik1::GroupTable& groups, std::string* error = nullptr);

struct SnapshotTables {
    tenvik1::ItemTable items;
    tenvik1::GroupTable groups;
};

// Reads a snapshot, gzip-compressed or plain, with no settings taken from it.
// Nothing, with "path: reason" in `error`, when the file cannot be read, is
// damaged or is no snapshot (not a document of this program, or one without
// the item list or the group list).
std::optional<SnapshotTables> read_snapshot(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace pandrel
