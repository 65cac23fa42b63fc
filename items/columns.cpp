/*
 * Translates between the text kept in the settings and the column types, and decides what a cell
 * shows and in which colour. Column lists and widths are both '|'-separated: the list names its
 * columns by key, while a width belongs to a column by its position in table order. Cell texts
 * come from templates that are split once into literals and record fields, then rendered per
 * record. Those compiled templates are the only state kept between calls.
 */
#include "columns.h"

#include <charconv>

#include "service/core/text_format.h"

namespace pandrel {

namespace {

// Empty pieces are passed on too: "a||b" gives three pieces and an empty text gives one, which
// keeps positions right for callers that count them. The pieces are views into `text` and must not
// outlive it.
template <typename Callback>
void for_each_piece(std::string_view text, char separator, Callback&& callback) {
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        callback(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return;
        start = end + 1;
    }
}

}  // namespace

std::optional<GridColumn> column_from_key(std::string_view key) {
    for (std::size_t i = 0; i < GRID_COLUMN_COUNT; ++i) {
        if (GRID_FIELDS[i] == key) return static_cast<GridColumn>(i);
    }
    return std::nullopt;
}

// A column missing from GRID_SORT sorts by its own key. The argument itself is then returned, so
// the result must not outlive the caller's text.
std::string_view sort_key_for_column(std::string_view column_key) {
    for (const auto& [column, field] : GRID_SORT) {
        if (column == column_key) return field;
    }
    return column_key;
}

// The reverse lookup; where several columns share a sort field, the first in GRID_SORT is the
// answer. As above, the result may be a view of the argument.
std::string_view column_for_sort_key(std::string_view sort_key) {
    for (const auto& [column, field] : GRID_SORT) {
        if (field == sort_key) return column;
    }
    return sort_key;
}

// Keeps the order and the repeats of the text and drops unknown keys, so the result can be empty
// or longer than the number of distinct columns.
std::vector<GridColumn> visible_columns(std::string_view gridfields) {
    std::vector<GridColumn> visible;
    for_each_piece(gridfields, '|', [&](std::string_view piece) {
        if (auto column = column_from_key(piece)) visible.push_back(*column);
    });
    return visible;
}

// For a repeated column this is its first place.
std::optional<std::size_t> visible_index(const std::vector<GridColumn>& visible, GridColumn column) {
    for (std::size_t c = 0; c < visible.size(); ++c) {
        if (visible[c] == column) return c;
    }
    return std::nullopt;
}

std::array<bool, GRID_COLUMN_COUNT> shown_columns(const std::vector<GridColumn>& visible) {
    std::array<bool, GRID_COLUMN_COUNT> shown{};
    for (GridColumn column : visible) shown[column_index(column)] = true;
    return shown;
}

// Writes the keys in table order, so a list read with visible_columns and passed through
// shown_columns loses its own order and repeats. No column shown gives an empty text.
std::string gridfields_text(const std::array<bool, GRID_COLUMN_COUNT>& shown) {
    std::string text;
    for (std::size_t i = 0; i < GRID_COLUMN_COUNT; ++i) {
        if (!shown[i]) continue;
        if (!text.empty()) text += '|';
        text += GRID_FIELDS[i];
    }
    return text;
}

// Splits at each "%(name)s". If x names a field, "a %(x)s b" becomes the literal "a ", the field x
// and the literal " b".
CellTemplate CellTemplate::compile(std::string_view text) {
    CellTemplate compiled;
    std::string literal;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find("%(", pos);
        // A missing "%(" carries its npos over to `close`, so the one test below covers both; the
        // rest of the text is then literal.
        const std::size_t close = open == std::string_view::npos ? open : text.find(")s", open + 2);
        if (close == std::string_view::npos) {
            literal.append(text.substr(pos));
            break;
        }
        const auto field = tenvik1::item_field_from_name(text.substr(open + 2, close - open - 2));
        if (!field) {
            // An unknown name stays in the text as written and joins the literal around it.
            literal.append(text.substr(pos, close + 2 - pos));
        } else {
            literal.append(text.substr(pos, open - pos));
            // Empty literals are never stored; only_field relies on this to recognise a template
            // that is a single field.
            if (!literal.empty()) compiled.pieces_.emplace_back(std::move(literal));
            // A moved-from string has no guaranteed content, so it is emptied before it collects
            // the next literal.
            literal.clear();
            compiled.pieces_.emplace_back(*field);
        }
        pos = close + 2;
    }
    if (!literal.empty()) compiled.pieces_.emplace_back(std::move(literal));
    return compiled;
}

// Reuses the caller's string, which is cleared before the fields are read and so must not be one
// of the record's own.
void CellTemplate::render(const tenvik1::ItemRecord& record, std::string& out) const {
    out.clear();
    for (const auto& piece : pieces_) {
        if (const auto* field = std::get_if<tenvik1::ItemField>(&piece)) {
            out += record.get(*field);
        } else {
            out += std::get<std::string>(piece);
        }
    }
}

// The zeros stand for any digits when measured as TextWidths::shape_width does, with each digit as
// wide as the widest. An empty list means the column has no usual shape.
std::vector<std::string> usual_widest_texts(GridColumn column) {
    switch (column) {
        case GridColumn::ebayid: return {"000000000000"};
        case GridColumn::currentbid: case GridColumn::buyitnow: case GridColumn::ship: case GridColumn::mybid:
            return {"US $ 00000.00"};
        case GridColumn::qnty: case GridColumn::bids: return {"000"};
        case GridColumn::timeleft:
            // The longest of each shape the countdown takes: days (without
            // seconds), hours, and ended.
            return {tenvik1::timeconvert(99 * 86400 + 23 * 3600 + 59 * 60), tenvik1::timeconvert(23 * 3600 + 59 * 60 + 59),
                    tenvik1::timeconvert(0)};
        case GridColumn::mytime: return {"00000"};
        default: return {};
    }
}

// Gives the field only when the cell is that field's bare value; a literal beside it, or an empty
// template, gives none.
std::optional<tenvik1::ItemField> CellTemplate::only_field() const {
    if (pieces_.size() != 1) return std::nullopt;
    if (const auto* field = std::get_if<tenvik1::ItemField>(&pieces_.front())) return *field;
    return std::nullopt;
}

const CellTemplate& cell_template(GridColumn column) {
    // Compiled on first use: the field-name table lives in another unit.
    static const auto templates = [] {
        std::array<CellTemplate, GRID_COLUMN_COUNT> compiled;
        for (std::size_t i = 0; i < GRID_COLUMN_COUNT; ++i) compiled[i] = CellTemplate::compile(GRID_VALUES[i]);
        return compiled;
    }();
    return templates[column_index(column)];
}

CellColour row_colour(const tenvik1::ItemRecord& record) {
    return item_ended(record) ? CellColour::light_blue : CellColour::window_background;
}

// The order of the tests decides: won comes before ended, and ended before any comparison of bids,
// so an ended item that was outbid is light blue, not yellow.
CellColour mybid_colour(const tenvik1::ItemRecord& record) {
    using tenvik1::ItemField;
    if (record.get(ItemField::won) == "1") return CellColour::aquamarine;
    if (item_ended(record)) return CellColour::light_blue;
    const std::string& mybid = record.get(ItemField::mybid);
    if (mybid.empty()) return CellColour::white;
    const auto bid = tenvik1::parse_decimal(mybid);
    const auto current = tenvik1::parse_decimal(record.get(ItemField::currentbid));
    // Yellow needs both amounts to parse and the current one to be strictly higher: 12.50 against
    // a bid of 10.00 is yellow, 10.00 against 10.00 is white.
    return bid && current && *current > *bid ? CellColour::yellow : CellColour::white;
}

// `widths` comes in by value with the defaults, and a piece that cannot be used leaves its default
// alone: "80||x|120" sets the first and fourth widths only.
ColumnWidths read_gridsizes(std::string_view gridsizes, ColumnWidths widths) {
    std::size_t position = 0;
    for_each_piece(gridsizes, '|', [&](std::string_view piece) {
        if (position < GRID_COLUMN_COUNT && tenvik1::is_digits(piece)) {
            int value = 0;
            const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
            // Digits too many for an int are reported as an error, and the default stays.
            if (error == std::errc{} && end == piece.data() + piece.size()) widths[position] = value;
        }
        // Counted for unusable pieces as well, or the later widths would move to the wrong
        // columns.
        ++position;
    });
    return widths;
}

// Writes every column, hidden ones included, because read_gridsizes finds a width by its position
// alone.
std::string gridsizes_text(const ColumnWidths& widths) {
    std::string text;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (i) text += '|';
        text += std::to_string(widths[i]);
    }
    return text;
}

}  // namespace pandrel
