#include "sign_in_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "service/core/text_format.h"
#include "service/forms/dialog_layout.h"
#include "wx_strings.h"

namespace tenvik1 {

namespace {

constexpr int ENTRY_WIDTH = 120;  // dialog units

}  // namespace

SignInDialog::SignInDialog(wxWindow* parent, const std::string& initial_user,
                           const std::string& initial_password, bool remember)
    : wxDialog(parent, wxID_ANY, tr_wx("Sign in")) {
    const tenvik2::DialogLayout layout(this);
    text_username = new wxTextCtrl(this, wxID_ANY, to_wx(initial_user), wxDefaultPosition,
                                   layout.entry_size(ENTRY_WIDTH));
    text_password = new wxTextCtrl(this, wxID_ANY, to_wx(initial_password), wxDefaultPosition,
                                   layout.entry_size(ENTRY_WIDTH), wxTE_PASSWORD);
    auto* fields = layout.fields();
    layout.add_row(fields, tr_wx("User name:"), text_username);
    layout.add_row(fields, tr_wx("Password:"), text_password);

    check_remember = new wxCheckBox(this, wxID_ANY, tr_wx("Remember password"));
    check_remember->SetValue(remember);

    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(new wxStaticText(this, wxID_ANY, tr_wx("Sign in to your account of the service.")),
                 wxSizerFlags().Border(wxBOTTOM, layout.section_gap()));
    content->Add(fields, wxSizerFlags().Expand());
    content->Add(check_remember, wxSizerFlags().Border(wxTOP, layout.section_gap()));
    wxStdDialogButtonSizer* buttons = layout.buttons(wxOK | wxCANCEL);
    layout.finish(content, buttons);

    buttons->GetAffirmativeButton()->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        event.Enable(!user_name().empty() && !password().empty());
    });
    (initial_user.empty() ? text_username : text_password)->SetFocus();
    CentreOnParent();
}

std::string SignInDialog::user_name() const { return trim(to_utf8(text_username->GetValue())); }

std::string SignInDialog::password() const { return to_utf8(text_password->GetValue()); }

bool SignInDialog::remember() const { return check_remember->GetValue(); }

}  // namespace tenvik1
