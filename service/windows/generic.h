#pragma once
// `generic`: the mix-in every window of the client combines with its form. It
// supplies the window requests (with repainting while they run and a status
// text on failure), the message boxes, the status line, the browser opener
// and the analytics hit. When a failure deserves a box is in docs/errors.md.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <wx/icon.h>
#include <wx/window.h>

#include "service/core/request_fields.h"
#include "service/core/settings_table.h"
#include "service/core/webclient2.h"
#include "service/core/xml_tags.h"

class wxDialog;
class wxStatusBar;

namespace tenvik1 {

class guimain;

// Opens an address in the web browser; tests replace it to record addresses.
using WebOpener = std::function<void(const std::string& address)>;
void set_web_opener(WebOpener opener);  // empty: the default browser again

// True while a window request is waiting for its reply; idle work and the
// layout pass hold back meanwhile.
bool window_request_running();

// The smallest time between two repaint passes while a request runs.
inline constexpr int REQUEST_YIELD_INTERVAL_MS = 25;

// The analytics hit gives up after this; nobody waits for it.
inline constexpr std::chrono::milliseconds URCHIN_TIMEOUT{3000};

// Shows a message box (or any modal dialog) and returns its answer. A window
// close that was held back during a request waits until it has closed.
int show_modal(wxDialog& dialog);
// True while a dialog shown by show_modal is open.
bool modal_dialog_open();

class generic {
public:
    virtual ~generic() = default;

    // Readies the mix-in for `self` before the form exists.
    void _myinit(wxWindow* self);

    // Set by the window that uses the mix-in.
    SettingsTable* config = nullptr;
    std::filesystem::path config_path;
    std::shared_ptr<webclient2::WebClient> wc;
    bool Online = false;
    wxIcon icon;  // set by makeicon

    // Window requests through `wc`: a busy cursor, the windows keep repainting
    // but take no input and run no timer meanwhile; a window's close request
    // is held back and acted on once the reply is in and no message box is
    // open. An empty reply is a failure and puts "Request failed: <err>" in
    // the status line.
    std::string getpage(const std::string& address, const RequestFields& fields = {});
    std::string postpage(const std::string& address, const RequestFields& fields);

    Attributes parsexmltag(std::string_view xml, std::string_view tag) const;

    // Message boxes on the window. While the main window is hidden in the
    // tray an information goes to the status line instead, unless `force`.
    void info_msg(const std::string& text, bool force = false);
    void error_msg(const std::string& text);
    // OK/Cancel question; returns wxID_OK when confirmed.
    int ask_msg(const std::string& text);
    // The window's status bar, or the main window's when it has none.
    void status(const std::string& text);
    void openweb(const std::string& address);
    // Analytics hit for a page (the catalogue's urchin_request with the
    // `utmcc` setting), in the same wait as a window request but given up
    // after URCHIN_TIMEOUT. Its failure is ignored.
    void urchin(const std::string& address);
    // Sets `icon` and the window's icons to the program icon.
    void makeicon();

    // save_settings for `config` at `config_path`; a failure goes to the
    // status line. Returns whether the file was written.
    bool save_settings();

protected:
    wxWindow* self_window() const { return window_; }
    // The status bar to write to: the window's own, else the main window's.
    virtual wxStatusBar* status_bar() const;
    // Whether information should stay in the status line (main window in tray).
    virtual bool messages_quiet() const;

    // A window request that reports nothing; the caller decides what to say.
    std::string quiet_request(const std::string& address, const RequestFields* fields, bool post);
    // Runs `send` on `wc` in the wait of a window request; empty without `wc`.
    std::string wait_for_reply(const std::function<std::string(webclient2::WebClient&)>& send);

private:
    std::string request(const std::string& address, const RequestFields* fields, bool post);
    // Parent for a message box: the window when shown, else none (centred).
    wxWindow* dialog_parent() const;
    wxWindow* window_ = nullptr;
};

// The main window's core part when the top window is one, else nullptr.
guimain* main_window();

// "Request failed: <err>", the status text of a failed window request.
std::string request_failed_text(const std::string& err);
// The same for a reply that came but is not a document of the service (a
// maintenance page, text that is not UTF-8), which counts as a failure.
std::string reply_refused_text();

}  // namespace tenvik1
