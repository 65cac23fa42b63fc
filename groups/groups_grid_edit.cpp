// The in-place editing of the groups grid: the check of an edited cell, the
// change marks, and Save and Cancel of the groups tab.

#include <wx/button.h>
#include <wx/grid.h>

#include "app/guimain.h"
#include "groups/group_rules.h"
#include "items/command_progress.h"
#include "service/core/text_format.h"
#include "service/core/translate.h"
#include "service/requests.h"
#include "service/windows/wx_strings.h"

namespace pandrel {

namespace {

using tenvik1::tr;

// Widens the progress dialog so that its step texts fit.
constexpr std::size_t UPDATE_PADDING = 11;

// An open cell editor holds an edit the grid does not have yet.
void accept_open_edit(wxGrid* grid) {
    if (grid->IsCellEditControlEnabled()) grid->DisableCellEditControl();
}

// Closes an open cell editor as Escape does, so that its text is not taken.
void discard_open_edit(wxGrid* grid) {
    if (!grid->IsCellEditControlEnabled()) return;
    if (wxGridCellEditor* editor = grid->GetCellEditor(grid->GetGridCursorRow(), grid->GetGridCursorCol())) {
        editor->Reset();
        editor->DecRef();
    }
    grid->DisableCellEditControl();
}

}  // namespace

void guimain::click_group_change(wxGridEvent& event) { click_group_change(event.GetRow(), event.GetCol()); }

void guimain::click_group_change(int row, int col) {
    tenvik1::GroupTable& groups = process().groups;
    const GroupColumn* column = group_column(col);
    if (row < 0 || static_cast<std::size_t>(row) >= groups.size() || !column) return;
    tenvik1::GroupRecord& group = *groups[static_cast<std::size_t>(row)];
    const std::string typed = to_utf8(grid_2->GetCellValue(row, col));

    bool bad = false;
    if (column->field == tenvik1::GroupField::groupname) {
        switch (grid_name_check(typed, groups, static_cast<std::size_t>(row))) {
        case NameCheck::duplicate:
            error_msg(duplicate_name_message(tenvik1::trim(typed)));
            bad = true;
            break;
        case NameCheck::empty:
            error_msg(tr("Group name can not be empty"));
            bad = true;
            break;
        case NameCheck::ok:
            break;
        }
    }
    const std::string recorded = group_cell_text(group, col);
    if (!column->editable || bad) {
        grid_2->SetCellValue(row, col, to_wx(tenvik1::display_text(recorded)));
        grid_2->SetCellBackgroundColour(row, col, grid_2->GetDefaultCellBackgroundColour());
        grid_2->RefreshBlock(row, col, row, col);
        return;
    }
    if (recorded != typed) {
        grid_2->SetCellBackgroundColour(row, col, *wxYELLOW);
        group.changed = row;
    } else {
        // Typed back as it was: the colour goes, a mark the row has stays.
        grid_2->SetCellBackgroundColour(row, col, grid_2->GetDefaultCellBackgroundColour());
    }
    grid_2->RefreshBlock(row, col, row, col);
    button_savegrp->Enable();
    button_cancelgrp->Enable();
}

void guimain::click_group_save(wxCommandEvent&) { click_group_save(); }

void guimain::click_group_save() {
    accept_open_edit(grid_2);
    const std::vector<GroupChange> changes =
        marked_changes(process().groups, [this](int row, int col) -> std::optional<std::string> {
            if (row < 0 || row >= grid_2->GetNumberRows() || col < 0 || col >= grid_2->GetNumberCols())
                return std::nullopt;
            return to_utf8(grid_2->GetCellValue(row, col));
        });
    const ServiceRequest request = groupupdate_request(changes);
    status(tr("Please wait..."));
    bool saved = false, reloaded = false;
    {
        CommandProgress progress(IsShown() ? this : nullptr, tr("Update progress"), 3, tr("Updating..."),
                                 UPDATE_PADDING);
        progress.update(1, tr("Updating..."));
        const std::string reply = postpage(request.address, request.fields);
        saved = read_reply(reply);
        if (saved) reloaded = _refresh_after_group_change(*this, progress);
    }
    // A failure has said so in the status line; the edits and marks stay.
    if (!saved) return;
    button_savegrp->Disable();
    button_cancelgrp->Disable();
    if (reloaded) status(tr("Done"));
}

void guimain::click_group_cancel(wxCommandEvent&) { click_group_cancel(); }

void guimain::click_group_cancel() {
    discard_open_edit(grid_2);
    // The question would otherwise come back for edits thrown away.
    drop_marks(process().groups);
    populatedata_groups();
    button_savegrp->Disable();
    button_cancelgrp->Disable();
}

void guimain::_check_group_changes() {
    accept_open_edit(grid_2);
    if (!any_marked(process().groups)) return;
    // Not translated.
    if (ask_msg("Save changes?") == wxID_OK) click_group_save();
}

}  // namespace pandrel
