#include "tests/support/menu_clicks.h"

#include <dlfcn.h>

#include <functional>
#include <vector>

#include <wx/menu.h>
#include <wx/uiaction.h>

#include "tests/support/gui_test_support.h"

namespace pandrel::test {

namespace {

using namespace std::chrono_literals;

// GTK is reached through the symbols the toolkit already loaded, so the
// tests need no GTK headers.
struct Gtk {
    int (*mapped)(void*) = nullptr;
    void* (*toplevel)(void*) = nullptr;
    void* (*window_of)(void*) = nullptr;
    int (*origin)(void*, int*, int*) = nullptr;
    int (*translate)(void*, void*, int, int, int*, int*) = nullptr;
    int (*width)(void*) = nullptr;
    int (*height)(void*) = nullptr;

    Gtk() {
        mapped = reinterpret_cast<int (*)(void*)>(dlsym(RTLD_DEFAULT, "gtk_widget_get_mapped"));
        toplevel = reinterpret_cast<void* (*)(void*)>(dlsym(RTLD_DEFAULT, "gtk_widget_get_toplevel"));
        window_of = reinterpret_cast<void* (*)(void*)>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
        origin = reinterpret_cast<int (*)(void*, int*, int*)>(dlsym(RTLD_DEFAULT, "gdk_window_get_origin"));
        translate = reinterpret_cast<int (*)(void*, void*, int, int, int*, int*)>(
            dlsym(RTLD_DEFAULT, "gtk_widget_translate_coordinates"));
        width = reinterpret_cast<int (*)(void*)>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_width"));
        height = reinterpret_cast<int (*)(void*)>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_height"));
    }
    bool usable() const { return mapped && toplevel && window_of && origin && translate && width && height; }
};

const Gtk& gtk() {
    static const Gtk functions;
    return functions;
}

wxRect widget_screen_rect(void* widget) {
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

// The item of `parent` that opens `submenu`.
const wxMenuItem* item_opening(const wxMenu& parent, const wxMenu& submenu) {
    for (const wxMenuItem* item : parent.GetMenuItems())
        if (item->GetSubMenu() == &submenu) return item;
    return nullptr;
}

// Moves the pointer to the middle of `where` once it is on screen.
bool point_at(const std::function<wxRect()>& where, std::chrono::milliseconds timeout) {
    wxRect rect;
    if (!PumpUntil([&] { return !(rect = where()).IsEmpty(); }, timeout)) return false;
    // A moment for the menu to settle where it was placed.
    pump_for(50ms);
    rect = where();
    if (rect.IsEmpty()) return false;
    wxUIActionSimulator().MouseMove(rect.GetPosition() + rect.GetSize() / 2);
    pump_for(50ms);
    return true;
}

void click() {
    wxUIActionSimulator().MouseClick();
    pump_for(30ms);
}

}  // namespace

wxRect menu_title_rect(const wxMenu& menu) { return widget_screen_rect(menu.m_owner); }

wxRect menu_entry_rect(const wxMenuItem& entry) { return widget_screen_rect(entry.GetMenuItem()); }

bool click_menu_entry(wxMenuBar& bar, int id, std::chrono::milliseconds step_timeout) {
    wxMenu* holder = nullptr;
    const wxMenuItem* entry = bar.FindItem(id, &holder);
    if (entry == nullptr || holder == nullptr) return false;

    // The entries to click after the title, outermost first.
    std::vector<const wxMenuItem*> entries{entry};
    const wxMenu* menu = holder;
    while (const wxMenu* parent = menu->GetParent()) {
        const wxMenuItem* opener = item_opening(*parent, *menu);
        if (opener == nullptr) return false;
        entries.insert(entries.begin(), opener);
        menu = parent;
    }
    if (!point_at([menu] { return menu_title_rect(*menu); }, step_timeout)) return false;
    click();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const wxMenuItem* step = entries[i];
        if (!point_at([step] { return menu_entry_rect(*step); }, step_timeout)) return false;
        if (i + 1 == entries.size()) {
            click();
            break;
        }
        // A submenu opens under the pointer after a moment; a click at once
        // can close it again, so the click comes only when it did not open.
        const wxMenuItem* next = entries[i + 1];
        if (!PumpUntil([next] { return !menu_entry_rect(*next).IsEmpty(); }, 1s)) click();
    }
    return true;
}

void close_open_menus() {
    wxUIActionSimulator input;
    for (int i = 0; i < 3; ++i) {
        input.Char(WXK_ESCAPE);
        pump_for(20ms);
    }
}

}  // namespace pandrel::test
