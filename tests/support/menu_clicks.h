#pragma once
// Real input on the menu bar for the GUI tests: the mouse moves to a menu's
// title on the bar and clicks it, rests on any submenu's entry until it opens,
// then clicks the entry, as a user does. The toolkit's menu machinery
// (highlight, help texts, closing, check marks) runs as it does for a user.

#include <chrono>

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

// Closes any menu the clicks left open, with the Escape key.
void close_open_menus();

}  // namespace pandrel::test
