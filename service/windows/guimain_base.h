#pragma once
// The core library's part of the main window: the tray icon, restoring from
// the tray, the size/idle hooks of the layout pass, and the sign-in.

#include <cstdint>
#include <optional>
#include <string>

#include <wx/event.h>
#include <wx/taskbar.h>

#include "generic.h"

namespace tenvik1 {

class guimain : public generic {
public:
    ~guimain() override;

    // Fields the core shares with the client's main window.
    bool systray = false;       // the window is hidden in the tray
    bool resized = false;       // the item columns need a layout pass
    // Seconds added to the service's end times to put them on our clock: ours
    // minus the service's, measured at sign-in.
    std::int64_t timediff = 0;
    wxTaskBarIcon* tbicon = nullptr;

    // generic::_myinit, and the window's minimise request routed to onMinimize.
    void _myinit(wxWindow* self);

    // The tray icon, made only when SYSTEM is "Windows"; not shown until the
    // window goes to the tray. Its menu request calls onTaskbarMenu, its
    // activation (a click, or a double click where clicks are separate)
    // onTaskbarActivate.
    void makesystray();
    void destroy_systray();
    // Brings the window back from the tray: shown, restored and raised; the
    // tray icon goes away and `systray` is cleared.
    void onTaskbarActivate();

    // Size events mark the columns for a layout pass (`resized`), which the
    // next idle event runs through makeresize once the new sizes are in
    // place. Both hold back while the window is being destroyed or a request
    // is running.
    void onResize(wxSizeEvent& event);
    void onIdle(wxIdleEvent& event);

    // Sign-in. go_online signs in with the stored user name and password;
    // when either is missing it asks for them first (verbose only).
    // go_online2 takes the password in mycrypt form; an empty one counts as
    // missing. Success sets timediff, calls get_online and loaddata_server.
    // Failures leave the window offline; with verbose an error box says why.
    bool go_online(wxCommandEvent* event = nullptr, bool verbose = true);
    bool go_online2(const std::string& protected_password, bool verbose);

    void go_online_help();
    void go_online_helpforums();

protected:
    // The client's main window supplies these.
    virtual void get_online() = 0;
    virtual void loaddata_server() = 0;
    virtual void makeresize() = 0;
    virtual void onTaskbarMenu(wxTaskBarIconEvent& event) = 0;
    // Called when the window is minimised; the client hides it into the tray.
    virtual void onMinimize() {}

private:
    bool window_closing() const;
    bool sign_in(const std::string& user, const std::string& plain_password, bool verbose);
    void sign_in_failed(const std::string& reason, bool verbose);
    bool laying_out_ = false;
};

// The reason to show for a failed sign-in: the service's message out of an
// "HTTP 403: <message>" failure text, else the failure text itself.
std::string sign_in_failure_reason(const std::string& err);

// "Clock offset to service: +3612 s" when |offset| > 1 second, else empty;
// `offset` is how far the service's clock is ahead of ours.
std::string clock_offset_text(std::int64_t offset);

// A service clock further from ours than this is no clock to go by.
inline constexpr std::int64_t MAX_CLOCK_OFFSET = 36525LL * 86400;  // a hundred years

// The sign-in's timediff: our clock (seconds since the epoch) at the middle
// of the exchange, from `sent` to `received`, minus the service's `time`. The
// service gives whole seconds, cut toward the past, so its clock stood at
// `time` + 0.5 on average. Nothing when that is more than MAX_CLOCK_OFFSET
// away: such a `time` is not taken.
std::optional<std::int64_t> clock_offset(double sent, double received, std::int64_t service_time);

}  // namespace tenvik1
