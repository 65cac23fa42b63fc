#include "generic.h"

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "guimain_base.h"
#include "program_icon.h"
#include "service/core/settings_store.h"
#include "service/core/translate.h"
#include "service/requests.h"
#include "wx_strings.h"

namespace tenvik1 {
namespace {

WebOpener& web_opener() {
    static WebOpener opener;
    return opener;
}

int request_depth = 0;
int modal_dialogs = 0;

// Close requests that came while a reply was awaited. On GTK a close from the
// window manager is a UI event that the wait lets through, and its handler
// would run inside the code that sent the request (a sign-in would go on to
// load the lists of a window that is closing). Each is acted on with a close
// of its own once no request waits, no message box is open and nothing (a
// progress or modal dialog) has disabled the window, so that it runs from
// the event loop rather than inside a command.
class HeldCloses : public wxTimer {
public:
    static HeldCloses* existing() { return instance_; }
    static HeldCloses& get() {
        // Never destroyed: a timer cannot outlive the toolkit it belongs to.
        if (!instance_) instance_ = new HeldCloses;
        return *instance_;
    }

    void hold(wxWindow* window, bool force) {
        for (Held& held : held_) {
            if (held.window.get() == window) {
                held.force = held.force || force;
                return;
            }
        }
        held_.push_back({window, force});
    }
    // Looks again soon whether the held closes can be acted on.
    void release_soon() {
        if (!held_.empty() && !IsRunning()) StartOnce(RETRY_MS);
    }

    void Notify() override {
        if (request_depth == 0 && modal_dialogs == 0) {
            std::vector<Held> due;
            due.swap(held_);
            for (Held& held : due) {
                wxWindow* window = held.window.get();
                if (!window || window->IsBeingDeleted()) continue;
                if (!window->IsEnabled()) {
                    held_.push_back(std::move(held));
                    continue;
                }
                window->Close(held.force);
            }
        }
        release_soon();
    }

private:
    static constexpr int RETRY_MS = 50;
    struct Held {
        wxWeakRef<wxWindow> window;
        bool force = false;  // the close could not be refused
    };
    std::vector<Held> held_;
    static inline HeldCloses* instance_ = nullptr;
};

// While a reply is awaited the web client's progress callback lets the
// toolkit paint, and nothing else: input waits in the toolkit's queue, queued
// commands wait for the loop, timers and idle handlers are held back (the
// toolkit would run timers inside a yield) and close requests are held for
// later, so no handler can re-enter the code that sent the request.
class HoldBackWhileWaiting : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_TIMER) {
            // A repeating timer simply skips its tick; a one-shot one would
            // be lost, so it is armed again and fires once the reply is in.
            auto& timer = const_cast<wxTimer&>(static_cast<wxTimerEvent&>(event).GetTimer());
            if (timer.IsOneShot()) timer.StartOnce(REQUEST_YIELD_INTERVAL_MS);
            return Event_Ignore;
        }
        if (type == wxEVT_IDLE) return Event_Ignore;
        if (type == wxEVT_CLOSE_WINDOW) {
            if (auto* window = dynamic_cast<wxWindow*>(event.GetEventObject()))
                HeldCloses::get().hold(window, !static_cast<wxCloseEvent&>(event).CanVeto());
            return Event_Ignore;
        }
        return Event_Skip;
    }
};

class RepaintWhileWaiting {
public:
    explicit RepaintWhileWaiting(webclient2::WebClient& client) : client_(client) {
        ++request_depth;
        // Outside a running loop (start-up, tests) yielding needs a loop to
        // dispatch through.
        if (!wxEventLoopBase::GetActive() && wxTheApp && wxTheApp->GetTraits()) {
            temporary_loop_.reset(wxTheApp->GetTraits()->CreateEventLoop());
            if (temporary_loop_) activator_ = std::make_unique<wxEventLoopActivator>(temporary_loop_.get());
        }
        wxEvtHandler::AddFilter(&hold_);
        last_ = std::chrono::steady_clock::now();
        client_.set_progress_hook([this] { tick(); });
    }
    ~RepaintWhileWaiting() {
        client_.set_progress_hook({});
        wxEvtHandler::RemoveFilter(&hold_);
        activator_.reset();
        temporary_loop_.reset();
        --request_depth;
        if (HeldCloses* held = HeldCloses::existing()) held->release_soon();
    }
    RepaintWhileWaiting(const RepaintWhileWaiting&) = delete;
    RepaintWhileWaiting& operator=(const RepaintWhileWaiting&) = delete;

private:
    void tick() {
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ < std::chrono::milliseconds(REQUEST_YIELD_INTERVAL_MS)) return;
        last_ = now;
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_UI);
    }

    webclient2::WebClient& client_;
    HoldBackWhileWaiting hold_;
    std::unique_ptr<wxEventLoopBase> temporary_loop_;
    std::unique_ptr<wxEventLoopActivator> activator_;
    std::chrono::steady_clock::time_point last_;
};

}  // namespace

void set_web_opener(WebOpener opener) { web_opener() = std::move(opener); }

bool window_request_running() { return request_depth > 0; }

int show_modal(wxDialog& dialog) {
    // A native message box runs a loop of its own in which idle work and
    // timers go on, and the windows behind it are not disabled.
    ++modal_dialogs;
    const int answer = dialog.ShowModal();
    --modal_dialogs;
    if (HeldCloses* held = HeldCloses::existing()) held->release_soon();
    return answer;
}

bool modal_dialog_open() { return modal_dialogs > 0; }

guimain* main_window() {
    if (!wxTheApp) return nullptr;
    return dynamic_cast<guimain*>(wxTheApp->GetTopWindow());
}

std::string request_failed_text(const std::string& err) {
    // TRANSLATORS: followed by the reason, often the network library's own words in English.
    return tr("Request failed: ") + (err.empty() ? tr("no reply from the service") : err);
}

std::string reply_refused_text() {
    // TRANSLATORS: after "Request failed: ", when the reply could not be read.
    return request_failed_text(tr("the reply is not a document of the service"));
}

void generic::_myinit(wxWindow* self) { window_ = self; }

std::string generic::getpage(const std::string& address, const RequestFields& fields) {
    return request(address, &fields, false);
}

std::string generic::postpage(const std::string& address, const RequestFields& fields) {
    return request(address, &fields, true);
}

std::string generic::request(const std::string& address, const RequestFields* fields, bool post) {
    std::string reply = quiet_request(address, fields, post);
    // TRANSLATORS: after "Request failed: ".
    if (reply.empty()) status(request_failed_text(wc ? wc->err() : tr("no connection to the service")));
    return reply;
}

std::string generic::quiet_request(const std::string& address, const RequestFields* fields, bool post) {
    const RequestFields none;
    const RequestFields& sent = fields ? *fields : none;
    return wait_for_reply([&](webclient2::WebClient& client) {
        return post ? client.postpage(address, sent) : client.getpage(address, sent);
    });
}

std::string generic::wait_for_reply(const std::function<std::string(webclient2::WebClient&)>& send) {
    const std::shared_ptr<webclient2::WebClient> client = wc;  // kept alive while the reply is awaited
    if (!client) return {};
    wxBusyCursor busy;
    RepaintWhileWaiting repaint(*client);
    return send(*client);
}

Attributes generic::parsexmltag(std::string_view xml, std::string_view tag) const {
    return tenvik1::parsexmltag(xml, tag);
}

wxWindow* generic::dialog_parent() const {
    wxWindow* top = window_ ? wxGetTopLevelParent(window_) : nullptr;
    return top && top->IsShown() ? top : nullptr;
}

void generic::info_msg(const std::string& text, bool force) {
    if (!force && messages_quiet()) {
        status(text);
        return;
    }
    wxMessageDialog dialog(dialog_parent(), to_wx(text), tr_wx("Information"), wxOK | wxICON_INFORMATION);
    show_modal(dialog);
}

void generic::error_msg(const std::string& text) {
    wxMessageDialog dialog(dialog_parent(), to_wx(text), tr_wx("Error"), wxOK | wxICON_ERROR);
    show_modal(dialog);
}

int generic::ask_msg(const std::string& text) {
    wxMessageDialog dialog(dialog_parent(), to_wx(text), tr_wx("Question"),
                           wxOK | wxCANCEL | wxICON_QUESTION);
    return show_modal(dialog) == wxID_OK ? wxID_OK : wxID_CANCEL;
}

wxStatusBar* generic::status_bar() const {
    if (window_) {
        if (auto* frame = dynamic_cast<wxFrame*>(wxGetTopLevelParent(window_))) {
            if (wxStatusBar* bar = frame->GetStatusBar()) return bar;
        }
    }
    if (wxTheApp) {
        if (auto* top = dynamic_cast<wxFrame*>(wxTheApp->GetTopWindow())) return top->GetStatusBar();
    }
    return nullptr;
}

bool generic::messages_quiet() const {
    const guimain* main = main_window();
    return main && main->systray;
}

void generic::status(const std::string& text) {
    if (wxStatusBar* bar = status_bar()) bar->SetStatusText(to_wx(text));
}

void generic::openweb(const std::string& address) {
    if (address.empty()) return;
    if (web_opener()) {
        web_opener()(address);
        return;
    }
    wxLogNull no_log_box;  // the status line says it, not a log window
    // TRANSLATORS: followed by the web address that was to be opened.
    if (!wxLaunchDefaultBrowser(to_wx(address))) status(tr("Could not open the web browser for ") + address);
}

void generic::urchin(const std::string& address) {
    const pandrel::ServiceRequest hit = pandrel::urchin_request(address, config ? config->get("utmcc") : std::string());
    if (!wc || hit.address.empty()) return;
    // A lost hit is not worth a word.
    wait_for_reply(
        [&](webclient2::WebClient& client) { return client.getpage(hit.address, hit.fields, URCHIN_TIMEOUT); });
}

void generic::makeicon() {
    icon = wxIcon();
    const wxIconBundle icons = program_icon_bundle();
    if (icons.IsEmpty()) return;
    icon = icons.GetIcon(wxSize(32, 32), wxIconBundle::FALLBACK_NEAREST_LARGER);
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(window_)) top->SetIcons(icons);
}

bool generic::save_settings() {
    if (!config || config_path.empty()) return false;
    std::string error;
    if (tenvik1::save_settings(*config, config_path, &error)) return true;
    // TRANSLATORS: followed by the settings file's path and the system's reason.
    status(tr("Could not save the settings: ") + (error.empty() ? tr("unknown error") : error));
    return false;
}

}  // namespace tenvik1
