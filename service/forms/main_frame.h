#pragma once
// Form of the main window: lays out the widgets and routes their events to
// the virtual handlers below; the client's main window adds the logic.

#include <wx/bookctrl.h>
#include <wx/frame.h>
#include <wx/grid.h>

class wxListBox;
class wxNotebook;
class wxPanel;
class wxSearchCtrl;
class wxTextCtrl;
class wxButton;
class wxSplitterWindow;

namespace tenvik2 {

class MyMainFrame : public wxFrame {
public:
    // An empty title gives the base title "Pandrel".
    explicit MyMainFrame(wxWindow* parent = nullptr, wxWindowID id = wxID_ANY,
                         const wxString& title = wxString(), const wxPoint& pos = wxDefaultPosition,
                         const wxSize& size = wxDefaultSize, long style = wxDEFAULT_FRAME_STYLE);
    ~MyMainFrame() override;

    wxNotebook* main_tabs = nullptr;
    wxPanel* main_tabs_pane_1 = nullptr;  // items
    wxPanel* main_tabs_pane_2 = nullptr;  // groups
    // Both grids start without rows and select whole rows. grid_1 has no
    // columns until the client builds them; its narrow row labels are drag
    // handles. grid_2 has its four columns: name, to win, total items, notes.
    wxGrid* grid_1 = nullptr;
    wxGrid* grid_2 = nullptr;
    wxListBox* list_box_1 = nullptr;      // groups list, left of grid_1
    wxTextCtrl* text_addnew = nullptr;    // Enter in it acts as button_addnew
    wxButton* button_addnew = nullptr;
    wxButton* button_import = nullptr;
    // The filter over the listed items, right of the add box. Escape in it
    // and its cancel button empty it; every change of its text is routed.
    wxSearchCtrl* text_filter = nullptr;
    wxButton* button_addgrp = nullptr;
    wxButton* button_savegrp = nullptr;
    wxButton* button_cancelgrp = nullptr;

    // Shows or hides the groups list beside the items grid; grid_1 takes the
    // freed width. The list's width is kept for the next show.
    void show_groups_list(bool show);
    bool groups_list_shown() const;

    // Finishing touches, run once by the main window's start: the groups
    // tab's Save and Cancel start disabled (nothing is edited yet), the items
    // tab is showing and the focus is in the add box.
    virtual void _wxfixes();

    // Event routes; the client's main window overrides them. Each default
    // skips the event.
    // Items grid.
    virtual void showpopup(wxGridEvent& event) { event.Skip(); }  // cell right click, both grids
    virtual void click_select2(wxGridEvent& event) { event.Skip(); }  // row or column label left click
    virtual void click_label(wxGridEvent& event) { event.Skip(); }  // column label right click
    virtual void selectRow(wxGridEvent& event) { event.Skip(); }  // cell double click
    virtual void click_main_change(wxGridEvent& event) { event.Skip(); }  // cell changed
    virtual void click_main_editor(wxGridEvent& event) { event.Skip(); }  // editor shown
    virtual void click_colsize(wxGridSizeEvent& event) { event.Skip(); }  // column resized
    // Groups grid.
    virtual void click_group_change(wxGridEvent& event) { event.Skip(); }  // cell changed
    virtual void click_group_edit(wxGridEvent& event) { event.Skip(); }  // cell double click
    // Either grid's selection changed: a wxGridEvent (wxEVT_GRID_SELECT_CELL,
    // sent before the cursor moves) or a wxGridRangeSelectEvent.
    virtual void click_select(wxEvent& event) { event.Skip(); }
    virtual void group_click(wxCommandEvent& event) { event.Skip(); }  // list_box_1 selection
    virtual void click_tab_switch(wxBookCtrlEvent& event) { event.Skip(); }  // page changing
    virtual void click_tab_switched(wxBookCtrlEvent& event) { event.Skip(); }  // page changed
    virtual void click_addnew(wxCommandEvent& event) { event.Skip(); }  // button or Enter
    virtual void click_import(wxCommandEvent& event) { event.Skip(); }
    virtual void click_filter(wxCommandEvent& event) { event.Skip(); }  // text_filter changed
    virtual void click_addgroup(wxCommandEvent& event) { event.Skip(); }
    virtual void click_group_save(wxCommandEvent& event) { event.Skip(); }
    virtual void click_group_cancel(wxCommandEvent& event) { event.Skip(); }

protected:
    wxSplitterWindow* items_split_ = nullptr;  // groups list | items grid

private:
    void build_items_page();
    void build_groups_page();
    void bind_routes();

    int groups_list_width_ = 0;
};

}  // namespace tenvik2
