// The main window's exit question, hiding into the tray and the settings it
// reads when it loads its configuration.

#include <chrono>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/taskbar.h>
#include <wx/weakref.h>

#include "items/columns.h"
#include "service/core/platform.h"
#include "tests/gui/main_window_fixture.h"
#include "tests/support/menu_clicks.h"
#include "tests/support/window_manager.h"

using namespace std::chrono_literals;
using pandrel::test::MainWindowTest;

namespace {

// The exit question, answered with `answer`.
class ExpectExitQuestion : public wxExpectModalBase<wxMessageDialog, ExpectExitQuestion> {
public:
    explicit ExpectExitQuestion(int answer) : answer_(answer) {}

protected:
    // The toolkit calls this instead of showing the dialog, and the returned id becomes the result
    // of ShowModal(). The checks are non-fatal, so a wrong text is reported and the window still
    // gets its answer.
    int OnInvoked(wxMessageDialog* dialog) const override {
        EXPECT_EQ(to_utf8(dialog->GetMessage()), "Do you want to exit?");
        EXPECT_EQ(to_utf8(dialog->GetCaption()), "Exit confirmation");
        const long style = dialog->GetMessageDialogStyle();
        // Only the two required flags are compared, so further style bits, such as a default
        // button, do not matter.
        EXPECT_EQ(style & (wxYES_NO | wxICON_QUESTION), wxYES_NO | wxICON_QUESTION);
        return answer_;
    }
    wxString GetDefaultDescription() const override { return "the exit question"; }

private:
    int answer_;
};

class MainWindowExit : public MainWindowTest {
protected:
    // Activation is granted by the window manager, not by the calls themselves, hence the wait of
    // up to 2 s. A failed ASSERT leaves only this helper, not the test that called it.
    void make_active() {
        window->Raise();
        window->SetFocus();
        ASSERT_TRUE(pandrel::test::PumpUntil([&] { return window->IsActive(); }, 2s));
    }
    // Destroy() on a top-level window only queues it for deletion, so the window may be either
    // queued or already in its destructor. This reads through `window`; where the window may be
    // gone, test a weak reference first.
    bool ending() const { return wxTheApp->IsScheduledForDestruction(window) || window->IsBeingDeleted(); }
};

TEST_F(MainWindowExit, ClosingTheActiveWindowAsksFirst) {
    open();
    make_active();

    // A refused close makes Close() return false and leaves the window usable, which the second
    // question below relies on.
    wxTEST_DIALOG(EXPECT_FALSE(window->Close()), ExpectExitQuestion(wxID_NO));
    EXPECT_FALSE(ending());
    EXPECT_TRUE(window->IsShown());

    wxTEST_DIALOG(window->Close(), ExpectExitQuestion(wxID_YES));
    EXPECT_TRUE(ending());
}

TEST_F(MainWindowExit, EndsWithoutAskingWhenToldNotToOrFromTheTray) {
    struct Case {
        const char* name;
        const char* askok;
        bool to_tray;
    };
    // Each case takes away one reason to ask: the first keeps the window active but sets askok to
    // 1, the second leaves askok at 0 and hides the window.
    for (const Case& c : {Case{"askok", "1", false}, Case{"in the tray", "0", true}}) {
        SCOPED_TRACE(c.name);
        tenvik1::identity().system = "Windows";
        open({{"askok", c.askok}});
        if (c.to_tray) {
            window->onMinimize();
            ASSERT_TRUE(window->systray);
        } else {
            make_active();
        }
        window->Close();  // a question here would fail the test
        EXPECT_TRUE(ending());
        // Close() may have only queued the deletion; the old window has to go before the next
        // open() replaces `window`.
        pandrel::test::destroy_top_level_windows();
    }
}

// Same settings and active window as in the test where Close() asks, so the menu entry alone makes
// the difference.
TEST_F(MainWindowExit, QuitFromTheFileMenuNeverAsks) {
    open();
    make_active();
    // Taken before the click: the window may be gone when the click returns.
    const wxWeakRef<wxFrame> alive(window);
    ASSERT_TRUE(pandrel::test::click_menu_entry(*window->frame_1_menubar, wxID_EXIT));
    // The order of the operands matters: ending() dereferences `window`, and `!alive` stops the
    // evaluation once it is deleted.
    EXPECT_TRUE(pandrel::test::PumpUntil([&] { return !alive || ending(); }, 2s));
}

// The window manager's close request reaches the toolkit while a reply is
// awaited; it is acted on once the sign-in is done, not inside it.
TEST_F(MainWindowExit, CloseRequestDuringARequestWaitsForTheSignIn) {
    service->populate_demo(pandrel::test::USER);
    open({{"askok", "1"}});
    // The close is sent after 300 ms and the login reply is held for 1500 ms, so the request
    // arrives with about 1.2 s of waiting left.
    service->inject_fault(pandrel::sandbox::Fault::delay, 1, 1500ms);  // the sign-in's login
    pandrel::test::WindowManagerClose close(*window, 300ms);

    ASSERT_TRUE(window->go_online2(window->config->get("password"), false));
    // Without this check, a close that was never sent would also satisfy the expectations that
    // follow.
    ASSERT_TRUE(close.sent());
    EXPECT_FALSE(ending()) << "the close waits for the sign-in";
    EXPECT_TRUE(window->Online);
    EXPECT_EQ(request_paths(), (std::vector<std::string>{path_of("login"), path_of("groups"), path_of("bidding")}));
    // Deleted once its close is done.
    const wxWeakRef<wxFrame> alive(window);
    EXPECT_TRUE(pandrel::test::PumpUntil([&] { return !alive || ending(); }, 2s)) << "and is not lost";
}

TEST_F(MainWindowExit, MinimisingHidesIntoTheTrayOnlyOnWindowsWithSystray) {
    struct Case {
        const char* system;
        const char* systray;
        bool hidden;
    };
    // The second and third cases each change one thing from the first, so each condition is shown
    // to be needed by itself.
    for (const Case& c : {Case{"Windows", "1", true}, Case{"Windows", "0", false}, Case{"Linux", "1", false}}) {
        SCOPED_TRACE(std::string(c.system) + " systray " + c.systray);
        tenvik1::identity().system = c.system;
        open({{"systray", c.systray}});
        window->onMinimize();
        pandrel::test::pump_for(100ms);

        EXPECT_EQ(window->systray, c.hidden);
        EXPECT_EQ(window->IsShown(), !c.hidden);
        // The icon may not exist when nothing was hidden; a null `tbicon` then counts as not
        // installed.
        EXPECT_EQ(window->tbicon && window->tbicon->IsIconInstalled(), c.hidden);
        pandrel::test::destroy_top_level_windows();
    }
}

TEST_F(MainWindowExit, GridsizesSetsOnlyTheWidthsThatAreNumbers) {
    // The first field sets column 0 to 100. The second, "x", is no number, so column 1 keeps its
    // default, as do the columns that have no field.
    open({{"gridsizes", "100|x"}});
    pandrel::ColumnWidths expected = pandrel::GRID_SIZES_DEFAULT;
    expected[0] = 100;
    EXPECT_EQ(window->grid_sizes, expected);
}

TEST_F(MainWindowExit, WindowTakesTheSavedSize) {
    open({{"windowsize_x", "900"}, {"windowsize_y", "640"}});
    EXPECT_EQ(window->GetSize(), wxSize(900, 640));
}

}  // namespace
