#pragma once
// `generic`: the mix-in every window of the client combines with its form. It
// supplies the window requests (with repainting while they run and a status
// text on failure), the message boxes, the status line, the browser opener
// and the analytics hit.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <wx/window.h>

#include "service/core/request_fields.h"
#include "service/core/settings_table.h"
#include "service/core/webclient2.h"
#include "service/core/xml_tags.h"

class wxStatusBar;

namespace tenvik1 {

// Opens an address in the web browser; tests replace it to record addresses.
using WebOpener = std::function<void(const std::string& address)>;
void set_web_opener(WebOpener opener);  // empty: the default browser again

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

    // Window requests through `wc`: the window keeps repainting and takes no
    // input meanwhile; a failure is reported in the status line.
    std::string getpage(const std::string& address, const RequestFields& fields = {});
    std::string postpage(const std::string& address, const RequestFields& fields);

    Attributes parsexmltag(std::string_view xml, std::string_view tag) const;

    // Message boxes on the window. `force` shows the box even while the main
    // window is hidden in the tray (otherwise such a message goes to the
    // status line only).
    void info_msg(const std::string& text, bool force = false);
    void error_msg(const std::string& text);
    // OK/Cancel question; returns wxID_OK when confirmed.
    int ask_msg(const std::string& text);
    void status(const std::string& text);
    void openweb(const std::string& address);
    // Analytics hit for a page of the service; its failure is ignored.
    void urchin(const std::string& address);
    // Sets the window's icon.
    void makeicon();

    // save_settings for `config` at `config_path`; a failure goes to the
    // status line. Returns whether the file was written.
    bool save_settings();

protected:
    wxWindow* self_window() const { return window_; }
    // The status bar to write to: the window's own, else the main window's.
    virtual wxStatusBar* status_bar() const;
    // Whether messages should stay in the status line (main window in tray).
    virtual bool messages_quiet() const;

private:
    std::string request(const std::string& address, const RequestFields* fields, bool post);
    wxWindow* window_ = nullptr;
};

}  // namespace tenvik1
