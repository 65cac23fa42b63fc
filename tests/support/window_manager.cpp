#include "tests/support/window_manager.h"

#include <dlfcn.h>

#include <wx/toplevel.h>

// Only for the XEvent layout; Xlib's functions are reached through the
// symbols the toolkit already loaded. Its macros stay in this file.
#include <X11/Xlib.h>

namespace pandrel::test {

namespace {

struct Xlib {
    Display* (*open)(const char*) = nullptr;
    int (*close)(Display*) = nullptr;
    Atom (*atom)(Display*, const char*, Bool) = nullptr;
    Status (*send)(Display*, Window, Bool, long, XEvent*) = nullptr;
    int (*sync)(Display*, Bool) = nullptr;

    Xlib() {
        open = reinterpret_cast<decltype(open)>(dlsym(RTLD_DEFAULT, "XOpenDisplay"));
        close = reinterpret_cast<decltype(close)>(dlsym(RTLD_DEFAULT, "XCloseDisplay"));
        atom = reinterpret_cast<decltype(atom)>(dlsym(RTLD_DEFAULT, "XInternAtom"));
        send = reinterpret_cast<decltype(send)>(dlsym(RTLD_DEFAULT, "XSendEvent"));
        sync = reinterpret_cast<decltype(sync)>(dlsym(RTLD_DEFAULT, "XSync"));
    }
    bool usable() const { return open && close && atom && send && sync; }
};

// The X window of a shown top-level window; 0 when there is none.
unsigned long x_window_of(wxTopLevelWindow& window) {
    static const auto gdk_window_of =
        reinterpret_cast<void* (*)(void*)>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto xid_of = reinterpret_cast<unsigned long (*)(void*)>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    if (!gdk_window_of || !xid_of || !window.GetHandle()) return 0;
    void* gdk_window = gdk_window_of(window.GetHandle());
    return gdk_window ? xid_of(gdk_window) : 0;
}

bool send_delete(unsigned long target) {
    static const Xlib x;
    if (!x.usable() || target == 0) return false;
    Display* display = x.open(nullptr);
    if (!display) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = x.atom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(x.atom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = x.send(display, target, False, NoEventMask, &event) != 0;
    x.sync(display, False);
    x.close(display);
    return sent;
}

}  // namespace

WindowManagerClose::WindowManagerClose(wxTopLevelWindow& window, std::chrono::milliseconds delay) {
    const unsigned long target = x_window_of(window);
    thread_ = std::thread([this, target, delay] {
        std::this_thread::sleep_for(delay);
        sent_ = send_delete(target);
    });
}

WindowManagerClose::~WindowManagerClose() {
    if (thread_.joinable()) thread_.join();
}

bool WindowManagerClose::sent() {
    if (thread_.joinable()) thread_.join();
    return sent_;
}

}  // namespace pandrel::test
