// The CSV export's quoting with arbitrary bytes (UTF-8 and worse) in every
// column title and record field. The document is read back by a strict
// RFC 4180 reader of this target's own:
// - it starts with the UTF-8 byte order mark and every row ends in CR LF;
// - the header row gives the titles and each record's row its cells (titles
//   and notes whole, other cells their template filled), field for field;
// - a field is quoted exactly when it holds a comma, a quote, CR or LF.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "exchange/csv_export.h"
#include "fuzz/fuzz_support.h"

namespace {

using pandrel::GridColumn;
using tenvik1::ItemField;

struct Field {
    std::string text;
    bool quoted = false;
};
using Row = std::vector<Field>;

// RFC 4180 as written: fields split by commas, rows ended by CR LF (the last
// one too), a quoted field's quotes doubled; a quote inside an unquoted
// field, a lone CR or LF outside quotes, or anything between a closing quote
// and the next comma or row end makes the document unreadable.
std::optional<std::vector<Row>> read_csv(std::string_view doc) {
    std::vector<Row> rows;
    std::size_t pos = 0;
    while (pos < doc.size()) {
        Row row;
        for (;;) {
            Field field;
            if (doc[pos] == '"') {
                field.quoted = true;
                ++pos;
                for (;;) {
                    if (pos >= doc.size()) return std::nullopt;
                    if (doc[pos] == '"') {
                        if (pos + 1 < doc.size() && doc[pos + 1] == '"') {
                            field.text += '"';
                            pos += 2;
                            continue;
                        }
                        ++pos;
                        break;
                    }
                    field.text += doc[pos++];
                }
            } else {
                while (pos < doc.size() && doc[pos] != ',' && doc[pos] != '\r') {
                    if (doc[pos] == '"' || doc[pos] == '\n') return std::nullopt;
                    field.text += doc[pos++];
                }
            }
            row.push_back(std::move(field));
            if (pos < doc.size() && doc[pos] == ',') {
                ++pos;
                continue;
            }
            if (doc.substr(pos, 2) != "\r\n") return std::nullopt;
            pos += 2;
            break;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

bool needs_quotes(std::string_view text) { return text.find_first_of(",\"\r\n") != std::string_view::npos; }

constexpr GridColumn COLUMNS[] = {GridColumn::ebayid, GridColumn::title, GridColumn::seller, GridColumn::notes};

// The cell a column holds by its documented template.
std::string expected_cell(GridColumn column, const tenvik1::ItemRecord& r) {
    switch (column) {
    case GridColumn::ebayid: return r.get(ItemField::ebayid);
    case GridColumn::title: return r.get(ItemField::title);
    case GridColumn::seller: return r.get(ItemField::seller) + " (" + r.get(ItemField::sellerfb) + ")";
    default: return r.get(ItemField::notes);
    }
}

void check_row(const Row& row, const std::vector<std::string>& expected, std::size_t number) {
    FUZZ_CHECK(row.size() == expected.size(), "row %zu: %zu fields, %zu written", number, row.size(), expected.size());
    for (std::size_t c = 0; c < row.size(); ++c) {
        FUZZ_CHECK(row[c].text == expected[c], "row %zu field %zu: \"%s\" read, \"%s\" written", number, c,
                   fuzz::shown(row[c].text).c_str(), fuzz::shown(expected[c]).c_str());
        FUZZ_CHECK(row[c].quoted == needs_quotes(expected[c]), "row %zu field %zu quoted %d: \"%s\"", number, c,
                   int(row[c].quoted), fuzz::shown(expected[c]).c_str());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    std::vector<pandrel::ExportColumn> columns(input.ConsumeIntegralInRange<std::size_t>(1, 6));
    for (auto& column : columns) {
        column.column = input.PickValueInArray(COLUMNS);
        column.title = input.ConsumeRandomLengthString(64);
    }
    tenvik1::ItemTable records(input.ConsumeIntegralInRange<std::size_t>(0, 8));
    for (auto& record : records) {
        record = std::make_shared<tenvik1::ItemRecord>();
        for (const ItemField field : {ItemField::ebayid, ItemField::title, ItemField::seller, ItemField::sellerfb,
                                      ItemField::notes})
            record->set(field, input.ConsumeRandomLengthString(256));
    }
    // A row of fields as they come, through the field writer alone.
    std::vector<std::string> loose;
    while (input.remaining_bytes() > 0) loose.push_back(input.ConsumeRandomLengthString(256));

    const std::string doc = pandrel::items_csv(columns, records);
    FUZZ_CHECK(doc.starts_with(pandrel::UTF8_BOM), "no byte order mark");
    const auto rows = read_csv(std::string_view(doc).substr(pandrel::UTF8_BOM.size()));
    FUZZ_CHECK(rows, "the export is no RFC 4180 document: \"%s\"", fuzz::shown(doc, 400).c_str());
    FUZZ_CHECK(rows->size() == 1 + records.size(), "%zu rows for %zu records", rows->size(), records.size());
    std::vector<std::string> expected;
    for (const auto& column : columns) expected.push_back(column.title);
    check_row((*rows)[0], expected, 0);
    for (std::size_t r = 0; r < records.size(); ++r) {
        expected.clear();
        for (const auto& column : columns) expected.push_back(expected_cell(column.column, *records[r]));
        check_row((*rows)[r + 1], expected, r + 1);
    }

    if (!loose.empty()) {
        std::string line;
        for (std::size_t i = 0; i < loose.size(); ++i) {
            if (i) line += ',';
            pandrel::append_csv_field(loose[i], line);
        }
        line += "\r\n";
        const auto read = read_csv(line);
        FUZZ_CHECK(read && read->size() == 1, "a row of %zu fields: \"%s\"", loose.size(), fuzz::shown(line).c_str());
        check_row(read->front(), loose, 0);
    }
    return 0;
}
