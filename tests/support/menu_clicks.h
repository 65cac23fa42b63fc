#pragma once
// Real input on menus for the GUI tests: the mouse moves to a menu's title on
// the bar and clicks it, rests on any submenu's entry until it opens, then
// clicks the entry, as a user does; a pop-up menu's entry is clicked once the
// menu shows. The toolkit's menu machinery (highlight, help texts, closing,
// check marks) runs as it does for a user.

#include <chrono>
#include <memory>
#include <vector>

#include <wx/gdicmn.h>

class wxMenuBar;
class wxMenuItem;
class wxMenu;

namespace pandrel::test {

// Where the toolkit shows a menu's title on the bar (for a menu of the bar)
// or an entry in its open menu, in screen coordinates; empty while it is not
// on screen.
wxRect menu_title_rect(const wxMenu& menu);
wxRect menu_entry_rect(const wxMenuItem& entry);

// Opens the menus that lead to entry `id` of the bar and clicks the entry. Returns whether every step was on screen in time; the command
// the entry sends runs when the events are pumped afterwards, or during the
// clicks when it comes early.
bool click_menu_entry(wxMenuBar& bar, int id, std::chrono::milliseconds step_timeout = std::chrono::seconds(3));

// click_menu_entry, then waits until the entry's command has been sent (its
// handlers have run, or are showing a modal dialog of their own). False when
// a step was not on screen or no command came, as for a disabled entry.
bool choose_menu_entry(wxMenuBar& bar, int id, std::chrono::milliseconds timeout = std::chrono::seconds(3));

// Closes any menu the clicks left open, with the Escape key.
void close_open_menus();

// Chooses entry `id` of a pop-up menu by a real click. Made before the input
// that pops `menu` up, it waits on a timer (the toolkit runs a loop of its own
// while a pop-up menu is open) until the entry is on screen, then clicks it.
// A menu that never pops up, or whose click went astray, fails `chosen()`.
class PopupMenuClick {
public:
    PopupMenuClick(const wxMenu& menu, int id);
    ~PopupMenuClick();
    PopupMenuClick(const PopupMenuClick&) = delete;
    PopupMenuClick& operator=(const PopupMenuClick&) = delete;

    // Waits until the entry's command has been sent.
    bool chosen(std::chrono::milliseconds timeout = std::chrono::seconds(3));

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Tells which of `menus` pops up, and where, and closes it again with the
// Escape key. Made before the input that pops a menu up.
class PopupMenuWatch {
public:
    explicit PopupMenuWatch(std::vector<const wxMenu*> menus);
    ~PopupMenuWatch();
    PopupMenuWatch(const PopupMenuWatch&) = delete;
    PopupMenuWatch& operator=(const PopupMenuWatch&) = delete;

    // The menu that showed, null when none did in time.
    const wxMenu* shown(std::chrono::milliseconds timeout = std::chrono::seconds(3));
    // Its first entry's screen area as it showed.
    wxRect first_entry() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace pandrel::test
