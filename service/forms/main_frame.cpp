#include "main_frame.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/srchctrl.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "service/forms/fitting_widgets.h"
#include "service/forms/form_layout.h"

namespace tenvik2 {

namespace {

constexpr const char* BASE_TITLE = "Pandrel";
// Wide enough to grab and to draw a row's drag marker, too narrow for text.
constexpr int ROW_HANDLE_WIDTH = 16;
constexpr int GROUPS_LIST_WIDTH = 170;
constexpr int GROUPS_LIST_MIN_WIDTH = 60;
// Dialog units: room for a few words of a title or a seller's name.
constexpr int FILTER_WIDTH = 110;

void setup_grid(wxGrid* grid, int columns) {
    grid->CreateGrid(0, columns, wxGrid::wxGridSelectRows);
    grid->SetRowLabelSize(grid->FromDIP(ROW_HANDLE_WIDTH));
    grid->SetColLabelSize(std::max(grid->GetColLabelSize(), grid->GetCharHeight() + grid->FromDIP(10)));
    // Long titles must not spill into empty neighbour cells.
    grid->SetDefaultCellOverflow(false);
    // A drag on a row label moves items; it must never resize the row.
    grid->DisableDragRowSize();
}

}  // namespace

MyMainFrame::MyMainFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                         const wxSize& size, long style)
    : wxFrame(parent, id, title.empty() ? wxString(BASE_TITLE) : title, pos, size, style) {
    main_tabs = new wxNotebook(this, wxID_ANY);
    build_items_page();
    build_groups_page();
    main_tabs->AddPage(main_tabs_pane_1, _("Items"), true);
    main_tabs->AddPage(main_tabs_pane_2, _("Groups"), false);

    auto* frame_sizer = new wxBoxSizer(wxVERTICAL);
    frame_sizer->Add(main_tabs, wxSizerFlags(1).Expand());
    SetSizer(frame_sizer);

    CreateStatusBar(1);
    if (size == wxDefaultSize) SetSize(FromDIP(wxSize(960, 600)));

    // After the pages exist, so that adding them reaches no handler.
    bind_routes();
}

MyMainFrame::~MyMainFrame() {
    // Children would otherwise die in ~wxWindow, after the client's part of
    // this object is gone, and a late grid or notebook event would reach an
    // override of a destroyed object. Here the defaults are the overrides.
    if (main_tabs != nullptr) main_tabs->Destroy();
}

void MyMainFrame::build_items_page() {
    main_tabs_pane_1 = new wxPanel(main_tabs, wxID_ANY);
    wxPanel* pane = main_tabs_pane_1;

    // Created in tab order: add box, its buttons, filter, groups list, grid.
    text_addnew = new wxTextCtrl(pane, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                 wxTE_PROCESS_ENTER);
    text_addnew->SetHint(_("eBay item number or item page address"));
    fit_entry_height(text_addnew);
    button_addnew = new wxButton(pane, wxID_ANY, _("Add"));
    button_import = new wxButton(pane, wxID_ANY, _("Import Watch List"));
    text_filter = new wxSearchCtrl(pane, wxID_ANY);
    // TRANSLATORS: hint in the search box that narrows the items list.
    text_filter->SetDescriptiveText(_("Filter items"));
    text_filter->ShowCancelButton(true);
    text_filter->SetMinSize(wxSize(pane->ConvertDialogToPixels(wxSize(FILTER_WIDTH, 0)).x, -1));
    fit_entry_height(text_filter);

    items_split_ = new wxSplitterWindow(pane, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                        wxSP_LIVE_UPDATE | wxSP_NOBORDER);
    items_split_->SetMinimumPaneSize(FromDIP(GROUPS_LIST_MIN_WIDTH));
    // The list keeps its width; the grid takes every change of the window.
    items_split_->SetSashGravity(0.0);
    list_box_1 = new wxListBox(items_split_, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                               wxLB_SINGLE);
    grid_1 = new wxGrid(items_split_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxBORDER_THEME);
    setup_grid(grid_1, 0);
    groups_list_width_ = FromDIP(GROUPS_LIST_WIDTH);
    items_split_->SplitVertically(list_box_1, grid_1, groups_list_width_);

    const int gap = FromDIP(form_layout::GAP);
    auto* add_row = new wxBoxSizer(wxHORIZONTAL);
    add_row->Add(text_addnew, wxSizerFlags(1).CentreVertical());
    add_row->Add(button_addnew, wxSizerFlags().CentreVertical().Border(wxLEFT, gap));
    add_row->Add(button_import, wxSizerFlags().CentreVertical().Border(wxLEFT, gap));
    add_row->Add(text_filter, wxSizerFlags().CentreVertical().Border(wxLEFT, 2 * gap));

    auto* page = new wxBoxSizer(wxVERTICAL);
    page->Add(add_row, wxSizerFlags().Expand().Border(wxALL, gap));
    page->Add(items_split_, wxSizerFlags(1).Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, gap));
    pane->SetSizer(page);
}

void MyMainFrame::build_groups_page() {
    main_tabs_pane_2 = new wxPanel(main_tabs, wxID_ANY);
    wxPanel* pane = main_tabs_pane_2;

    grid_2 = new wxGrid(pane, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxBORDER_THEME);
    setup_grid(grid_2, 4);
    const wxString titles[] = {
        _("Group name"),
        // TRANSLATORS: column title: how many of the group's items the user wants to win.
        _("To win"),
        _("Total items"),
        _("Notes"),
    };
    const int widths[] = {110, 45, 55, 170};  // dialog units, so they follow the font
    // A translated title longer than its column widens the column.
    const wxFont title_font = grid_2->GetLabelFont();
    const int title_room = 2 * FromDIP(form_layout::GAP);
    for (int col = 0; col < 4; ++col) {
        grid_2->SetColLabelValue(col, titles[col]);
        int title_width = 0, title_height = 0;
        grid_2->GetTextExtent(titles[col], &title_width, &title_height, nullptr, nullptr, &title_font);
        grid_2->SetColSize(col, std::max(grid_2->ConvertDialogToPixels(wxSize(widths[col], 0)).x,
                                         title_width + title_room));
    }

    button_addgrp = new wxButton(pane, wxID_ANY, _("Add new Group"));
    button_savegrp = new wxButton(pane, wxID_ANY, _("Save"));
    button_cancelgrp = new wxButton(pane, wxID_ANY, _("Cancel"));

    const int gap = FromDIP(form_layout::GAP);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(button_addgrp, wxSizerFlags().CentreVertical());
    buttons->AddStretchSpacer();
    buttons->Add(button_savegrp, wxSizerFlags().CentreVertical());
    buttons->Add(button_cancelgrp, wxSizerFlags().CentreVertical().Border(wxLEFT, gap));

    auto* page = new wxBoxSizer(wxVERTICAL);
    page->Add(grid_2, wxSizerFlags(1).Expand().Border(wxLEFT | wxRIGHT | wxTOP, gap));
    page->Add(buttons, wxSizerFlags().Expand().Border(wxALL, gap));
    pane->SetSizer(page);
}

void MyMainFrame::bind_routes() {
    // Bound on each widget, not on the frame, so that the two grids' events
    // (which share types) reach their own handlers.
    grid_1->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &MyMainFrame::showpopup, this);
    grid_1->Bind(wxEVT_GRID_LABEL_LEFT_CLICK, &MyMainFrame::click_select2, this);
    grid_1->Bind(wxEVT_GRID_LABEL_RIGHT_CLICK, [this](wxGridEvent& event) {
        // Only the column labels carry the columns menu.
        if (event.GetRow() == wxNOT_FOUND && event.GetCol() != wxNOT_FOUND)
            click_label(event);
        else
            event.Skip();
    });
    grid_1->Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &MyMainFrame::selectRow, this);
    grid_1->Bind(wxEVT_GRID_CELL_CHANGED, &MyMainFrame::click_main_change, this);
    grid_1->Bind(wxEVT_GRID_EDITOR_SHOWN, &MyMainFrame::click_main_editor, this);
    grid_1->Bind(wxEVT_GRID_COL_SIZE, &MyMainFrame::click_colsize, this);

    grid_2->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &MyMainFrame::showpopup, this);
    grid_2->Bind(wxEVT_GRID_CELL_CHANGED, &MyMainFrame::click_group_change, this);
    grid_2->Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &MyMainFrame::click_group_edit, this);

    for (wxGrid* grid : {grid_1, grid_2}) {
        grid->Bind(wxEVT_GRID_SELECT_CELL, &MyMainFrame::click_select, this);
        grid->Bind(wxEVT_GRID_RANGE_SELECTED, &MyMainFrame::click_select, this);
    }

    list_box_1->Bind(wxEVT_LISTBOX, &MyMainFrame::group_click, this);
    main_tabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, &MyMainFrame::click_tab_switch, this);
    main_tabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &MyMainFrame::click_tab_switched, this);

    button_addnew->Bind(wxEVT_BUTTON, &MyMainFrame::click_addnew, this);
    text_addnew->Bind(wxEVT_TEXT_ENTER, &MyMainFrame::click_addnew, this);
    button_import->Bind(wxEVT_BUTTON, &MyMainFrame::click_import, this);
    text_filter->Bind(wxEVT_TEXT, &MyMainFrame::click_filter, this);
    // Clear() sends the change on to click_filter.
    text_filter->Bind(wxEVT_SEARCH_CANCEL, [this](wxCommandEvent&) { text_filter->Clear(); });
    text_filter->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers())
            text_filter->Clear();
        else
            event.Skip();
    });
    button_addgrp->Bind(wxEVT_BUTTON, &MyMainFrame::click_addgroup, this);
    button_savegrp->Bind(wxEVT_BUTTON, &MyMainFrame::click_group_save, this);
    button_cancelgrp->Bind(wxEVT_BUTTON, &MyMainFrame::click_group_cancel, this);
}

void MyMainFrame::show_groups_list(bool show) {
    if (show == groups_list_shown()) return;
    if (show) {
        list_box_1->Show();
        items_split_->SplitVertically(list_box_1, grid_1, groups_list_width_);
    } else {
        groups_list_width_ = items_split_->GetSashPosition();
        items_split_->Unsplit(list_box_1);
    }
    main_tabs_pane_1->Layout();
}

bool MyMainFrame::groups_list_shown() const { return items_split_->IsSplit(); }

void MyMainFrame::_wxfixes() {
    button_savegrp->Disable();
    button_cancelgrp->Disable();
    main_tabs->ChangeSelection(0);
    text_addnew->SetFocus();
}

}  // namespace tenvik2
