#pragma once
// Layout checks and pictures of real windows for the GUI tests: a larger
// desktop font for a scope, "nothing clipped" over a window's widgets, and a
// picture of a window raised and drawn.

#include <dlfcn.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/settings.h>
#include <wx/statusbr.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include "tests/support/gui_test_support.h"

namespace pandrel::test {

// Saves a picture of `window`, raised and drawn, to `file`.
inline bool save_window_picture(wxTopLevelWindow* window, const std::filesystem::path& file) {
    window->Raise();
    window->Refresh();
    window->Update();
    pump_for(std::chrono::milliseconds(300));
    return save_window_screenshot(window, file);
}

// The desktop's default GUI font for the scope, as a user with large fonts
// has it. GTK is reached through the symbols the toolkit already loaded, so
// the tests need no GTK headers.
class ScopedDesktopFont {
public:
    explicit ScopedDesktopFont(double scale) {
        get_settings_ = reinterpret_cast<void* (*)()>(dlsym(RTLD_DEFAULT, "gtk_settings_get_default"));
        set_ = reinterpret_cast<void (*)(void*, const char*, ...)>(dlsym(RTLD_DEFAULT, "g_object_set"));
        get_ = reinterpret_cast<void (*)(void*, const char*, ...)>(dlsym(RTLD_DEFAULT, "g_object_get"));
        free_ = reinterpret_cast<void (*)(void*)>(dlsym(RTLD_DEFAULT, "g_free"));
        if (get_settings_ == nullptr || set_ == nullptr || get_ == nullptr || free_ == nullptr) return;
        char* name = nullptr;
        get_(get_settings_(), "gtk-font-name", &name, nullptr);
        if (name == nullptr) return;
        old_name_ = name;
        free_(name);
        const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
        const double size = font.GetFractionalPointSize() * scale;
        const wxString wanted = wxString::Format("%s %.1f", font.GetFaceName(), size);
        set_(get_settings_(), "gtk-font-name", static_cast<const char*>(wanted.utf8_str()), nullptr);
        pump_for(std::chrono::milliseconds(50));
        active_ = true;
    }
    ~ScopedDesktopFont() {
        if (!active_) return;
        set_(get_settings_(), "gtk-font-name", old_name_.c_str(), nullptr);
        pump_for(std::chrono::milliseconds(50));
    }
    ScopedDesktopFont(const ScopedDesktopFont&) = delete;
    ScopedDesktopFont& operator=(const ScopedDesktopFont&) = delete;
    bool active() const { return active_; }

private:
    void* (*get_settings_)() = nullptr;
    void (*set_)(void*, const char*, ...) = nullptr;
    void (*get_)(void*, const char*, ...) = nullptr;
    void (*free_)(void*) = nullptr;
    std::string old_name_;
    bool active_ = false;
};

// Whether `window` is a T. wxDynamicCast would first static_cast the pointer
// to T, an invalid downcast whenever it is not one.
template <typename T>
bool is(const wxWindow* window) {
    return dynamic_cast<const T*>(window) != nullptr;
}

inline wxString describe(const wxWindow* window) {
    wxString text = window->GetClassInfo()->GetClassName();
    if (const auto* control = dynamic_cast<const wxControl*>(window)) text += " \"" + control->GetLabel() + "\"";
    return text;
}

// Every shown control lies inside its parent's client area and gets at
// least its best size where that matters: both ways for texts, buttons,
// check boxes and choices, and room for a line of text in single-line
// entries and choices.
inline void expect_nothing_clipped(wxWindow* root) {
    for (wxWindow* child : root->GetChildren()) {
        if (!child->IsShown() || child->IsTopLevel() || is<wxStatusBar>(child)) continue;
        const wxRect rect = child->GetRect();
        const wxSize room = root->GetClientSize();
        EXPECT_TRUE(rect.x >= 0 && rect.y >= 0 && rect.GetRight() < room.x && rect.GetBottom() < room.y)
            << describe(child) << " at " << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height
            << " outside " << room.x << "x" << room.y << " of " << describe(root);
        const wxSize best = child->GetBestSize();
        const bool whole =
            is<wxStaticText>(child) || is<wxButton>(child) || is<wxCheckBox>(child) || is<wxChoice>(child);
        const auto* entry = dynamic_cast<const wxTextCtrl*>(child);
        if (whole) {
            EXPECT_GE(rect.width, best.x) << describe(child);
            EXPECT_GE(rect.height, best.y) << describe(child);
        }
        // Room for the text: GTK 3 measures entries inconsistently (smaller
        // before they are shown, and smaller than a large font draws).
        if ((entry != nullptr && !entry->IsMultiLine()) || is<wxChoice>(child)) {
            EXPECT_GE(rect.height, child->GetCharHeight() + child->FromDIP(6)) << describe(child);
        }
        if (!is<wxGrid>(child)) expect_nothing_clipped(child);
    }
}

}  // namespace pandrel::test
