#pragma once
// The core library's part of the main window: the tray icon, restoring from
// the tray, the size/idle hooks of the layout pass, and the sign-in.

#include <cstdint>
#include <memory>
#include <string>

#include <wx/event.h>
#include <wx/frame.h>
#include <wx/icon.h>

#include "generic.h"

class wxTaskBarIcon;

namespace tenvik1 {

class guimain : public generic {
public:
    ~guimain() override;

    // Fields the core shares with the client's main window.
    bool systray = false;          // the window is hidden in the tray
    bool resized = false;          // the item columns need a layout pass
    std::int64_t timediff = 0;     // seconds added to the service's end times
    wxTaskBarIcon* tbicon = nullptr;
    wxIcon icon;

    // Tray icon on Windows (SYSTEM "Windows"); its menu request goes to
    // onTaskbarMenu, a double click to onTaskbarActivate.
    void makesystray();
    void destroy_systray();
    void onTaskbarActivate();

    void onResize(wxSizeEvent& event);
    void onIdle(wxIdleEvent& event);

    // Sign-in. go_online asks for missing credentials first (verbose only);
    // go_online2 takes the password in mycrypt form. Success sets timediff,
    // calls get_online and loads groups and items. Returns success.
    bool go_online(wxCommandEvent* event = nullptr, bool verbose = true);
    bool go_online2(const std::string& protected_password, bool verbose);

    void go_online_help();
    void go_online_helpforums();

    // Measured clock offset of the last sign-in (service minus local).
    std::int64_t measured_offset() const { return timediff; }

protected:
    // The client's main window supplies these.
    virtual wxFrame* main_frame() = 0;
    virtual void get_online() = 0;
    virtual void loaddata_server() = 0;
    virtual void makeresize() = 0;
    virtual void onTaskbarMenu() = 0;
    virtual void title_changed_for_tray() {}

private:
    bool sign_in_request(const std::string& user, const std::string& plain_password, bool verbose,
                         std::string* failure);
};

}  // namespace tenvik1
