#include "balloon.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <wx/display.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "wx_strings.h"

namespace tenvik1 {
namespace {

// Balloons on screen, oldest first, so that a new one goes above them.
std::vector<balloon*>& shown_balloons() {
    static std::vector<balloon*> list;
    return list;
}

void forget(balloon* which) {
    auto& list = shown_balloons();
    list.erase(std::remove(list.begin(), list.end(), which), list.end());
}

}  // namespace

balloon::balloon(const std::string& text, int timeout_ms, wxWindow* parent_window, ItemPtr item)
    : wxFrame(parent_window, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
              wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP | wxFRAME_TOOL_WINDOW | wxBORDER_NONE),
      parent(parent_window),
      myitem(std::move(item)),
      text_(text),
      timer_(this),
      timeout_ms_(timeout_ms > 0 ? timeout_ms : BALLOON_TIMEOUT_DEFAULT_MS) {
    // The border is the panel's: a frame's own border depends on the window
    // manager, which may draw none for an undecorated window.
    auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE);
    panel->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
    auto* label = new wxStaticText(panel, wxID_ANY, to_wx(text));
    label->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
    label->Wrap(FromDIP(320));

    auto* inner = new wxBoxSizer(wxVERTICAL);
    inner->Add(label, 0, wxALL, FromDIP(12));
    panel->SetSizer(inner);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(panel, 1, wxEXPAND);
    SetSizerAndFit(outer);

    bind_clicks(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { onClose(); }, timer_.GetId());
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { onClose(); });
}

balloon::~balloon() { forget(this); }

void balloon::bind_clicks(wxWindow* window) {
    // The release, not the press: whatever onClick opens then gets no stray
    // button-up from a pointer grab that began on the balloon.
    window->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        if (!closing_) onClick(event);
    });
    for (wxWindow* child : window->GetChildren()) bind_clicks(child);
}

void balloon::place() {
    const int index = parent ? wxDisplay::GetFromWindow(parent) : wxNOT_FOUND;
    const wxDisplay display(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index));
    const wxRect area = display.GetClientArea();
    const int margin = FromDIP(8);
    const wxSize size = GetSize();
    const int lowest = area.GetBottom() + 1 - margin;
    int bottom = lowest;
    for (const balloon* other : shown_balloons()) {
        if (other != this) bottom = std::min(bottom, other->GetPosition().y - margin);
    }
    if (bottom - size.y < area.GetTop()) bottom = lowest;  // no room left above: back to the corner
    Move(area.GetRight() + 1 - margin - size.x, bottom - size.y);
}

bool balloon::Show(bool show) {
    if (!show) {
        timer_.Stop();
        forget(this);
        return wxFrame::Show(false);
    }
    // ShowWithoutActivating() comes back here through the virtual Show().
    if (showing_) return wxFrame::Show(true);
    if (IsShown() || closing_) return false;
    showing_ = true;
    place();
    shown_balloons().push_back(this);
    ShowWithoutActivating();
    showing_ = false;
    timer_.StartOnce(timeout_ms_);
    return true;
}

void balloon::onClose() {
    if (closing_) return;
    closing_ = true;
    timer_.Stop();
    forget(this);
    Destroy();
}

void balloon::onClick(wxMouseEvent&) { onClose(); }

}  // namespace tenvik1
