#include "sign_in_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "service/core/text_format.h"
#include "service/core/translate.h"
#include "wx_strings.h"

namespace tenvik1 {

SignInDialog::SignInDialog(wxWindow* parent, const std::string& initial_user,
                           const std::string& initial_password, bool remember)
    : wxDialog(parent, wxID_ANY, to_wx(tr("Sign in"))) {
    const int gap = FromDIP(8);
    auto* fields = new wxFlexGridSizer(2, gap, gap);
    fields->AddGrowableCol(1, 1);

    const wxSize entry_size(ConvertDialogToPixels(wxSize(120, -1)).x, -1);
    text_username = new wxTextCtrl(this, wxID_ANY, to_wx(initial_user), wxDefaultPosition, entry_size);
    text_password = new wxTextCtrl(this, wxID_ANY, to_wx(initial_password), wxDefaultPosition, entry_size,
                                   wxTE_PASSWORD);
    fields->Add(new wxStaticText(this, wxID_ANY, to_wx(tr("User name:"))), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(text_username, 1, wxEXPAND);
    fields->Add(new wxStaticText(this, wxID_ANY, to_wx(tr("Password:"))), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(text_password, 1, wxEXPAND);

    check_remember = new wxCheckBox(this, wxID_ANY, to_wx(tr("Remember password")));
    check_remember->SetValue(remember);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, to_wx(tr("Sign in to your account of the service."))), 0,
             wxALL, gap * 2);
    top->Add(fields, 0, wxEXPAND | wxLEFT | wxRIGHT, gap * 2);
    top->Add(check_remember, 0, wxALL, gap * 2);
    top->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, gap);
    SetSizerAndFit(top);

    if (wxWindow* ok = FindWindow(wxID_OK)) {
        ok->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
            event.Enable(!user_name().empty() && !password().empty());
        });
    }
    SetDefaultItem(FindWindow(wxID_OK));
    (initial_user.empty() ? text_username : text_password)->SetFocus();
    CentreOnParent();
}

std::string SignInDialog::user_name() const { return trim(to_utf8(text_username->GetValue())); }

std::string SignInDialog::password() const { return to_utf8(text_password->GetValue()); }

bool SignInDialog::remember() const { return check_remember->GetValue(); }

}  // namespace tenvik1
