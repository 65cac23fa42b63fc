#pragma once
// The settings dialog: the settings form with the logic that fills it from
// the settings table, writes it back on Apply or OK, replaces the shared web
// client when a connection setting changed, tells the service about a new
// e-mail address or items-to-win default, and runs the connection test.

#include <memory>
#include <string>
#include <vector>

#include "service/core/webclient2.h"
#include "service/forms/settings_form.h"
#include "service/windows/generic.h"
#include "settings/settings_rules.h"

namespace pandrel {

class settings : public tenvik2::settings, public tenvik1::generic {
public:
    // Without a parent, as the program opens it; modal dialogs still keep
    // the main window from input.
    explicit settings(wxWindow* parent = nullptr);

    // The web client that an Apply made; none until then. The main window
    // takes it once the dialog has closed.
    std::shared_ptr<webclient2::WebClient> new_wc;

    // Handlers of the form.
    void settings_ok(wxCommandEvent& event) override { settings_ok(); }
    void settings_apply(wxCommandEvent& event) override { settings_apply(); }
    void settings_cancel(wxCommandEvent& event) override { settings_cancel(); }
    void apply_active(wxCommandEvent& event) override { apply_active(); }
    void check_proxy(wxCommandEvent& event) override { check_proxy(); }
    void check_proxypass(wxCommandEvent& event) override { check_proxypass(); }
    void click_diag_network(wxCommandEvent& event) override { click_diag_network(); }

    void settings_ok();
    // Reads the form into the settings table, saves it, and makes a new web
    // client or tells the service about the profile where a change asks for it.
    void settings_apply();
    void settings_cancel();
    void apply_active();
    void check_proxy();
    void check_proxypass();
    // The connection test; its report replaces the previous one.
    void click_diag_network();
    void _diag(const std::string& piece);

    void populatecountries();
    void populateconfig();
    void loadfromform();
    void _proxy_enable(bool on);
    void _proxypass_enable(bool on);
    // Opens the download page.
    void clickurl();

    // As the dialog opened; the e-mail is taken again at every Apply.
    WatchedValues proxyfields;
    std::string old_email, old_grouptowin;

private:
    std::vector<std::string> country_names_;  // the country choice's entries, in order
};

// Makes the main window's Settings command open this dialog.
void install_settings_dialog();

}  // namespace pandrel
