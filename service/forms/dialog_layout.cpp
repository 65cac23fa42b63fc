#include "dialog_layout.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "service/forms/fitting_widgets.h"
#include "service/forms/form_layout.h"

namespace tenvik2 {

namespace {

// The dialog unit's base, the average letter width of the window's font as
// it is now, worked out as the toolkit does. The toolkit keeps the base of
// the default font for the whole run, so a dialog opened after the desktop's
// font changed would keep the old widths.
int letter_width(const wxWindow* window) {
    return (window->GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz").x / 26 + 1) / 2;
}

}  // namespace

int DialogLayout::gap() const { return dialog_->FromDIP(form_layout::GAP); }

int DialogLayout::section_gap() const { return dialog_->FromDIP(form_layout::SECTION_GAP); }

int DialogLayout::width(int units) const { return (units * letter_width(dialog_) + 2) / 4; }

wxSize DialogLayout::entry_size(int units) const { return wxSize(width(units), -1); }

wxFlexGridSizer* DialogLayout::fields() const {
    auto* grid = new wxFlexGridSizer(2, gap(), 2 * gap());
    grid->AddGrowableCol(1, 1);
    return grid;
}

void DialogLayout::add_row(wxFlexGridSizer* grid, const wxString& caption, wxWindow* field) const {
    grid->Add(new wxStaticText(dialog_, wxID_ANY, caption), wxSizerFlags().CentreVertical());
    if (auto* entry = dynamic_cast<wxTextCtrl*>(field); entry && !entry->IsMultiLine()) fit_entry_height(entry);
    grid->Add(field, wxSizerFlags(1).CentreVertical().Expand());
}

wxStdDialogButtonSizer* DialogLayout::buttons(long flags) const {
    auto* row = new wxStdDialogButtonSizer;
    if (flags & wxOK) {
        auto* ok = new wxButton(dialog_, wxID_OK);
        ok->SetDefault();
        row->AddButton(ok);
    }
    if (flags & wxAPPLY) row->AddButton(new wxButton(dialog_, wxID_APPLY));
    if (flags & wxCANCEL) row->AddButton(new wxButton(dialog_, wxID_CANCEL));
    row->Realize();
    return row;
}

void DialogLayout::finish(wxSizer* content, wxStdDialogButtonSizer* buttons) const {
    const int margin = section_gap();
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(content, wxSizerFlags(1).Expand().Border(wxLEFT | wxRIGHT | wxTOP, margin));
    // A line above the buttons where the platform's dialogs have one.
    top->Add(dialog_->CreateSeparatedSizer(buttons), wxSizerFlags().Expand().Border(wxALL, margin));
    dialog_->SetSizerAndFit(top);
}

}  // namespace tenvik2
