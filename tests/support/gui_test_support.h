#pragma once
// Helpers for the GUI tests (see tests/README.md). The harness's main sets up
// wx after GoogleTest, turns wx asserts into test failures, cancels and fails
// any modal dialog that no wxTEST_DIALOG expects, resets the process state
// before every test, destroys the windows a test left behind and saves a
// screenshot of a failed test under <build>/test-screenshots/.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/toplevel.h>

// wxTEST_DIALOG's hook, except that a dialog it did not expect is cancelled
// after the failure is reported, instead of being passed on to be shown.
// The macro is read where wxTEST_DIALOG expands, so the include order does
// not matter.
#undef wxTEST_DIALOG_HOOK_CLASS
#define wxTEST_DIALOG_HOOK_CLASS pandrel::test::DialogExpectations
#include <wx/testing.h>

namespace pandrel::test {
class DialogExpectations : public wxTestingModalHook {
public:
    using wxTestingModalHook::wxTestingModalHook;

protected:
    int Enter(wxDialog* dialog) override {
        const int rc = wxTestingModalHook::Enter(dialog);
        return rc == wxID_NONE ? wxID_CANCEL : rc;
    }
};
}  // namespace pandrel::test

#include "tests/support/temp_dirs.h"

namespace pandrel::test {

// Runs pending events, idle handlers and native events until `condition`
// holds (true) or `timeout` passes (false), sleeping 1 ms between rounds.
bool PumpUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));
// Keeps the events flowing for a while (for "nothing happens" checks).
void pump_for(std::chrono::milliseconds duration);
// One round of pending, native and idle events.
void pump_once();
// Turns GTK's own loop until it has nothing left. A file dialog chosen from
// a menu runs while the toolkit yields, where the pumps above do nothing;
// this lets the chooser take a path in.
void turn_gtk_loop();

// What the screen shows in `area` (screen coordinates, clipped to the
// screen), read afresh each time; not IsOk() when none of it is on screen.
wxImage screen_image(wxRect area);
// The whole screen, or one window's area on it, as a PNG file.
bool save_screenshot(const std::filesystem::path& file);
bool save_window_screenshot(wxWindow* window, const std::filesystem::path& file);
std::filesystem::path screenshot_directory();
// Where a test writes a picture for docs/: the folder named by
// PANDREL_DOCS_PICTURES when set (to refresh docs/ on purpose), else the
// screenshot folder, so a test run never rewrites tracked files.
std::filesystem::path docs_picture_path(const std::string& name);

// The top-level windows of a type that are not being destroyed.
template <typename T>
std::vector<T*> open_windows() {
    std::vector<T*> found;
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* typed = dynamic_cast<T*>(top); typed != nullptr && !typed->IsBeingDeleted()) found.push_back(typed);
    return found;
}

// A real click in the middle of the window.
void click_on(wxWindow* target);

// Addresses that the program asked the browser to open during this test;
// the harness never starts a real browser.
std::vector<std::string>& opened_addresses();

// Destroys every top-level window and waits until they are gone.
void destroy_top_level_windows();

}  // namespace pandrel::test
