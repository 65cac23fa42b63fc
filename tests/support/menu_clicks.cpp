#include "tests/support/menu_clicks.h"

#include <functional>
#include <vector>

#include <wx/eventfilter.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "tests/support/gui_test_support.h"
#include "tests/support/widget_clicks.h"

namespace pandrel::test {

namespace {

using namespace std::chrono_literals;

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
    mouse_input().MouseMove(rect.GetPosition() + rect.GetSize() / 2);
    pump_for(50ms);
    return true;
}

void click() {
    mouse_input().MouseClick();
    pump_for(30ms);
}

// Notes the command event of one menu entry, whoever sends it.
class CommandWatch : public wxEventFilter {
public:
    explicit CommandWatch(int id) : id_(id) { wxEvtHandler::AddFilter(this); }
    ~CommandWatch() override { wxEvtHandler::RemoveFilter(this); }
    CommandWatch(const CommandWatch&) = delete;
    CommandWatch& operator=(const CommandWatch&) = delete;

    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_MENU && event.GetId() == id_) seen_ = true;
        return Event_Skip;
    }
    bool seen() const { return seen_; }

private:
    int id_;
    bool seen_ = false;
};

}  // namespace

wxRect menu_title_rect(const wxMenu& menu) { return gtk_widget_screen_rect(menu.m_owner); }

wxRect menu_entry_rect(const wxMenuItem& entry) { return gtk_widget_screen_rect(entry.GetMenuItem()); }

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

bool choose_menu_entry(wxMenuBar& bar, int id, std::chrono::milliseconds timeout) {
    const CommandWatch command(id);
    const bool clicked = click_menu_entry(bar, id, timeout);
    const bool sent = clicked && PumpUntil([&] { return command.seen(); }, timeout);
    if (!sent) close_open_menus();
    return sent;
}

// A pop-up menu holds the pointer and the keyboard while it is open, and the
// test waits below the loop that runs it: a menu that a click missed, or
// that is only watched, is closed from the timer so that the test goes on.
namespace {

constexpr int TICKS_BEFORE_CLOSING = 40;

// Whether any entry of the menu is on screen.
bool on_screen(const wxMenu& menu) {
    for (const wxMenuItem* entry : menu.GetMenuItems())
        if (!menu_entry_rect(*entry).IsEmpty()) return true;
    return false;
}

}  // namespace

struct PopupMenuClick::State {
    State(const wxMenu& menu, int id) : menu(menu), id(id), command(id) {}
    const wxMenu& menu;
    int id;
    CommandWatch command;
    wxTimer ticks;
    int shown_ticks = 0;
};

PopupMenuClick::PopupMenuClick(const wxMenu& menu, int id) : state_(std::make_unique<State>(menu, id)) {
    State& s = *state_;
    s.ticks.Bind(wxEVT_TIMER, [&s](wxTimerEvent&) {
        const wxMenuItem* entry = s.menu.FindItem(s.id);
        const wxRect rect = entry ? menu_entry_rect(*entry) : wxRect();
        if (rect.IsEmpty()) {
            if (s.shown_ticks > 0) s.ticks.Stop();  // chosen, or closed
            return;
        }
        switch (s.shown_ticks++) {
            case 0: return;  // a moment for the menu to settle where it was placed
            case 1: mouse_input().MouseMove(rect.GetPosition() + rect.GetSize() / 2); return;
            case 2: mouse_input().MouseClick(); return;
            default:
                if (s.shown_ticks > TICKS_BEFORE_CLOSING) wxUIActionSimulator().Char(WXK_ESCAPE);
        }
    });
    s.ticks.Start(25);
}

PopupMenuClick::~PopupMenuClick() {
    state_->ticks.Stop();
    // Escape goes to whatever has the focus, so only to a menu still open.
    if (on_screen(state_->menu)) close_open_menus();
}

bool PopupMenuClick::chosen(std::chrono::milliseconds timeout) {
    return PumpUntil([this] { return state_->command.seen(); }, timeout);
}

struct PopupMenuWatch::State {
    std::vector<const wxMenu*> menus;
    wxTimer ticks;
    const wxMenu* shown = nullptr;
    wxRect first_entry;
    bool closed = false;
    int escapes = 0;
};

PopupMenuWatch::PopupMenuWatch(std::vector<const wxMenu*> menus) : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.menus = std::move(menus);
    s.ticks.Bind(wxEVT_TIMER, [&s](wxTimerEvent&) {
        if (s.shown == nullptr) {
            for (const wxMenu* menu : s.menus) {
                const wxMenuItemList& entries = menu->GetMenuItems();
                const wxRect rect = entries.empty() ? wxRect() : menu_entry_rect(*entries.front());
                if (rect.IsEmpty()) continue;
                s.shown = menu;
                s.first_entry = rect;
                break;
            }
            return;
        }
        if (!on_screen(*s.shown)) {
            s.closed = true;
            s.ticks.Stop();
            return;
        }
        // Once, then again should the first one have come too early.
        if (s.escapes++ % TICKS_BEFORE_CLOSING == 0) wxUIActionSimulator().Char(WXK_ESCAPE);
    });
    s.ticks.Start(25);
}

PopupMenuWatch::~PopupMenuWatch() { state_->ticks.Stop(); }

const wxMenu* PopupMenuWatch::shown(std::chrono::milliseconds timeout) {
    PumpUntil([this] { return state_->closed; }, timeout);
    return state_->shown;
}

wxRect PopupMenuWatch::first_entry() const { return state_->first_entry; }

void close_open_menus() {
    wxUIActionSimulator input;
    for (int i = 0; i < 3; ++i) {
        input.Char(WXK_ESCAPE);
        pump_for(20ms);
    }
}

}  // namespace pandrel::test
