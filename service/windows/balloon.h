#pragma once
// A small borderless notification at the bottom-right corner of the display's
// work area, near the tray. It never takes the focus, closes itself after its
// time, and a click anywhere on it calls onClick. Balloons shown together are
// stacked upwards.

#include <string>

#include <wx/frame.h>
#include <wx/timer.h>

#include "service/core/records.h"

namespace tenvik1 {

inline constexpr int BALLOON_TIMEOUT_DEFAULT_MS = 3000;

class balloon : public wxFrame {
public:
    // A timeout of zero or less means BALLOON_TIMEOUT_DEFAULT_MS.
    balloon(const std::string& text, int timeout_ms, wxWindow* parent, ItemPtr item = nullptr);
    ~balloon() override;

    wxWindow* parent = nullptr;
    ItemPtr myitem;

    // Places the balloon, shows it without activating it and starts its timer.
    bool Show(bool show = true) override;
    // Stops the timer and destroys the balloon; safe to call more than once.
    void onClose();

    const std::string& text() const { return text_; }
    int timeout_ms() const { return timeout_ms_; }

protected:
    virtual void onClick(wxMouseEvent& event);

private:
    void bind_clicks(wxWindow* window);
    void place();
    std::string text_;
    wxTimer timer_;
    int timeout_ms_;
    bool showing_ = false;
    bool closing_ = false;
};

}  // namespace tenvik1
