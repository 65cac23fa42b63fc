#pragma once
// Asks for the user name and password of the service account, and whether
// the password is to be remembered. OK stays disabled until both are given.

#include <string>

#include <wx/dialog.h>

class wxCheckBox;
class wxTextCtrl;

namespace tenvik1 {

class SignInDialog : public wxDialog {
public:
    SignInDialog(wxWindow* parent, const std::string& user_name, const std::string& password,
                 bool remember);

    std::string user_name() const;  // trimmed
    std::string password() const;   // as typed
    bool remember() const;

    wxTextCtrl* text_username = nullptr;
    wxTextCtrl* text_password = nullptr;
    wxCheckBox* check_remember = nullptr;
};

}  // namespace tenvik1
