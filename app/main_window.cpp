// The main window's shell: set-up, the sign-in state, loading from the
// service, the settings hand-over and the exit.

#include <memory>

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "app/guimain.h"
#include "items/columns.h"
#include "service/core/links.h"
#include "service/core/text_format.h"
#include "service/core/translate.h"
#include "service/requests.h"
#include "service/windows/wx_strings.h"

namespace pandrel {

namespace {

constexpr int TIMER_INTERVAL_MS = 1000;

std::optional<int> whole_pixels(const std::string& text) {
    const auto value = tenvik1::parse_whole(text);
    if (!value || *value <= 0 || *value > 100000) return std::nullopt;
    return static_cast<int>(*value);
}

}  // namespace

void guimain::start() {
    _myinit(this);
    _wxfixes();

    ProcessState& state = process();
    title = to_utf8(GetTitle());
    if (title.empty()) title = PRODUCT_NAME;
    config = &state.settings;
    config_path = state.config_path;
    Online = false;
    systray = false;
    currenttab = ID_TAB_ITEMS;
    details.clear();
    timediff = 0;
    checkupdate.reset();
    showmsg = false;
    resized = false;

    buildpopup();
    makeicon();
    SetMinSize(FromDIP(wxSize(795, 400)));
    loadconfig(config_path);
    creategrid();
    makesystray();
    // GTK reports the map of a window that was shown just before it went to
    // the tray as a show of its own; a window in the tray stays hidden.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown() && systray) CallAfter([this] {
            if (systray) Hide();
        });
    });
    if (IsIconized() || config->flag("minimized")) onMinimize();

    timer.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { timeupdate(); }, timer.GetId());
    timer.Start(TIMER_INTERVAL_MS);

    get_offline();
    install_drop_targets();
    wc = state.web_client;
    if (!state.startup_problem.empty())
        status(state.startup_problem);  // worded by the start-up steps

    // The columns are laid out and the header drawn before the sign-in, whose
    // messages would otherwise sit over the toolkit's bare grid.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) { onResize(event); });
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) { onIdle(event); });
    grid_1->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) { onResize(event); });
    route_column_labels();
    makeresize();

    if (config->flag("autologin")) {
        const std::string& password = config->get("password");
        if (!config->get("username").empty() && !password.empty()) {
            go_online2(password, !config->flag("minimized"));
        } else {
            go_online();
        }
    }

    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) { go_exit(&event); });
}

void guimain::loadconfig(const std::filesystem::path& path) {
    pandrel::_loadconfig(path);  // the settings file; the member reads snapshots
    ProcessState& state = process();
    const tenvik1::SettingsTable& settings = state.settings;
    grid_sizes = read_gridsizes(settings.get("gridsizes"), grid_sizes);

    makemenu();
    maketoolbar();
    makegroups();

    if (settings.flag("maximized")) Maximize(true);
    const auto width = whole_pixels(settings.get("windowsize_x"));
    const auto height = whole_pixels(settings.get("windowsize_y"));
    if (width && height) SetSize(*width, *height);

    populatedata();
    state.web_client = webclient2::makewc(settings);
    wc = state.web_client;
}

void guimain::show_title() {
    const std::string& user = config ? config->get("username") : std::string();
    // The offline form is not translated; "Online" is.
    // TRANSLATORS: in the window title, in brackets after the program's name and before the user name.
    const std::string text = Online ? title + " (" + tenvik1::tr("Online") + ") - " + user
                                    : title + " (Offline) - " + user;
    SetTitle(to_wx(text));
    if (systray && tbicon) tbicon->SetIcon(icon, to_wx(text));
}

void guimain::enable_sign_in_commands() {
    if (frame_1_menubar) {
        for (const auto& [id, enable] : {std::pair{ID_ONLINE, !Online}, std::pair{ID_OFFLINE, Online},
                                         std::pair{ID_REFRESH_SERVER, Online}}) {
            if (frame_1_menubar->FindItem(id)) frame_1_menubar->Enable(id, enable);
        }
    }
    if (frame_1_toolbar && config && config->flag("toolbar")) {
        frame_1_toolbar->EnableTool(ID_ONLINE, !Online);
        frame_1_toolbar->EnableTool(ID_OFFLINE, Online);
    }
}

void guimain::get_offline() {
    ProcessState& state = process();
    state.items.clear();
    state.groups.clear();
    Online = false;
    show_title();
    enable_sign_in_commands();
    disable_service_controls();
    populatedata_items();
    populatedata_groups();
}

void guimain::disable_service_controls() {
    for (wxWindow* control : std::initializer_list<wxWindow*>{text_addnew, button_addnew, button_import,
                                                              button_addgrp, button_savegrp, button_cancelgrp})
        control->Disable();
}

void guimain::get_online() {
    Online = true;
    show_title();
    enable_sign_in_commands();
    // Save and Cancel of the groups tab follow the grid's edits instead.
    for (wxWindow* control : std::initializer_list<wxWindow*>{text_addnew, button_addnew, button_import, button_addgrp})
        control->Enable();
}

void guimain::go_offline() {
    status(tenvik1::tr("Disconnecting... Please wait..."));
    const ServiceRequest logout = logout_request();
    // Its reply does not matter: the window goes offline all the same, and
    // the session cookie goes with it even when the service did not hear.
    // A GET; a service that does not answer soon is left behind.
    wait_for_reply([&](webclient2::WebClient& client) {
        return client.getpage(logout.address, logout.fields, logout_timeout);
    });
    if (wc) wc->forget_session();
    status(tenvik1::tr("Disconnected"));
    get_offline();
    click_select();
    // Only once the window is offline: the hit gives up soon, and nobody waits for it.
    urchin(logout.address);
}

bool guimain::go_online(wxCommandEvent* event, bool verbose) {
    const SignInScope scope(*this, verbose);
    return tenvik1::guimain::go_online(event, verbose);
}

bool guimain::go_online2(const std::string& protected_password, bool verbose) {
    const SignInScope scope(*this, verbose);
    return tenvik1::guimain::go_online2(protected_password, verbose);
}

void guimain::go_online_silent() { go_online(nullptr, false); }

SettingsDialogRunner& make_settings_dialog() {
    static SettingsDialogRunner runner;
    return runner;
}

void guimain::go_settings() {
    const SettingsDialogRunner& runner = make_settings_dialog();
    if (!runner) return;
    const std::optional<SettingsOutcome> outcome = runner(*this, Online);
    if (!outcome) return;
    if (outcome->web_client) {
        process().web_client = outcome->web_client;
        wc = outcome->web_client;
    }
    if (outcome->online != Online) go_online2(config->get("password"), false);
}

void guimain::go_exit(wxCloseEvent* event) {
    // A close that cannot be refused (the session ends) is not asked about.
    const bool may_ask = !event || event->CanVeto();
    if (may_ask && IsActive() && IsShown() && config && !config->flag("askok")) {
        wxMessageDialog question(this, tr_wx("Do you want to exit?"),
                                 tr_wx("Exit confirmation"), wxYES_NO | wxICON_QUESTION);
        if (tenvik1::show_modal(question) != wxID_YES) {
            if (event) event->Veto();
            return;
        }
    }
    _go_exit();
}

void guimain::_go_exit() {
    timer.Stop();
    if (SYSTEM() == "Windows") destroy_systray();
    Destroy();
}

void guimain::onMinimize() {
    if (SYSTEM() != "Windows" || !config || !config->flag("systray")) return;
    Hide();
    systray = true;
    if (tbicon) tbicon->SetIcon(icon, GetTitle());
}

void guimain::loaddata_server() {
    bool read = false;
    {
        wxProgressDialog progress(tr_wx("Connection progress"),
                                  tr_wx("Please wait...") + wxString(' ', 30), 6,
                                  IsShown() ? this : nullptr, wxPD_AUTO_HIDE);
        progress.Update(2, tr_wx("Getting list of groups.."));
        if (loaddata_server_groups().empty()) return;
        progress.Update(3, tr_wx("Getting list of auctions.."));
        read = !loaddata_server_items().empty();
        progress.Update(5, tr_wx("Completed"));
    }
    // Only when both lists were read; a failure has said why in the status line.
    if (!read || !Online) return;
    // A sign-in keeps its own status text (the clock offset); a refresh
    // replaces whatever an earlier command left there.
    if (!signing_in_) status(tenvik1::tr("Data refreshed from server"));
    if (!quiet_sign_in_) info_msg(tenvik1::tr("Data refreshed from server"));
}

bool guimain::read_reply(const std::string& reply) {
    if (reply.empty()) return false;
    if (parsedata(reply)) return true;
    status(tenvik1::reply_refused_text());
    return false;
}

std::string guimain::loaddata_server_groups() {
    const ServiceRequest request = groups_request();
    std::string reply = getpage(request.address, request.fields);
    if (!read_reply(reply)) return {};
    populatedata_groups();
    return reply;
}

std::string guimain::loaddata_server_items() {
    const ServiceRequest request = bidding_request();
    std::string reply = getpage(request.address, request.fields);
    if (!read_reply(reply)) return {};
    const CurrentSort& sort = process().sort;
    _dosort(sort.key, sort.ascending);
    populatedata_items();
    click_select();
    return reply;
}

void guimain::populatedata(const std::optional<std::string>& groupid) {
    populatedata_items(groupid);
    click_select();
    populatedata_groups();
}

void guimain::group_click(wxCommandEvent&) { group_click(); }

void guimain::group_click() {
    populatedata_items(getselectedgroup());
    click_select();
    _updatetime();
}

}  // namespace pandrel
