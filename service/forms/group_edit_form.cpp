#include "group_edit_form.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "service/forms/dialog_layout.h"
#include "service/forms/fitting_widgets.h"

namespace tenvik2 {

namespace {

// Dialog units, so that the boxes follow the font.
constexpr int NAME_WIDTH = 140;
constexpr int TOWIN_WIDTH = 40;
constexpr int NOTES_HEIGHT = 40;  // about four lines

}  // namespace

group_edit::group_edit(wxWindow* parent, wxWindowID id, const wxString& title)
    : wxDialog(parent, id, title.empty() ? _("Edit Group") : title, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    const DialogLayout layout(this);
    auto* fields = layout.fields();

    // The name's caption is a widget of its own: add mode words it anew.
    label_groupname = new wxStaticText(this, wxID_ANY, _("Group name:"));
    text_grpname = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, layout.entry_size(NAME_WIDTH));
    fit_entry_height(text_grpname);
    fields->Add(label_groupname, wxSizerFlags().CentreVertical());
    fields->Add(text_grpname, wxSizerFlags(1).CentreVertical().Expand());

    text_grptowin = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, layout.entry_size(TOWIN_WIDTH));
    fit_entry_height(text_grptowin);
    fields->Add(new wxStaticText(this, wxID_ANY, _("Items to win:")), wxSizerFlags().CentreVertical());
    fields->Add(text_grptowin, wxSizerFlags().CentreVertical());

    text_grpnotes = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition,
                                   ConvertDialogToPixels(wxSize(NAME_WIDTH, NOTES_HEIGHT)), wxTE_MULTILINE);
    fields->Add(new wxStaticText(this, wxID_ANY, _("Notes:")), wxSizerFlags().Top());
    fields->Add(text_grpnotes, wxSizerFlags(1).Expand());
    fields->AddGrowableRow(2, 1);

    wxStdDialogButtonSizer* buttons = layout.buttons(wxOK | wxCANCEL);
    button_save = buttons->GetAffirmativeButton();
    button_cancel = buttons->GetCancelButton();
    layout.finish(fields, buttons);

    // Before the dialog's own handling of OK, which would end it at once.
    button_save->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { click_save(event); });
    text_grpname->SetFocus();
    CentreOnParent();
}

group_edit::~group_edit() = default;

void group_edit::fit_to_contents() {
    GetSizer()->SetSizeHints(this);
    Layout();
}

}  // namespace tenvik2
