#include "settings/settings_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/constants.h"
#include "app/guimain.h"
#include "app/process_state.h"
#include "app/tables.h"
#include "service/core/links.h"
#include "service/core/platform.h"
#include "service/requests.h"
#include "service/windows/wx_strings.h"
#include "settings/diagnostics.h"

namespace pandrel {

settings::settings(wxWindow* parent) : tenvik2::settings(parent) {
    ProcessState& state = process();
    wc = state.web_client;
    new_wc.reset();
    _myinit(this);

    button_ok->SetLabel(tr_wx("OK"));
    button_apply->SetLabel(tr_wx("Apply"));
    button_cancel->SetLabel(tr_wx("Cancel"));
    label_updates->SetToolTip(tr_wx("Click to open in Browser"));
    label_updates->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        event.Skip();
        clickurl();
    });

    config = &state.settings;
    config_path = state.config_path;
    if (SYSTEM() != "Windows") {
        checkbox_systray->Hide();
        checkbox_startmin->Hide();
    }

    proxyfields = watched_values(*config);
    old_email = config->get("email");
    old_grouptowin = config->get("grouptowin");

    populatecountries();
    populateconfig();
    // Nothing to apply until something changes.
    button_apply->Disable();
    GetSizer()->SetSizeHints(this);
    CentreOnScreen();
}

void settings::populatecountries() {
    country_names_ = sorted_country_names(COUNTRIES());
    choice_country->Clear();
    for (const std::string& name : country_names_) choice_country->Append(to_wx(name));
}

void settings::populateconfig() {
    const SettingsForm form = form_from_settings(*config, CODES());
    // ChangeValue: filling the boxes is no change of the user's.
    text_username->ChangeValue(to_wx(form.username));
    text_password->ChangeValue(to_wx(form.password));
    text_email->ChangeValue(to_wx(form.email));
    text_snipetime->ChangeValue(to_wx(form.snipetime));
    check_autologin->SetValue(form.autologin);
    check_cert->SetValue(form.cert);
    check_keepalive->SetValue(form.keepalive);
    proxy_enable->SetValue(form.proxy);
    if (form.proxy) _proxy_enable(true);
    proxy_password->SetValue(form.proxy_auth);
    if (form.proxy_auth) _proxypass_enable(true);
    text_proxyhost->ChangeValue(to_wx(form.proxy_host));
    text_proxyport->ChangeValue(to_wx(form.proxy_port));
    text_proxyusername->ChangeValue(to_wx(form.proxy_user));
    text_proxypassword->ChangeValue(to_wx(form.proxy_pass));
    checkbox_autotime->SetValue(form.autotime);
    checkbox_autoupdate->SetValue(form.autoupdate);
    checkbox_systray->SetValue(form.systray);
    checkbox_startmin->SetValue(form.minimized);
    checkbox_sortending->SetValue(form.sortendingsoonest);
    checkbox_asksnipe->SetValue(form.asksnipe);
    checkbox_askok->SetValue(form.askok);
    checkbox_autorefresh->SetValue(form.autorefresh);
    text_grouptowin->ChangeValue(to_wx(form.grouptowin));
    int selection = wxNOT_FOUND;
    for (std::size_t i = 0; form.country && i < country_names_.size(); ++i)
        if (country_names_[i] == *form.country) selection = static_cast<int>(i);
    choice_country->SetSelection(selection);
}

void settings::loadfromform() {
    SettingsForm form;
    form.username = to_utf8(text_username->GetValue());
    form.password = to_utf8(text_password->GetValue());
    form.email = to_utf8(text_email->GetValue());
    form.snipetime = to_utf8(text_snipetime->GetValue());
    form.grouptowin = to_utf8(text_grouptowin->GetValue());
    form.proxy_host = to_utf8(text_proxyhost->GetValue());
    form.proxy_port = to_utf8(text_proxyport->GetValue());
    form.proxy_user = to_utf8(text_proxyusername->GetValue());
    form.proxy_pass = to_utf8(text_proxypassword->GetValue());
    form.autologin = check_autologin->GetValue();
    form.cert = check_cert->GetValue();
    form.keepalive = check_keepalive->GetValue();
    form.proxy = proxy_enable->GetValue();
    form.proxy_auth = proxy_password->GetValue();
    form.autotime = checkbox_autotime->GetValue();
    form.autoupdate = checkbox_autoupdate->GetValue();
    form.systray = checkbox_systray->GetValue();
    form.minimized = checkbox_startmin->GetValue();
    form.sortendingsoonest = checkbox_sortending->GetValue();
    form.asksnipe = checkbox_asksnipe->GetValue();
    form.askok = checkbox_askok->GetValue();
    form.autorefresh = checkbox_autorefresh->GetValue();
    const int chosen = choice_country->GetSelection();
    if (chosen >= 0 && static_cast<std::size_t>(chosen) < country_names_.size())
        form.country = country_names_[static_cast<std::size_t>(chosen)];

    old_email = config->get("email");
    if (pandrel::loadfromform(form, *config, COUNTRIES()).empty_grouptowin_box) text_grouptowin->ChangeValue({});
}

void settings::settings_apply() {
    loadfromform();
    // A failed write is said in the status line; Apply stays available to
    // try again, since nothing was applied to the file.
    if (save_settings()) button_apply->Disable();

    const bool new_client = connection_changed(proxyfields, *config);
    if (new_client) {
        const std::shared_ptr<webclient2::WebClient> client = webclient2::makewc(*config);
        process().web_client = client;
        wc = client;
        new_wc = client;
    }
    if (profile_due(Online, old_email, old_grouptowin, *config)) {
        const ServiceRequest profile = profile_request(config->get("email"), config->get("grouptowin"));
        // A direct request: its reply and its failure go unread.
        wait_for_reply([&](webclient2::WebClient& client) { return send(client, profile); });
        urchin(profile.address);
    }
    // A new web client holds no session: the main window signs in again
    // when the dialog has closed.
    if (new_client) Online = false;
}

void settings::settings_ok() {
    settings_apply();
    EndDialog(wxID_OK);
}

void settings::settings_cancel() { EndDialog(wxID_CANCEL); }

void settings::apply_active() { button_apply->Enable(); }

void settings::check_proxy() {
    apply_active();
    _proxy_enable(proxy_enable->GetValue());
}

void settings::check_proxypass() {
    apply_active();
    _proxypass_enable(proxy_password->GetValue());
}

void settings::_proxy_enable(bool on) {
    text_proxyhost->Enable(on);
    text_proxyport->Enable(on);
    proxy_password->Enable(on);
    if (!on) {
        _proxypass_enable(false);
    } else if (proxy_password->GetValue()) {
        _proxypass_enable(true);
    }
}

void settings::_proxypass_enable(bool on) {
    text_proxyusername->Enable(on);
    text_proxypassword->Enable(on);
}

void settings::clickurl() { openweb(tenvik1::links("download")); }

void settings::_diag(const std::string& piece) { text_diag->AppendText(to_wx(piece)); }

void settings::click_diag_network() {
    text_diag->Clear();
    DiagnosticsInput input;
    input.version = VERSION;
    input.subversion = SUBVERSION;
    input.system = SYSTEM();
    input.platform = tenvik1::platform_description();
    input.settings = config;
    DiagnosticsPeer peer;
    peer.send = [this](const ServiceRequest& request) {
        return wait_for_reply([&](webclient2::WebClient& client) { return send(client, request); });
    };
    peer.err = [this] { return wc ? wc->err() : std::string("no web client"); };
    run_diagnostics(input, peer, [this](const std::string& piece) { _diag(piece); });
}

void install_settings_dialog() {
    make_settings_dialog() = [](guimain&, bool online) -> std::optional<SettingsOutcome> {
        settings dialog;
        dialog.Online = online;
        tenvik1::show_modal(dialog);
        return SettingsOutcome{dialog.new_wc, dialog.Online};
    };
}

}  // namespace pandrel
