#include "tests/support/widget_clicks.h"

#include <dlfcn.h>

#include <wx/evtloop.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include "tests/support/gui_test_support.h"

namespace pandrel::test {

namespace {

using namespace std::chrono_literals;

// GTK is reached through the symbols the toolkit already loaded, so the
// tests need no GTK headers.
template <typename F>
F* gtk_symbol(const char* name) {
    return reinterpret_cast<F*>(dlsym(RTLD_DEFAULT, name));
}

struct Gtk {
    int (*mapped)(void*) = gtk_symbol<int(void*)>("gtk_widget_get_mapped");
    void* (*toplevel)(void*) = gtk_symbol<void*(void*)>("gtk_widget_get_toplevel");
    void* (*window_of)(void*) = gtk_symbol<void*(void*)>("gtk_widget_get_window");
    int (*origin)(void*, int*, int*) = gtk_symbol<int(void*, int*, int*)>("gdk_window_get_origin");
    int (*translate)(void*, void*, int, int, int*, int*) =
        gtk_symbol<int(void*, void*, int, int, int*, int*)>("gtk_widget_translate_coordinates");
    int (*width)(void*) = gtk_symbol<int(void*)>("gtk_widget_get_allocated_width");
    int (*height)(void*) = gtk_symbol<int(void*)>("gtk_widget_get_allocated_height");
    void* (*nth_tool)(void*, int) = gtk_symbol<void*(void*, int)>("gtk_toolbar_get_nth_item");
    void* (*nth_page)(void*, int) = gtk_symbol<void*(void*, int)>("gtk_notebook_get_nth_page");
    void* (*tab_label)(void*, void*) = gtk_symbol<void*(void*, void*)>("gtk_notebook_get_tab_label");

    bool usable() const { return mapped && toplevel && window_of && origin && translate && width && height; }
};

const Gtk& gtk() {
    static const Gtk functions;
    return functions;
}

}  // namespace

wxUIActionSimulator& mouse_input() {
    // Never deleted: it would close its display after the toolkit is gone.
    static wxUIActionSimulator* const input = new wxUIActionSimulator;
    return *input;
}

wxRect gtk_widget_screen_rect(void* widget) {
    const Gtk& g = gtk();
    if (widget == nullptr || !g.usable() || !g.mapped(widget)) return {};
    void* top = g.toplevel(widget);
    void* window = top ? g.window_of(top) : nullptr;
    if (window == nullptr) return {};
    int x = 0, y = 0, left = 0, up = 0;
    if (!g.translate(widget, top, 0, 0, &x, &y)) return {};
    g.origin(window, &left, &up);
    const int w = g.width(widget), h = g.height(widget);
    if (w <= 1 || h <= 1) return {};
    return {left + x, up + y, w, h};
}

wxRect tool_rect(const wxToolBar& toolbar, int id) {
    const int position = toolbar.GetToolPos(id);
    if (position == wxNOT_FOUND || gtk().nth_tool == nullptr) return {};
    return gtk_widget_screen_rect(gtk().nth_tool(toolbar.GTKGetToolbar(), position));
}

wxRect tab_rect(const wxNotebook& notebook, int page) {
    const Gtk& g = gtk();
    if (g.nth_page == nullptr || g.tab_label == nullptr) return {};
    void* child = g.nth_page(notebook.GetHandle(), page);
    return child ? gtk_widget_screen_rect(g.tab_label(notebook.GetHandle(), child)) : wxRect();
}

wxPoint list_entry_point(const wxListBox& list, int entry, std::chrono::milliseconds timeout) {
    // A list just filled places its entries when it is next drawn.
    wxPoint found = wxDefaultPosition;
    PumpUntil([&] {
        const wxSize size = list.GetClientSize();
        int top = -1, bottom = -1;
        for (int y = 0; y < size.y; ++y) {
            if (list.HitTest(wxPoint(size.x / 2, y)) != entry) continue;
            if (top < 0) top = y;
            bottom = y;
        }
        if (top >= 0) found = list.ClientToScreen(wxPoint(size.x / 2, (top + bottom) / 2));
        return top >= 0;
    }, timeout);
    return found;
}

void click_at(const wxPoint& at) {
    wxUIActionSimulator& mouse = mouse_input();
    mouse.MouseMove(at);
    pump_for(20ms);
    mouse.MouseClick();
    pump_for(30ms);
}

bool press_and_drag(const wxPoint& from, const wxPoint& to, std::chrono::milliseconds timeout) {
    wxUIActionSimulator& mouse = mouse_input();
    mouse.MouseMove(from);
    pump_for(30ms);
    wxWindow* const pressed = wxFindWindowAtPoint(from);
    if (pressed == nullptr) return false;

    // While a press's handler holds it, only timers run: the first move warps
    // the pointer, which runs no events, as a hand moves while the program
    // waits. Once the drag runs (or nothing held the press), the simulator's
    // moves may run events.
    constexpr int STEPS = 9;
    int step = 0, waited = 0;
    bool released = false;
    wxTimer ticks;
    ticks.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        const bool holding = loop && loop->IsYielding() && !loop->IsEventAllowedInsideYield(wxEVT_CATEGORY_USER_INPUT);
        if (step == 0) {
            if (!holding && ++waited < 10) return;
            const wxPoint start = pressed->ScreenToClient(from);
            pressed->WarpPointer(start.x + 20, start.y);
            step = 1;
            return;
        }
        if (holding) return;
        if (step <= STEPS) {
            mouse.MouseMove(from + (to - from) * step / STEPS);
            ++step;
            return;
        }
        mouse.MouseUp();
        released = true;
        ticks.Stop();
    });
    ticks.Start(20);
    mouse.MouseDown();
    const bool done = PumpUntil([&] { return released; }, timeout);
    ticks.Stop();
    if (!done) mouse.MouseUp();
    pump_for(30ms);
    return done;
}

}  // namespace pandrel::test
