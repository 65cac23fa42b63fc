#pragma once
// Form of the settings dialog: the account, the connection and its proxy,
// timing and display, and the connection test with the link to the download
// page. It lays out the widgets and routes their events to the virtual
// handlers below; the client's settings dialog adds the logic.

#include <wx/dialog.h>

class wxButton;
class wxCheckBox;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

namespace tenvik2 {

class settings : public wxDialog {
public:
    explicit settings(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxString());

    // Account.
    wxTextCtrl* text_username = nullptr;
    wxTextCtrl* text_password = nullptr;  // hides what it holds
    wxTextCtrl* text_email = nullptr;
    wxCheckBox* check_autologin = nullptr;

    // Connection and proxy. The proxy boxes start disabled.
    wxCheckBox* check_cert = nullptr;
    wxCheckBox* check_keepalive = nullptr;
    wxCheckBox* proxy_enable = nullptr;
    wxTextCtrl* text_proxyhost = nullptr;
    wxTextCtrl* text_proxyport = nullptr;
    wxCheckBox* proxy_password = nullptr;  // the proxy wants a user name and password
    wxTextCtrl* text_proxyusername = nullptr;
    wxTextCtrl* text_proxypassword = nullptr;  // hides what it holds

    // Timing and display.
    wxTextCtrl* text_snipetime = nullptr;
    wxTextCtrl* text_grouptowin = nullptr;
    wxChoice* choice_country = nullptr;
    wxCheckBox* checkbox_autotime = nullptr;
    wxCheckBox* checkbox_autoupdate = nullptr;
    wxCheckBox* checkbox_systray = nullptr;
    wxCheckBox* checkbox_startmin = nullptr;
    wxCheckBox* checkbox_sortending = nullptr;
    wxCheckBox* checkbox_asksnipe = nullptr;
    wxCheckBox* checkbox_askok = nullptr;
    wxCheckBox* checkbox_autorefresh = nullptr;

    // The connection test: its report (read-only, room for eight lines), its
    // button and the download link, drawn as a link.
    wxTextCtrl* text_diag = nullptr;
    wxButton* button_diag = nullptr;
    wxStaticText* label_updates = nullptr;

    wxButton* button_ok = nullptr;  // the default button
    wxButton* button_apply = nullptr;
    wxButton* button_cancel = nullptr;  // also Escape and the window's close

    // Event routes; the client's dialog overrides them. Each default skips
    // the event. A change in any field other than the two proxy boxes and
    // the report goes to apply_active.
    virtual void settings_ok(wxCommandEvent& event) { event.Skip(); }
    virtual void settings_apply(wxCommandEvent& event) { event.Skip(); }
    virtual void settings_cancel(wxCommandEvent& event) { event.Skip(); }
    virtual void apply_active(wxCommandEvent& event) { event.Skip(); }
    virtual void check_proxy(wxCommandEvent& event) { event.Skip(); }
    virtual void check_proxypass(wxCommandEvent& event) { event.Skip(); }
    virtual void click_diag_network(wxCommandEvent& event) { event.Skip(); }

private:
    void build();
    void route();
};

}  // namespace tenvik2
