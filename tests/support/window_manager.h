#pragma once
// A close request as a window manager sends it (the title bar's close
// button): a WM_DELETE_WINDOW message from another X connection, so that the
// toolkit meets it as it meets a user's.

#include <chrono>
#include <thread>

class wxTopLevelWindow;

namespace pandrel::test {

// Sends the close request to `window` after `delay`, from a thread of its
// own, while the test's thread may be busy; the destructor waits for it.
class WindowManagerClose {
public:
    WindowManagerClose(wxTopLevelWindow& window, std::chrono::milliseconds delay);
    ~WindowManagerClose();
    WindowManagerClose(const WindowManagerClose&) = delete;
    WindowManagerClose& operator=(const WindowManagerClose&) = delete;

    // Whether the X server took the message (false without X11).
    bool sent();

private:
    std::thread thread_;
    bool sent_ = false;
};

}  // namespace pandrel::test
