// The main window's one-second tick: the countdown, the results of ended
// auctions, and once a day the update check or the keep-alive request.

#include "app/guimain.h"
#include "desktop/update_check.h"
#include "service/core/links.h"
#include "service/core/translate.h"
#include "service/requests.h"

namespace pandrel {

void guimain::timeupdate() {
    const TickRule::Actions actions =
        checkupdate.tick(config && config->flag("autoupdate"), showmsg, config && config->flag("autotime"), IsShown());
    if (actions.contact == TickRule::Contact::update_check) timecheckupdate();
    if (actions.contact == TickRule::Contact::ping) ping();
    if (actions.countdown) _updatetime();
    refresh_results_tick();
}

void guimain::timecheckupdate(const wxCommandEvent* event, const std::optional<std::string>& xmldata) {
    checkupdate.reset();
    std::string reply;
    if (xmldata) {
        reply = *xmldata;
    } else {
        const ServiceRequest request = checkupdate_request();
        // Reports nothing, and keeps the windows painted while it waits.
        reply = quiet_request(request.address, &request.fields, false);
        urchin(request.address);
    }
    const std::optional<UpdateOffer> offer = read_update_offer(parsexmltag(reply, "client"));
    const bool from_menu = event && event->GetId() == ID_CHECKUPDATE;
    switch (update_answer(offer, VERSION, from_menu)) {
        case UpdateAnswer::new_version: newversion(offer->version, offer->info); break;
        case UpdateAnswer::no_new_version: info_msg(tenvik1::tr("No new version available"), true); break;
        case UpdateAnswer::nothing: break;
    }
}

void guimain::ping() {
    checkupdate.reset();
    const ServiceRequest request = ping_request();
    quiet_request(request.address, &request.fields, false);
}

void guimain::newversion(const std::string& version, const std::string& info) {
    showmsg = true;
    const int answer = ask_msg(new_version_question(UpdateOffer{version, info}));
    showmsg = false;
    checkupdate.reset();
    if (answer == wxID_OK) openweb(tenvik1::links("download"));
}

}  // namespace pandrel
