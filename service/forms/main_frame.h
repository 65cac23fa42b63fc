#pragma once
// Form of the main window: lays out the widgets; the client adds the logic.

#include <wx/bookctrl.h>
#include <wx/frame.h>
#include <wx/grid.h>

class wxListBox;
class wxNotebook;
class wxPanel;
class wxTextCtrl;
class wxButton;
class wxSplitterWindow;
class wxBoxSizer;

namespace tenvik2 {

class MyMainFrame : public wxFrame {
public:
    MyMainFrame(wxWindow* parent, wxWindowID id, const wxString& title,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = wxDEFAULT_FRAME_STYLE);

    wxNotebook* main_tabs = nullptr;
    wxPanel* main_tabs_pane_1 = nullptr;  // items
    wxPanel* main_tabs_pane_2 = nullptr;  // groups
    wxGrid* grid_1 = nullptr;             // items
    wxGrid* grid_2 = nullptr;             // groups: name, to win, total items, notes
    wxListBox* list_box_1 = nullptr;      // groups list
    wxTextCtrl* text_addnew = nullptr;
    wxButton* button_addnew = nullptr;
    wxButton* button_import = nullptr;
    wxButton* button_addgrp = nullptr;
    wxButton* button_savegrp = nullptr;
    wxButton* button_cancelgrp = nullptr;

    // Shows or hides the groups list beside the items grid.
    void show_groups_list(bool show);

    // Finishing touches run once by the main window's start.
    virtual void _wxfixes();

    // Event routes; the client's main window overrides them.
    // Items grid.
    virtual void showpopup(wxGridEvent& event) { event.Skip(); }
    virtual void click_select2(wxGridEvent& event) { event.Skip(); }
    virtual void click_label(wxGridEvent& event) { event.Skip(); }
    virtual void selectRow(wxGridEvent& event) { event.Skip(); }
    virtual void click_main_change(wxGridEvent& event) { event.Skip(); }
    virtual void click_main_editor(wxGridEvent& event) { event.Skip(); }
    virtual void click_colsize(wxGridSizeEvent& event) { event.Skip(); }
    // Groups grid.
    virtual void click_group_change(wxGridEvent& event) { event.Skip(); }
    virtual void click_group_edit(wxGridEvent& event) { event.Skip(); }
    // Either grid's selection changed.
    virtual void click_select(wxEvent& event) { event.Skip(); }
    virtual void group_click(wxCommandEvent& event) { event.Skip(); }
    virtual void click_tab_switch(wxBookCtrlEvent& event) { event.Skip(); }
    virtual void click_tab_switched(wxBookCtrlEvent& event) { event.Skip(); }
    virtual void click_addnew(wxCommandEvent& event) { event.Skip(); }
    virtual void click_import(wxCommandEvent& event) { event.Skip(); }
    virtual void click_addgroup(wxCommandEvent& event) { event.Skip(); }
    virtual void click_group_save(wxCommandEvent& event) { event.Skip(); }
    virtual void click_group_cancel(wxCommandEvent& event) { event.Skip(); }

protected:
    wxBoxSizer* items_sizer_ = nullptr;
    wxWindow* groups_side_ = nullptr;
};

}  // namespace tenvik2
