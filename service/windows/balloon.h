#pragma once
// A small borderless notification near the tray (or the screen's corner) that
// closes itself after its time. A click calls onClick.

#include <string>

#include <wx/frame.h>
#include <wx/timer.h>

#include "service/core/records.h"

namespace tenvik1 {

class balloon : public wxFrame {
public:
    balloon(const std::string& text, int timeout_ms, wxWindow* parent, ItemPtr item = nullptr);

    wxWindow* parent = nullptr;
    ItemPtr myitem;

    // Shows the balloon and starts its timer.
    bool Show(bool show = true) override;
    void onClose();

protected:
    virtual void onClick(wxMouseEvent& event);

private:
    void bind_clicks(wxWindow* window);
    wxTimer timer_;
    int timeout_ms_;
};

}  // namespace tenvik1
