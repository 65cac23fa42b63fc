/*
 * Holds the texts, colours and labels behind the items grid and hands them to wxGrid on request.
 * The grid first gets its columns, then set_columns names their keys; after that paint_row or
 * paint_countdown turns a record into cached texts and a RowState, and reports in a RowPaint what
 * changed. Drawing reads that state back: ItemsAttrProvider picks an attribute through cell_colour
 * and cell_editable, and cell_text serves the text. The row and column methods resize the flat
 * text store before they notify the grid, so that both agree on the counts.
 */
#include "items/items_grid_table.h"

#include <algorithm>
#include <array>
#include <utility>

#include <wx/colour.h>
#include <wx/settings.h>

#include "service/core/text_format.h"
#include "service/windows/wx_strings.h"

namespace pandrel {

namespace {

// Has to cover every CellColour value, since the values themselves, counted from 0, index attrs_.
constexpr std::size_t COLOUR_COUNT = 5;

wxColour colour_of(CellColour colour) {
    switch (colour) {
        case CellColour::light_blue: return wxTheColourDatabase->Find("LIGHT BLUE");
        case CellColour::aquamarine: return wxTheColourDatabase->Find("AQUAMARINE");
        case CellColour::white: return *wxWHITE;
        case CellColour::yellow: return wxTheColourDatabase->Find("YELLOW");
        case CellColour::window_background: break;
    }
    // Reached by the break above: the window colour comes from the system theme, not from the
    // colour database.
    return wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
}

// One shared attribute per colour and editability: the grid asks for a cell's
// attribute on every paint, and a lookup must not allocate.
class ItemsAttrProvider : public wxGridCellAttrProvider {
public:
    explicit ItemsAttrProvider(ItemsGridTable& table) : table_(table) {
        // Every cell shortens a text that does not fit with "…".
        auto* renderer = new ItemsCellRenderer(table, table.text_widths());
        for (std::size_t c = 0; c < COLOUR_COUNT; ++c) {
            const auto colour = static_cast<CellColour>(c);
            for (int editable = 0; editable < 2; ++editable) {
                auto* attr = new wxGridCellAttr;
                attr->SetBackgroundColour(colour_of(colour));
                // The fixed colours are light in every theme; keep their text
                // dark so that it stays readable under a dark theme too.
                if (colour != CellColour::window_background) attr->SetTextColour(*wxBLACK);
                attr->SetReadOnly(editable == 0);
                // SetRenderer takes over one reference, so each attribute needs its own; the ten
                // attributes then share a single renderer.
                renderer->IncRef();
                attr->SetRenderer(renderer);
                attrs_[c][editable] = attr;
            }
        }
        // Drops the reference that came with new, which leaves the attributes as the renderer's
        // owners.
        renderer->DecRef();
    }
    // Gives back the reference each attribute was created with; one the grid still holds lives on
    // until the grid releases it.
    ~ItemsAttrProvider() override {
        for (auto& pair : attrs_)
            for (wxGridCellAttr* attr : pair) attr->DecRef();
    }

    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) const override {
        // The colour depends on row and column together, so there is nothing to give for a whole
        // row or column.
        if (kind == wxGridCellAttr::Row || kind == wxGridCellAttr::Col) return nullptr;
        if (row < 0 || col < 0) return nullptr;
        wxGridCellAttr* attr =
            attrs_[static_cast<std::size_t>(table_.cell_colour(row, col))][table_.cell_editable(col) ? 1 : 0];
        // The caller releases what it gets, so without this the shared attribute would be
        // destroyed while attrs_ still points to it.
        attr->IncRef();
        return attr;
    }

private:
    ItemsGridTable& table_;
    std::array<std::array<wxGridCellAttr*, 2>, COLOUR_COUNT> attrs_{};
};

// Characters, not bytes, of a UTF-8 text.
std::size_t utf8_length(const std::string& text) {
    std::size_t length = 0;
    // Continuation bytes look like 10xxxxxx and add nothing, so "€5" with its four bytes counts as
    // two characters.
    for (const char byte : text) length += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    return length;
}

// A handful of the longest texts: enough to find the widest of them.
constexpr std::size_t WIDEST_TEXTS = 16;

// cell_text returns a reference, so an invalid cell needs a string that outlives the call.
const std::string& empty_text() {
    static const std::string empty;
    return empty;
}

}  // namespace

// Set in the body, when the members exist, because the provider's constructor already asks for
// text_widths_. The base class owns the provider and deletes it.
ItemsGridTable::ItemsGridTable() { SetAttrProvider(new ItemsAttrProvider(*this)); }

ItemsGridTable::~ItemsGridTable() = default;

void ItemsGridTable::set_columns(const std::vector<GridColumn>& columns) {
    columns_ = columns;
    // Rebuilt from the keys: with the time left at index 2 it becomes {2}, and paint_countdown
    // need not search the columns for each row.
    countdown_columns_.clear();
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        if (columns_[c] == GridColumn::timeleft) countdown_columns_.push_back(static_cast<int>(c));
    }
    std::fill(texts_.begin(), texts_.end(), std::string());
    // The cache is empty now, so even a countdown step has to paint these rows in full.
    for (RowState& state : states_) state.stale = true;
    // From zero, the next non-empty fixed-shape text written counts as grown, so take_widened
    // reports the new columns.
    widest_bytes_.assign(columns_count_, 0);
}

void ItemsGridTable::paint_row(int row, const tenvik1::ItemRecord& record, bool write_texts, RowPaint& out) {
    out.changed_columns.clear();
    out.colours_changed = false;
    if (row < 0 || row >= rows_) return;
    RowState& state = states_[static_cast<std::size_t>(row)];
    // Keys and grid columns can differ in number during a rebuild; the smaller count keeps both
    // columns_ and the cache within bounds.
    const std::size_t shown = std::min(columns_.size(), columns_count_);
    if (write_texts) {
        for (std::size_t c = 0; c < shown; ++c) {
            render_cell(columns_[c], record, scratch_);
            tenvik1::limit_display_text(scratch_);
            std::string& cell = texts_[at(row, static_cast<int>(c))];
            if (cell != scratch_) {
                // Swapping leaves the old text's buffer in scratch_ for the next cell to reuse, so
                // a repaint seldom allocates.
                cell.swap(scratch_);
                out.changed_columns.push_back(static_cast<int>(c));
                // Raising the mark along with the flag reports each growth once: after 9 bytes, a
                // text of 10 sets widened_, and a second text of 10 does not.
                if (cell.size() > widest_bytes_[c] && has_fixed_shape(columns_[c])) {
                    widest_bytes_[c] = cell.size();
                    widened_ = true;
                }
            }
        }
    }
    // With the texts held back the cache was not compared with the record, so the row has to wait
    // for a paint that writes.
    state.stale = !write_texts;
    paint_colours(state, record, out);
}

void ItemsGridTable::paint_countdown(int row, const tenvik1::ItemRecord& record, bool write_texts, RowPaint& out) {
    if (row < 0 || row >= rows_) return;
    RowState& state = states_[static_cast<std::size_t>(row)];
    if (state.stale) {
        paint_row(row, record, write_texts, out);
        return;
    }
    out.changed_columns.clear();
    out.colours_changed = false;
    if (write_texts) {
        // The template is the time-left field alone, and a text of no more
        // bytes than a cell shows characters is shown as it is: compared and
        // copied straight from the record, as this runs for every listed row
        // every second.
        static const std::optional<tenvik1::ItemField> field = cell_template(GridColumn::timeleft).only_field();
        const std::string* text = field ? &record.get(*field) : nullptr;
        if (text && text->size() > tenvik1::DISPLAY_CHARS) text = nullptr;
        for (int col : countdown_columns_) {
            // countdown_columns_ dates from the last set_columns, and columns may have been
            // deleted since; such an index would land in another row's cells or past the end.
            if (static_cast<std::size_t>(col) >= columns_count_) continue;
            if (!text) {
                render_cell(GridColumn::timeleft, record, scratch_);
                tenvik1::limit_display_text(scratch_);
            }
            const std::string& fresh = text ? *text : scratch_;
            std::string& cell = texts_[at(row, col)];
            if (cell != fresh) {
                // Copied, not swapped as in paint_row, because fresh may be the record's own
                // string.
                cell = fresh;
                out.changed_columns.push_back(col);
            }
        }
    } else if (!countdown_columns_.empty()) {
        // Makes the next countdown step take the full paint_row path. Without a time-left column
        // nothing was held back, so the row stays current.
        state.stale = true;
    }
    // Every other input of the colours only changes with a full paint.
    if (item_ended(record) != state.ended) paint_colours(state, record, out);
}

// Sets colours_changed but never clears it, so callers reset the RowPaint first. The remembered
// ended flag lets paint_countdown notice the moment a row ends.
void ItemsGridTable::paint_colours(RowState& state, const tenvik1::ItemRecord& record, RowPaint& out) {
    const CellColour row = row_colour(record);
    const CellColour mybid = mybid_colour(record);
    state.ended = item_ended(record);
    if (row != state.row || mybid != state.mybid) {
        state.row = row;
        state.mybid = mybid;
        out.colours_changed = true;
    }
}

const std::string& ItemsGridTable::cell_text(int row, int col) const {
    return valid(row, col) ? texts_[at(row, col)] : empty_text();
}

std::vector<std::string> ItemsGridTable::widest_texts(int col) {
    std::vector<std::string> widest;
    if (col < 0 || static_cast<std::size_t>(col) >= columns_count_) return widest;
    std::size_t longest = 0, longest_bytes = 0;
    for (int row = 0; row < rows_; ++row) {
        const std::string& text = texts_[at(row, col)];
        longest = std::max(longest, utf8_length(text));
        longest_bytes = std::max(longest_bytes, text.size());
    }
    // The mark paint_row measures growth against. It is kept in bytes, which saves counting
    // characters on every changed cell.
    widest_bytes_[static_cast<std::size_t>(col)] = longest_bytes;
    // One character less can still be wider ("US $ 99.99" beside "EUR 100.00").
    for (int row = 0; row < rows_ && widest.size() < WIDEST_TEXTS; ++row) {
        const std::string& text = texts_[at(row, col)];
        // With a longest text of 10 characters, those of 9 and 10 qualify. The test for longest >
        // 0 makes a column of empty texts return nothing.
        if (longest > 0 && utf8_length(text) + 1 >= longest &&
            std::find(widest.begin(), widest.end(), text) == widest.end())
            widest.push_back(text);
    }
    return widest;
}

// Reading clears the flag, so one growth is reported to one caller.
bool ItemsGridTable::take_widened() { return std::exchange(widened_, false); }

CellColour ItemsGridTable::cell_colour(int row, int col) const {
    if (row < 0 || row >= rows_) return CellColour::window_background;
    const RowState& state = states_[static_cast<std::size_t>(row)];
    // A negative col turns into a huge unsigned number and fails the bounds test, so it gets the
    // row colour, as does a column without a key.
    const bool mybid = static_cast<std::size_t>(col) < columns_.size() && columns_[col] == GridColumn::mybid;
    return mybid ? state.mybid : state.row;
}

bool ItemsGridTable::cell_editable(int col) const {
    return col >= 0 && static_cast<std::size_t>(col) < columns_.size() && is_editable(columns_[col]);
}

bool ItemsGridTable::IsEmptyCell(int row, int col) { return cell_text(row, col).empty(); }

wxString ItemsGridTable::GetValue(int row, int col) { return to_wx(cell_text(row, col)); }

// Changes the cache and not the record: the next paint_row that writes texts replaces the typed
// text if the record's differs.
void ItemsGridTable::SetValue(int row, int col, const wxString& value) {
    if (valid(row, col)) texts_[at(row, col)] = to_utf8(value);
}

void ItemsGridTable::Clear() { std::fill(texts_.begin(), texts_.end(), std::string()); }

void ItemsGridTable::notify(int message, int pos, int count) {
    // Without an attached grid there is nobody to tell. The grid keeps its own row and column
    // counts, so callers change the storage first and then notify.
    if (wxGrid* grid = GetView()) {
        wxGridTableMessage msg(this, message, pos, count);
        grid->ProcessTableMessage(msg);
    }
}

bool ItemsGridTable::InsertRows(size_t pos, size_t count) {
    pos = std::min(pos, static_cast<size_t>(rows_));
    // Texts are stored row by row: with 3 columns, one row inserted at 2 puts 3 empty texts at
    // index 6.
    texts_.insert(texts_.begin() + static_cast<std::ptrdiff_t>(pos * columns_count_), count * columns_count_,
                  std::string());
    // A fresh RowState is stale, so even a countdown step paints the new row in full.
    states_.insert(states_.begin() + static_cast<std::ptrdiff_t>(pos), count, RowState{});
    rows_ += static_cast<int>(count);
    notify(wxGRIDTABLE_NOTIFY_ROWS_INSERTED, static_cast<int>(pos), static_cast<int>(count));
    return true;
}

bool ItemsGridTable::AppendRows(size_t count) {
    texts_.resize(texts_.size() + count * columns_count_);
    states_.resize(states_.size() + count);
    rows_ += static_cast<int>(count);
    // The append message carries the count as its first number and has no position.
    notify(wxGRIDTABLE_NOTIFY_ROWS_APPENDED, static_cast<int>(count), 0);
    return true;
}

bool ItemsGridTable::DeleteRows(size_t pos, size_t count) {
    // Also keeps the subtraction below from wrapping around.
    if (pos >= static_cast<size_t>(rows_)) return false;
    count = std::min(count, static_cast<size_t>(rows_) - pos);
    const auto first = texts_.begin() + static_cast<std::ptrdiff_t>(pos * columns_count_);
    texts_.erase(first, first + static_cast<std::ptrdiff_t>(count * columns_count_));
    states_.erase(states_.begin() + static_cast<std::ptrdiff_t>(pos),
                  states_.begin() + static_cast<std::ptrdiff_t>(pos + count));
    rows_ -= static_cast<int>(count);
    notify(wxGRIDTABLE_NOTIFY_ROWS_DELETED, static_cast<int>(pos), static_cast<int>(count));
    return true;
}

void ItemsGridTable::resize_columns(std::size_t count, std::size_t pos, bool insert) {
    // Columns change only while the grid is rebuilt; the cached texts of the
    // rows that remain are dropped and repainted by the refill.
    const std::size_t new_count = insert ? columns_count_ + count : columns_count_ - count;
    // A new column count moves every cell's index, so the old texts cannot stay where they are.
    texts_.assign(static_cast<std::size_t>(rows_) * new_count, std::string());
    if (insert) {
        labels_.insert(labels_.begin() + static_cast<std::ptrdiff_t>(pos), count, wxString());
    } else {
        labels_.erase(labels_.begin() + static_cast<std::ptrdiff_t>(pos),
                      labels_.begin() + static_cast<std::ptrdiff_t>(pos + count));
    }
    // Keys are cut at the end wherever the columns went, so set_columns has to follow to match
    // them up again.
    if (columns_.size() > new_count) columns_.resize(new_count);
    columns_count_ = new_count;
    widest_bytes_.assign(new_count, 0);
}

bool ItemsGridTable::InsertCols(size_t pos, size_t count) {
    pos = std::min(pos, columns_count_);
    resize_columns(count, pos, true);
    notify(wxGRIDTABLE_NOTIFY_COLS_INSERTED, static_cast<int>(pos), static_cast<int>(count));
    return true;
}

bool ItemsGridTable::AppendCols(size_t count) {
    resize_columns(count, columns_count_, true);
    notify(wxGRIDTABLE_NOTIFY_COLS_APPENDED, static_cast<int>(count), 0);
    return true;
}

bool ItemsGridTable::DeleteCols(size_t pos, size_t count) {
    if (pos >= columns_count_) return false;
    // resize_columns subtracts the count unchecked, so it must not exceed the columns that are
    // left.
    count = std::min(count, columns_count_ - pos);
    resize_columns(count, pos, false);
    notify(wxGRIDTABLE_NOTIFY_COLS_DELETED, static_cast<int>(pos), static_cast<int>(count));
    return true;
}

wxString ItemsGridTable::GetColLabelValue(int col) {
    return col >= 0 && static_cast<std::size_t>(col) < labels_.size() ? labels_[col] : wxString();
}

void ItemsGridTable::SetColLabelValue(int col, const wxString& label) {
    if (col >= 0 && static_cast<std::size_t>(col) < labels_.size()) labels_[col] = label;
}

}  // namespace pandrel
