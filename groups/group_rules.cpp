#include "groups/group_rules.h"

#include <algorithm>

#include "items/item_command_rules.h"
#include "service/core/text_format.h"
#include "service/core/translate.h"

namespace pandrel {

using tenvik1::GroupField;

const GroupColumn* group_column(int col) {
    if (col < 0 || static_cast<std::size_t>(col) >= GROUP_COLUMNS.size()) return nullptr;
    return &GROUP_COLUMNS[static_cast<std::size_t>(col)];
}

std::string group_cell_text(const tenvik1::GroupRecord& group, int col) {
    const GroupColumn* column = group_column(col);
    return column ? group.get(column->field) : std::string();
}

NameCheck grid_name_check(std::string_view typed, const tenvik1::GroupTable& groups, std::size_t row) {
    const std::string name = tenvik1::trim(typed);
    if (name.empty()) return NameCheck::empty;
    if (row < groups.size() && groups[row] && groups[row]->get(GroupField::groupname) == name) return NameCheck::ok;
    const bool taken = std::any_of(groups.begin(), groups.end(), [&](const tenvik1::GroupPtr& group) {
        return group && group->get(GroupField::groupname) == name;
    });
    return taken ? NameCheck::duplicate : NameCheck::ok;
}

bool editor_name_taken(std::string_view typed, std::string_view own_groupid, const tenvik1::GroupTable& groups) {
    return std::any_of(groups.begin(), groups.end(), [&](const tenvik1::GroupPtr& group) {
        return group && group->get(GroupField::groupid) != own_groupid && group->get(GroupField::groupname) == typed;
    });
}

std::string duplicate_name_message(std::string_view name) {
    // TRANSLATORS: %s is a group's name; "You have to choose another name." follows on the next line.
    return translated_with("Group \"%s\" already exist.", name) + "\n" +
           // TRANSLATORS: second line of the message "Group \"%s\" already exist.".
           tenvik1::tr("You have to choose another name.");
}

std::string towin_preset(std::string_view grouptowin_setting) {
    if (tenvik1::is_digits(grouptowin_setting) &&
        grouptowin_setting.find_first_not_of('0') != std::string_view::npos)
        return std::string(grouptowin_setting);
    // TRANSLATORS: the number of a group's items to win: all of them.
    return tenvik1::tr("all");
}

std::string group_delete_question(std::size_t rows) {
    const std::string count = std::to_string(rows);
    if (rows == 1) {
        // TRANSLATORS: %s is the number of groups, here always 1.
        return translated_with("Delete %s group from your list?", count);
    }
    // TRANSLATORS: %s is the number of groups, 2 or more.
    return translated_with("Delete %s groups from your list?", count);
}

std::vector<GroupChange> marked_changes(const tenvik1::GroupTable& groups, const CellReader& cell) {
    std::vector<GroupChange> changes;
    for (const tenvik1::GroupPtr& group : groups) {
        if (!group || !group->changed) continue;
        const int row = *group->changed;
        auto text = [&](GroupField field) {
            std::optional<std::string> shown = cell(row, group_column_of(field));
            return shown ? std::move(*shown) : group->get(field);
        };
        changes.push_back({group->get(GroupField::groupid), text(GroupField::groupname),
                           towin_digits_or_zero(text(GroupField::grouptowin)), text(GroupField::groupnotes)});
    }
    return changes;
}

bool any_marked(const tenvik1::GroupTable& groups) {
    return std::any_of(groups.begin(), groups.end(),
                       [](const tenvik1::GroupPtr& group) { return group && group->changed; });
}

void drop_marks(tenvik1::GroupTable& groups) {
    for (const tenvik1::GroupPtr& group : groups)
        if (group) group->changed.reset();
}

tenvik1::GroupPtr added_group(const tenvik1::GroupTable& before, const tenvik1::GroupTable& after) {
    for (const tenvik1::GroupPtr& group : after) {
        if (!group) continue;
        const std::string& id = group->get(GroupField::groupid);
        const bool known = std::any_of(before.begin(), before.end(), [&](const tenvik1::GroupPtr& old) {
            return old && old->get(GroupField::groupid) == id;
        });
        if (!known) return group;
    }
    return nullptr;
}

std::vector<int> distinct_rows(const std::vector<int>& rows) {
    std::vector<int> distinct;
    for (const int row : rows)
        if (std::find(distinct.begin(), distinct.end(), row) == distinct.end()) distinct.push_back(row);
    return distinct;
}

}  // namespace pandrel
