#include "app/guimain.h"

#include "app/process_state.h"
#include "service/core/translate.h"
#include "service/core/webclient2.h"
#include "service/windows/wx_strings.h"

namespace pandrel {

guimain::guimain(wxWindow* parent, wxWindowID id, const wxString& title)
    : tenvik2::MyMainFrame(parent, id, title) {}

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
    timediff = 0;

    SetMinSize(FromDIP(wxSize(795, 400)));

    state.web_client = webclient2::makewc(state.settings);
    wc = state.web_client;
    show_title();
    if (!state.startup_problem.empty())
        status(tenvik1::tr("Settings cannot be saved:") + " " + state.startup_problem);
}

void guimain::get_online() {
    Online = true;
    show_title();
}

void guimain::show_title() {
    const std::string& user = config->get("username");
    // The offline form is not translated; "Online" is.
    const std::string text = Online ? title + " (" + tenvik1::tr("Online") + ") - " + user
                                    : title + " (Offline) - " + user;
    SetTitle(to_wx(text));
}

}  // namespace pandrel
