#pragma once
// The window-free rules of the groups grid and the group editor: the grid's
// columns and cell texts, the name checks, the to-win rules, the questions,
// and the change marks collected into the rows of an update.

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "service/core/records.h"
#include "service/requests.h"

namespace pandrel {

// A column of the groups grid: its key, the one field its cell shows, and
// whether the user edits it in place. Total items shows the service's count.
struct GroupColumn {
    std::string_view key;
    tenvik1::GroupField field;
    bool editable;
};
inline constexpr std::array<GroupColumn, 4> GROUP_COLUMNS = {{
    {"groupname", tenvik1::GroupField::groupname, true},
    {"grouptowin", tenvik1::GroupField::grouptowin, true},
    {"totalitems", tenvik1::GroupField::groupitems, false},
    {"groupnotes", tenvik1::GroupField::groupnotes, true},
}};
// The column that shows `field`; -1 for a field no column shows.
constexpr int group_column_of(tenvik1::GroupField field) {
    for (std::size_t c = 0; c < GROUP_COLUMNS.size(); ++c)
        if (GROUP_COLUMNS[c].field == field) return static_cast<int>(c);
    return -1;
}

// The column at `col`, none outside the grid.
const GroupColumn* group_column(int col);
// The text of the record's cell in column `col`, whole (the grid may show
// less of a very long one); empty outside the grid.
std::string group_cell_text(const tenvik1::GroupRecord& group, int col);

enum class NameCheck { ok, duplicate, empty };
// A name typed into row `row` of the grid, trimmed: another group's name is
// a duplicate, nothing but blanks is empty. The row's own name is fine.
NameCheck grid_name_check(std::string_view typed, const tenvik1::GroupTable& groups, std::size_t row);
// The editor's check: the name as typed, compared exactly with the names of
// the groups whose id differs from `own_groupid`.
bool editor_name_taken(std::string_view typed, std::string_view own_groupid, const tenvik1::GroupTable& groups);

// "Group \"<name>\" already exist." and "You have to choose another name."
// on the next line, each part translated.
std::string duplicate_name_message(std::string_view name);

// The editor's to-win box for a new group: the setting when it is a number
// other than zero, else the translated word "all".
std::string towin_preset(std::string_view grouptowin_setting);

// The singular question for one group, the plural one for more.
std::string group_delete_question(std::size_t rows);

// One element per marked group, in table order, read from the cells of the
// row its mark holds (`cell(row, col)` gives the grid's text, none for a row
// the grid lacks, which sends the record's own text); a to-win that is not
// all digits goes as "0".
using CellReader = std::function<std::optional<std::string>(int row, int col)>;
std::vector<GroupChange> marked_changes(const tenvik1::GroupTable& groups, const CellReader& cell);
bool any_marked(const tenvik1::GroupTable& groups);
void drop_marks(tenvik1::GroupTable& groups);

// The record of `after` whose id `before` has none of: the group an add made.
tenvik1::GroupPtr added_group(const tenvik1::GroupTable& before, const tenvik1::GroupTable& after);

// The rows as selected, each once, in the order first selected.
std::vector<int> distinct_rows(const std::vector<int>& rows);

}  // namespace pandrel
