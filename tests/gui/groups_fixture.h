#pragma once
// The main window signed in to the sandbox's demo account (groups Cameras,
// Watches, Records & Radios) with the groups tab showing, for the groups
// grid's and the group commands' tests; and the group editor answered as a
// modal dialog.

#include <functional>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include "groups/group_edit.h"
#include "tests/gui/item_commands_fixture.h"
#include "tests/support/widget_clicks.h"

namespace pandrel::test {

// The demo account's groups as the grid shows them: name, to win, total items, notes.
inline const std::vector<std::vector<std::string>> DEMO_GROUPS = {
    {"Cameras", "1", "3", "One good body is enough"},
    {"Watches", "0", "3", "Für die Sammlung"},
    {"Records & Radios", "2", "2", ""},
};

class GroupsTest : public ItemCommandsTest {
protected:
    void SetUp() override {
        ItemCommandsTest::SetUp();
        if (HasFatalFailure()) return;
        show_tab(ID_TAB_GROUPS);
    }


    wxGrid* grid() const { return window->grid_2; }
    std::string group_cell(int row, int col) const { return to_utf8(grid()->GetCellValue(row, col)); }
    std::vector<std::string> grid_row(int row) const {
        std::vector<std::string> cells;
        for (int col = 0; col < grid()->GetNumberCols(); ++col) cells.push_back(group_cell(row, col));
        return cells;
    }
    bool yellow(int row, int col) const { return grid()->GetCellBackgroundColour(row, col) == *wxYELLOW; }
    static std::optional<int> mark(std::size_t index) { return process().groups.at(index)->changed; }
    bool save_enabled() const { return window->button_savegrp->IsEnabled() && window->button_cancelgrp->IsEnabled(); }

    // Opens the cell's editor as a key press does, types `text` into it and
    // leaves the cell, which hands the edit to the grid's cell-changed event.
    void type_into(int row, int col, const std::string& text) {
        grid()->SetGridCursor(row, col);
        grid()->EnableCellEditControl();
        ASSERT_TRUE(grid()->IsCellEditControlShown()) << row << "," << col;
        wxGridCellEditor* editor = grid()->GetCellEditor(row, col);
        auto* box = dynamic_cast<wxTextCtrl*>(editor->GetWindow());
        editor->DecRef();
        ASSERT_NE(box, nullptr);
        box->ChangeValue(to_wx(text));
        grid()->DisableCellEditControl();
    }

    void select_group_rows(const std::vector<int>& rows) {
        grid()->ClearSelection();
        for (const int row : rows) grid()->SelectRow(row, true);
        window->click_select();
    }

    // The group requests the sandbox received with this action.
    std::vector<sandbox::LoggedRequest> group_requests(const char* action) const {
        return requests_to("groups", std::string(action));
    }
};

// The group editor, run modally: `act` sees it as the caller set it up and
// answers it, typically by filling the boxes and pressing Save; the dialog's
// answer is what the dialog ended with, Cancel when it is still open.
class AnswerEditor : public wxExpectModalBase<pandrel::group_edit, AnswerEditor> {
public:
    explicit AnswerEditor(std::function<void(pandrel::group_edit&)> act) : act_(std::move(act)) {}

protected:
    int OnInvoked(pandrel::group_edit* dialog) const override {
        dialog->SetReturnCode(wxID_NONE);
        act_(*dialog);
        // Still open: closed as its Cancel button closes it.
        return dialog->GetReturnCode() == wxID_OK ? wxID_OK : wxID_CANCEL;
    }
    wxString GetDefaultDescription() const override { return "the group editor"; }

private:
    std::function<void(pandrel::group_edit&)> act_;
};

// Fills the editor's boxes as a user types them.
inline void fill(pandrel::group_edit& editor, const std::string& name, const std::string& towin,
                 const std::string& notes) {
    editor.text_grpname->ChangeValue(to_wx(name));
    editor.text_grptowin->ChangeValue(to_wx(towin));
    editor.text_grpnotes->ChangeValue(to_wx(notes));
}

}  // namespace pandrel::test
