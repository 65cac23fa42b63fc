#pragma once
// `generic`: the mix-in every window of the client combines with its form. It
// supplies the window requests (with repainting while they run and a status
// text on failure), the message boxes, the status line, the browser opener
// and the analytics hit. When a failure deserves a box is in docs/errors.md.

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
    // but take no input and run no timer meanwhile. An empty reply is a
    // failure and puts "Request failed: <err>" in the status line.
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
    // Analytics hit for a page: a direct GET of links("urchin") carrying the
    // `utmcc` setting and the address's path (never its host or query). Its
    // failure is ignored.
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

}  // namespace tenvik1
