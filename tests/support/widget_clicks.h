#pragma once
// Real input on parts of windows that wx does not place itself: tools of a
// toolbar, notebook tabs, list entries, and a drag that a press's own
// handler holds. The clicks go through the toolkit as a user's do, so a
// disabled tool, a vetoed tab change or a wrongly placed drop shows.

#include <chrono>

#include <wx/gdicmn.h>

class wxListBox;
class wxNotebook;
class wxToolBar;
class wxUIActionSimulator;

namespace pandrel::test {

// The mouse of the simulator, made once: each new simulator waits 50 ms and
// opens a connection to the display of its own. (Keys still want a simulator
// of their own, which sends the focus to the active window first.)
wxUIActionSimulator& mouse_input();

// Where GTK shows a widget (a GtkWidget*), in screen coordinates; empty while
// it is not on screen.
wxRect gtk_widget_screen_rect(void* widget);

// Where the toolkit shows the tool `id` of a toolbar, or the tab of a
// notebook's page, on the screen; empty while it is not on screen.
wxRect tool_rect(const wxToolBar& toolbar, int id);
wxRect tab_rect(const wxNotebook& notebook, int page);
// A point on the screen in the middle of the list's entry `entry`, once the
// list shows it; wxDefaultPosition when it does not in time.
wxPoint list_entry_point(const wxListBox& list, int entry,
                         std::chrono::milliseconds timeout = std::chrono::seconds(2));

// Moves the pointer to `at`, clicks there and lets the click's events run.
void click_at(const wxPoint& at);

// Presses the left button at `from`, moves to `to` in steps and lets go. The
// moves and the release come from a timer, so that they also arrive when the
// press's handler holds it in a loop of its own (waiting for the pointer to
// move, then running a drag and drop). Returns when the release was sent.
bool press_and_drag(const wxPoint& from, const wxPoint& to,
                    std::chrono::milliseconds timeout = std::chrono::seconds(3));

}  // namespace pandrel::test
