#include "guimain_base.h"

#include <chrono>
#include <cmath>

#include <wx/app.h>
#include <wx/toplevel.h>

#include "service/core/links.h"
#include "service/core/password.h"
#include "service/core/platform.h"
#include "service/core/text_format.h"
#include "service/core/translate.h"
#include "service/requests.h"
#include "sign_in_dialog.h"
#include "wx_strings.h"

namespace tenvik1 {
namespace {

double wall_clock_seconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::string replace_placeholder(std::string format, const std::string& value) {
    if (const auto at = format.find("%s"); at != std::string::npos) format.replace(at, 2, value);
    return format;
}

}  // namespace

std::string sign_in_failure_reason(const std::string& err) {
    // TRANSLATORS: after "Sign-in failed: " or "Request failed: ".
    if (err.empty()) return tr("no reply from the service");
    // "HTTP 403: Wrong user name or password": the service's own words.
    if (err.rfind("HTTP ", 0) == 0) {
        std::size_t at = 5;
        while (at < err.size() && err[at] >= '0' && err[at] <= '9') ++at;
        if (at > 5 && err.compare(at, 2, ": ") == 0 && at + 2 < err.size()) return err.substr(at + 2);
    }
    return err;
}

std::string clock_offset_text(std::int64_t offset) {
    if (offset >= -1 && offset <= 1) return {};
    const std::string value = (offset > 0 ? "+" : "") + to_text(offset);
    // TRANSLATORS: %s is a signed number of seconds, "+3612" when the service's clock is ahead.
    return replace_placeholder(tr("Clock offset to service: %s s"), value);
}

std::optional<std::int64_t> clock_offset(double sent, double received, std::int64_t service_time) {
    const double offset = (sent + received) / 2.0 - (static_cast<double>(service_time) + 0.5);
    // Also false for a NaN, so nothing out of range reaches llround.
    if (!(std::fabs(offset) <= static_cast<double>(MAX_CLOCK_OFFSET))) return std::nullopt;
    return std::llround(offset);
}

guimain::~guimain() { destroy_systray(); }

void guimain::_myinit(wxWindow* self) {
    generic::_myinit(self);
    self->Bind(wxEVT_ICONIZE, [this](wxIconizeEvent& event) {
        event.Skip();
        if (event.IsIconized() && !window_closing()) onMinimize();
    });
}

bool guimain::window_closing() const {
    wxWindow* self = self_window();
    return !self || self->IsBeingDeleted() || (wxTheApp && wxTheApp->IsScheduledForDestruction(self));
}

void guimain::makesystray() {
    if (tbicon || identity().system != "Windows") return;
    tbicon = new wxTaskBarIcon();
    // wxEVT_TASKBAR_CLICK is the menu request on every platform.
    tbicon->Bind(wxEVT_TASKBAR_CLICK, [this](wxTaskBarIconEvent& event) { onTaskbarMenu(event); });
    // Where the tray reports single clicks only, wx turns an unhandled click
    // into this event, so one binding covers both.
    tbicon->Bind(wxEVT_TASKBAR_LEFT_DCLICK, [this](wxTaskBarIconEvent&) { onTaskbarActivate(); });
}

void guimain::destroy_systray() {
    if (!tbicon) return;
    tbicon->RemoveIcon();
    tbicon->Destroy();  // deferred: the icon may be inside one of its own handlers
    tbicon = nullptr;
}

void guimain::onTaskbarActivate() {
    auto* frame = dynamic_cast<wxTopLevelWindow*>(self_window());
    if (!frame || window_closing()) return;
    // Cleared so that messages go back to boxes instead of balloons.
    systray = false;
    frame->Show(true);
    if (frame->IsIconized()) frame->Iconize(false);
    frame->Raise();
    if (tbicon) tbicon->RemoveIcon();
}

void guimain::onResize(wxSizeEvent& event) {
    event.Skip();
    if (laying_out_ || window_closing()) return;
    resized = true;
}

void guimain::onIdle(wxIdleEvent& event) {
    event.Skip();
    if (!resized || laying_out_ || window_closing() || window_request_running()) return;
    resized = false;
    laying_out_ = true;
    makeresize();
    laying_out_ = false;
}

bool guimain::go_online(wxCommandEvent*, bool verbose) {
    if (!config) return false;
    std::string user = config->get("username");
    std::string plain = mydecrypt(config->get("password"));
    if (!user.empty() && !plain.empty()) return sign_in(user, plain, verbose);
    if (!verbose) {
        status(tr("Not signed in: the user name or password is missing"));
        return false;
    }

    wxWindow* self = self_window();
    SignInDialog dialog(self && self->IsShown() ? self : nullptr, user, plain, !plain.empty());
    if (show_modal(dialog) != wxID_OK) return false;
    user = dialog.user_name();
    plain = dialog.password();
    if (user.empty() || plain.empty()) return false;

    const std::string stored_user = config->get("username");
    const std::string stored_password = config->get("password");
    config->set("username", user);
    config->set("password", dialog.remember() ? mycrypt(plain) : std::string());
    if (config->get("username") != stored_user || config->get("password") != stored_password) {
        save_settings();
    }
    return sign_in(user, plain, verbose);
}

bool guimain::go_online2(const std::string& protected_password, bool verbose) {
    if (!config) return false;
    const std::string user = config->get("username");
    const std::string plain = mydecrypt(protected_password);
    if (user.empty() || plain.empty()) return go_online(nullptr, verbose);
    return sign_in(user, plain, verbose);
}

bool guimain::sign_in(const std::string& user, const std::string& plain_password, bool verbose) {
    if (!wc) {
        // TRANSLATORS: after "Sign-in failed: ".
        sign_in_failed(tr("no connection to the service is set up"), verbose);
        return false;
    }
    const pandrel::ServiceRequest request = pandrel::sign_in_request(
        user, plain_password, config->get("email"), identity().system, identity().version);

    status(tr("Signing in..."));
    const double sent = wall_clock_seconds();
    const std::string reply =
        quiet_request(request.address, &request.fields, request.method == pandrel::Method::post);
    const double received = wall_clock_seconds();
    if (reply.empty()) {
        sign_in_failed(sign_in_failure_reason(wc->err()), verbose);
        return false;
    }

    const Attributes session = parsexmltag(reply, "session");
    const auto id = session.find("id");
    if (id == session.end() || id->second.empty()) {
        const Attributes error = parsexmltag(reply, "error");
        const auto message = error.find("message");
        sign_in_failed(message != error.end() && !message->second.empty()
                           ? message->second
                           // TRANSLATORS: after "Sign-in failed: ".
                           : tr("the service did not accept the sign-in"),
                       verbose);
        return false;
    }

    // Our clock against the service's at the middle of the exchange: the reply
    // was made somewhere in between, and the middle halves the worst error.
    // Adding the difference to a service end time puts it on our clock. An
    // absurd time is left alone, and so is the offset.
    if (const auto time = session.find("time"); time != session.end()) {
        if (const auto service_time = parse_whole(time->second)) {
            if (const auto offset = clock_offset(sent, received, *service_time)) timediff = *offset;
        }
    }

    get_online();
    // Users think of the service's clock as ahead or behind theirs.
    const std::string offset = clock_offset_text(-timediff);
    status(offset.empty() ? tr("Signed in") : offset);
    loaddata_server();
    return true;
}

void guimain::sign_in_failed(const std::string& reason, bool verbose) {
    // TRANSLATORS: followed by the reason, the service's own message or one of the texts marked as following it.
    const std::string text = tr("Sign-in failed: ") + reason;
    status(text);
    if (verbose) error_msg(text);
}

void guimain::go_online_help() { openweb(links("help")); }

void guimain::go_online_helpforums() { openweb(links("forums")); }

}  // namespace tenvik1
