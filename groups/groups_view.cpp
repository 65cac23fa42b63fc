// The main window's groups list and groups grid rebuilt from the group table.

#include <wx/arrstr.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/settings.h>

#include "app/guimain.h"
#include "groups/group_rules.h"
#include "service/core/text_format.h"
#include "service/windows/wx_strings.h"

namespace pandrel {

using tenvik1::GroupField;

void guimain::populatedata_groups(const std::string& groupname) {
    const tenvik1::GroupTable& groups = process().groups;

    wxArrayString entries;
    entries.reserve(groups.size() + 1);
    // TRANSLATORS: the first entry of the groups list, which lists every item;
    // the blanks around it set it apart from the groups' names.
    entries.push_back(tr_wx(" All groups "));
    for (const auto& group : groups) entries.push_back(to_wx(group->get(GroupField::groupname)));
    list_box_1->Set(entries);
    list_box_1->SetSelection(wxNOT_FOUND);

    const int count = static_cast<int>(groups.size());
    const int rows = grid_2->GetNumberRows();
    if (rows > count) grid_2->DeleteRows(count, rows - count);
    if (rows < count) grid_2->AppendRows(count - rows);

    const wxColour background = grid_2->GetDefaultCellBackgroundColour();
    grid_2->BeginBatch();
    if (!groupname.empty()) grid_2->ClearSelection();
    for (int row = 0; row < count; ++row) {
        const tenvik1::GroupRecord& group = *groups[static_cast<std::size_t>(row)];
#ifdef __WXOSX__
        grid_2->SetCellFont(row, 0, wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Smaller());
#endif
        for (std::size_t c = 0; c < GROUP_COLUMNS.size(); ++c) {
            const int col = static_cast<int>(c);
            const std::string& value = group.get(GROUP_COLUMNS[c].field);
            const std::string shown = tenvik1::display_text(value);
            grid_2->SetCellValue(row, col, to_wx(shown));
            // A cell showing part of its value is not edited in place: what
            // the grid holds is what a save would send.
            grid_2->SetReadOnly(row, col, !GROUP_COLUMNS[c].editable || shown != value);
            // Clears the mark of an edit that was not saved.
            if (GROUP_COLUMNS[c].editable) grid_2->SetCellBackgroundColour(row, col, background);
        }
        if (!groupname.empty() && group.get(GroupField::groupname) == groupname) {
            grid_2->SelectRow(row, true);
            grid_2->MakeCellVisible(row, 0);
        }
    }
    grid_2->EndBatch();
    if (!any_marked(groups)) {
        button_savegrp->Disable();
        button_cancelgrp->Disable();
    }
}

}  // namespace pandrel
