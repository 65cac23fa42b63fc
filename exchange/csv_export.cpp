/*
 * Builds the whole CSV document in memory and returns it as one string. items_csv writes the
 * header and then the records, and each field, whatever its source, goes through append_csv_field,
 * so quoting is decided in one place, while commas and row ends are added outside it. End times
 * pass through local_iso8601 first.
 */
#include "exchange/csv_export.h"

#include <ctime>

#include "service/core/text_format.h"

namespace pandrel {

using tenvik1::ItemField;

void append_csv_field(std::string_view value, std::string& out) {
    if (value.find_first_of(",\"\r\n") == std::string_view::npos) {
        out.append(value);
        return;
    }
    out += '"';
    // An inner quote is written twice: 5" disc comes out as "5"" disc".
    for (const char c : value) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

std::string local_iso8601(std::int64_t seconds) {
    const auto time = static_cast<std::time_t>(tenvik1::clamp_time(seconds));
    std::tm local{};
    if (!localtime_r(&time, &local)) return {};
    char text[40];
    // %z gives "+0100"; ISO 8601's extended form wants "+01:00".
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
    // strftime returns 0 when the text does not fit; the insert below needs the offset's digits at
    // the end.
    if (length < 5) return {};
    std::string out(text, length);
    out.insert(out.size() - 2, 1, ':');
    return out;
}

std::string items_csv(const std::vector<ExportColumn>& columns, const tenvik1::ItemTable& records,
                      std::int64_t timediff) {
    std::string out(UTF8_BOM);
    auto end_row = [&out] { out += "\r\n"; };
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (c) out += ',';
        append_csv_field(columns[c].title, out);
    }
    end_row();

    std::string cell;
    for (const tenvik1::ItemPtr& record : records) {
        if (!record) continue;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (c) out += ',';
            switch (columns[c].column) {
                case GridColumn::title: append_csv_field(record->get(ItemField::title), out); break;
                case GridColumn::notes: append_csv_field(record->get(ItemField::notes), out); break;
                case GridColumn::timeleft:
                    // Each operand is clamped before the addition, and local_iso8601 clamps the
                    // sum again before it becomes a time_t.
                    append_csv_field(local_iso8601(tenvik1::clamp_time(record->endtime_value) +
                                                   tenvik1::clamp_time(timediff)),
                                     out);
                    break;
                default:
                    render_cell(columns[c].column, *record, cell);
                    append_csv_field(cell, out);
                    break;
            }
        }
        end_row();
    }
    return out;
}

}  // namespace pandrel
