#pragma once
// The items list as a CSV document (RFC 4180, UTF-8) for spreadsheets.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "items/columns.h"
#include "service/core/records.h"

namespace pandrel {

// A column of the export: which one, and its title as the grid shows it.
struct ExportColumn {
    GridColumn column;
    std::string title;
};

// Starts the document, so that spreadsheets on Windows read it as UTF-8
// rather than in the system's code page.
inline constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

// The document: the byte order mark, a header row of the titles, then one
// row per record in order, every row ended by CR LF. A cell holds what the
// grid's cell shows, except that titles and notes are whole (the grid
// shortens them) and Time Left holds the end time, plus `timediff`, as local
// ISO 8601 time.
std::string items_csv(const std::vector<ExportColumn>& columns, const tenvik1::ItemTable& records,
                      std::int64_t timediff = 0);

// Appends `value` as one field: quoted, with its quotes doubled, when it
// holds a comma, a quote, a CR or an LF.
void append_csv_field(std::string_view value, std::string& out);

// Seconds since the epoch as local time with its offset from UTC,
// "2026-12-21T10:20:17+01:00". Values beyond what the system's calendar
// holds give an empty text.
std::string local_iso8601(std::int64_t seconds);

}  // namespace pandrel
