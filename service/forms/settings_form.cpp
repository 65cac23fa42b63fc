#include "settings_form.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "service/forms/dialog_layout.h"
#include "service/forms/fitting_widgets.h"

namespace tenvik2 {

namespace {

// Widths in dialog units, so that they follow the font.
constexpr int ENTRY_WIDTH = 110;
constexpr int NUMBER_WIDTH = 32;  // snipe time, items to win, proxy port
constexpr int CHOICE_WIDTH = 90;
constexpr int REPORT_WIDTH = 190;
constexpr int REPORT_LINES = 8;  // the connection test's full report

// A group of widgets under a caption; its widgets are the box's children.
wxStaticBoxSizer* group(wxWindow* dialog, const wxString& caption) {
    return new wxStaticBoxSizer(wxVERTICAL, dialog, caption);
}

wxTextCtrl* entry(wxWindow* parent, int width, long style = 0) {
    auto* text = new wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxSize(width, -1), style);
    fit_entry_height(text);
    return text;
}

// A caption and its field in a grid of the layout; a narrow field keeps its
// width instead of taking the column's.
void add_field(wxFlexGridSizer* grid, wxWindow* parent, const wxString& caption, wxWindow* field,
               bool wide = true) {
    grid->Add(new wxStaticText(parent, wxID_ANY, caption), wxSizerFlags().CentreVertical());
    wxSizerFlags flags = wxSizerFlags(wide ? 1 : 0).CentreVertical();
    grid->Add(field, wide ? flags.Expand() : flags);
}

}  // namespace

settings::settings(wxWindow* parent, wxWindowID id, const wxString& title)
    : wxDialog(parent, id, title.empty() ? _("Settings") : title, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    build();
    route();
}

void settings::build() {
    const DialogLayout layout(this);
    const int gap = layout.gap();
    // The first entry of a group has a gap above it too.
    const wxSizerFlags first = wxSizerFlags().Expand().Border(wxALL, gap);
    const wxSizerFlags inside = wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, gap);
    // What belongs to a check box above it sits indented under it.
    const auto indented = [&](wxSizer* sizer, int depth) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->AddSpacer(3 * gap * depth);
        row->Add(sizer, wxSizerFlags(1).Expand());
        return row;
    };
    const auto indented_window = [&](wxWindow* window, int depth) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(window);
        return indented(sizer, depth);
    };

    // Account.
    wxStaticBoxSizer* account = group(this, _("Account"));
    wxWindow* box = account->GetStaticBox();
    text_username = entry(box, layout.width(ENTRY_WIDTH));
    text_password = entry(box, layout.width(ENTRY_WIDTH), wxTE_PASSWORD);
    text_email = entry(box, layout.width(ENTRY_WIDTH));
    wxFlexGridSizer* fields = layout.fields();
    add_field(fields, box, _("User name:"), text_username);
    add_field(fields, box, _("Password:"), text_password);
    // TRANSLATORS: caption of the e-mail address field.
    add_field(fields, box, _("E-mail:"), text_email);
    account->Add(fields, first);
    check_autologin = new wxCheckBox(box, wxID_ANY, _("Sign in when the program starts"));
    account->Add(check_autologin, inside);

    // Timing and display.
    wxStaticBoxSizer* display = group(this, _("Timing and display"));
    box = display->GetStaticBox();
    text_snipetime = entry(box, layout.width(NUMBER_WIDTH));
    text_grouptowin = entry(box, layout.width(NUMBER_WIDTH));
    choice_country = new FittingChoice(box, layout.width(CHOICE_WIDTH), [this] { Layout(); });
    fields = layout.fields();
    // TRANSLATORS: caption of the default lead time of a snipe.
    add_field(fields, box, _("Seconds before the end to bid:"), text_snipetime, false);
    // TRANSLATORS: caption of the default number of items to win for a new group; empty means all.
    add_field(fields, box, _("Items to win in a new group:"), text_grouptowin, false);
    add_field(fields, box, _("eBay site:"), choice_country);
    display->Add(fields, first);
    checkbox_autotime = new wxCheckBox(box, wxID_ANY, _("Count the time left down every second"));
    checkbox_autoupdate = new wxCheckBox(box, wxID_ANY, _("Check for a new version once a day"));
    checkbox_systray = new wxCheckBox(box, wxID_ANY, _("Minimise into the tray"));
    checkbox_startmin = new wxCheckBox(box, wxID_ANY, _("Start minimised"));
    checkbox_sortending = new wxCheckBox(box, wxID_ANY, _("Sort ended auctions after running ones"));
    checkbox_asksnipe = new wxCheckBox(box, wxID_ANY, _("Open the snipe details after adding an item"));
    // TRANSLATORS: a check box; ticked, the program asks nothing before exiting or refreshing several items.
    checkbox_askok = new wxCheckBox(box, wxID_ANY, _("Do not ask before exiting or refreshing several items"));
    // TRANSLATORS: a check box; ticked, the list is fetched again by itself
    // shortly after auctions end, and the user is told of their results.
    checkbox_autorefresh = new wxCheckBox(box, wxID_ANY, _("Refresh ended auctions automatically"));
    for (wxCheckBox* check : {checkbox_autotime, checkbox_autoupdate, checkbox_systray, checkbox_startmin,
                              checkbox_sortending, checkbox_asksnipe, checkbox_askok, checkbox_autorefresh})
        display->Add(check, inside);

    // Connection and proxy.
    wxStaticBoxSizer* connection = group(this, _("Connection and proxy"));
    box = connection->GetStaticBox();
    check_cert = new wxCheckBox(box, wxID_ANY, _("Check the service's certificate"));
    check_keepalive = new wxCheckBox(box, wxID_ANY, _("Keep the connection open between requests"));
    proxy_enable = new wxCheckBox(box, wxID_ANY, _("Connect through a proxy"));
    text_proxyhost = entry(box, layout.width(ENTRY_WIDTH));
    text_proxyport = entry(box, layout.width(NUMBER_WIDTH));
    // TRANSLATORS: a check box: the proxy asks for a user name and password.
    proxy_password = new wxCheckBox(box, wxID_ANY, _("The proxy needs a user name and password"));
    text_proxyusername = entry(box, layout.width(ENTRY_WIDTH));
    text_proxypassword = entry(box, layout.width(ENTRY_WIDTH), wxTE_PASSWORD);
    connection->Add(check_cert, first);
    connection->Add(check_keepalive, inside);
    connection->Add(proxy_enable, inside);
    fields = layout.fields();
    // TRANSLATORS: caption of the proxy's host name or address.
    add_field(fields, box, _("Host:"), text_proxyhost);
    // TRANSLATORS: caption of the proxy's port number.
    add_field(fields, box, _("Port:"), text_proxyport, false);
    connection->Add(indented(fields, 1), inside);
    connection->Add(indented_window(proxy_password, 1), inside);
    auto* credentials = layout.fields();
    add_field(credentials, box, _("User name:"), text_proxyusername);
    add_field(credentials, box, _("Password:"), text_proxypassword);
    connection->Add(indented(credentials, 2), inside);
    for (wxWindow* proxy_field : std::initializer_list<wxWindow*>{text_proxyhost, text_proxyport, proxy_password,
                                                                  text_proxyusername, text_proxypassword})
        proxy_field->Disable();

    // The connection test.
    wxStaticBoxSizer* diagnostics = group(this, _("Connection test"));
    box = diagnostics->GetStaticBox();
    text_diag = new wxTextCtrl(box, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                               wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
    // Room for the report's lines, with the scroll bar's height beneath.
    text_diag->SetMinSize(wxSize(layout.width(REPORT_WIDTH),
                                 (REPORT_LINES + 2) * text_diag->GetCharHeight() + FromDIP(8)));
    // TRANSLATORS: the button that runs the connection test.
    button_diag = new wxButton(box, wxID_ANY, _("Test the connection"));
    // TRANSLATORS: a link that opens the program's download page.
    // On a panel of its own: GTK hands a label's mouse events to it only
    // through a parent with a window of its own, which a group box is not.
    auto* link_panel = new wxPanel(box);
    label_updates = new wxStaticText(link_panel, wxID_ANY, _("Download the newest version"));
    label_updates->SetFont(label_updates->GetFont().Underlined());
    label_updates->SetForegroundColour(*wxBLUE);
    label_updates->SetCursor(wxCursor(wxCURSOR_HAND));
    diagnostics->Add(text_diag, wxSizerFlags(first).Proportion(1));
    auto* test_row = new wxBoxSizer(wxHORIZONTAL);
    test_row->Add(button_diag, wxSizerFlags().CentreVertical());
    test_row->AddStretchSpacer();
    auto* link_sizer = new wxBoxSizer(wxVERTICAL);
    link_sizer->Add(label_updates);
    link_panel->SetSizer(link_sizer);
    test_row->Add(link_panel, wxSizerFlags().CentreVertical().Border(wxLEFT, 2 * gap));
    diagnostics->Add(test_row, inside);

    // The account with what it sees on the left, the connection with its
    // test on the right.
    const int section = layout.section_gap();
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(account, wxSizerFlags().Expand());
    left->Add(display, wxSizerFlags(1).Expand().Border(wxTOP, section));
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(connection, wxSizerFlags().Expand());
    right->Add(diagnostics, wxSizerFlags(1).Expand().Border(wxTOP, section));
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(left, wxSizerFlags().Expand());
    columns->Add(right, wxSizerFlags(1).Expand().Border(wxLEFT, section));

    wxStdDialogButtonSizer* buttons = layout.buttons(wxOK | wxAPPLY | wxCANCEL);
    button_ok = buttons->GetAffirmativeButton();
    button_apply = buttons->GetApplyButton();
    button_cancel = buttons->GetCancelButton();
    layout.finish(columns, buttons);
}

void settings::route() {
    button_ok->Bind(wxEVT_BUTTON, &settings::settings_ok, this);
    button_apply->Bind(wxEVT_BUTTON, &settings::settings_apply, this);
    button_cancel->Bind(wxEVT_BUTTON, &settings::settings_cancel, this);
    button_diag->Bind(wxEVT_BUTTON, &settings::click_diag_network, this);
    proxy_enable->Bind(wxEVT_CHECKBOX, &settings::check_proxy, this);
    proxy_password->Bind(wxEVT_CHECKBOX, &settings::check_proxypass, this);
    for (wxTextCtrl* text : {text_username, text_password, text_email, text_snipetime, text_grouptowin,
                             text_proxyhost, text_proxyport, text_proxyusername, text_proxypassword})
        text->Bind(wxEVT_TEXT, &settings::apply_active, this);
    for (wxCheckBox* check : {check_autologin, check_cert, check_keepalive, checkbox_autotime, checkbox_autoupdate,
                              checkbox_systray, checkbox_startmin, checkbox_sortending, checkbox_asksnipe,
                              checkbox_askok, checkbox_autorefresh})
        check->Bind(wxEVT_CHECKBOX, &settings::apply_active, this);
    choice_country->Bind(wxEVT_CHOICE, &settings::apply_active, this);
}

}  // namespace tenvik2
