// An exception that escapes an event handler of the running program: it is
// reported, and the program, its window and its lists go on.

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/grid.h>

#include "tests/gui/main_window_fixture.h"

namespace {

using namespace std::chrono_literals;
using pandrel::test::ExpectText;
using pandrel::test::PumpUntil;

// Second paragraph of the dialog's text only: the status line is compared without it.
const char* const GOES_ON =
    "What you were doing may not have been finished. The program goes on; your settings are kept.";

class StrayException : public pandrel::test::MainWindowTest {};

// Both exceptions go through the same window in turn, so the second case also shows that the first
// left the button and the event handling working.
TEST_F(StrayException, FromAClickIsReportedAndTheWindowGoesOn) {
    struct Case {
        const char* what;
        std::function<void()> raise;
        const char* shown;  // the exception as the report names it
    };
    // An int carries no message, so its report falls back on fixed words, while the runtime_error
    // is named by its what().
    const Case cases[] = {
        {"std::exception", [] { throw std::runtime_error("disk on fire"); }, "disk on fire"},
        {"not a std::exception", [] { throw 42; }, "unknown error"},
    };
    open();
    sign_in();
    load_records(R"(<item id="1" ebayid="110000000001" title="Brass telescope" endtime="4102444800"/>)"
                 R"(<item id="2" ebayid="110000000002" title="Leica lens" endtime="4102444800"/>)");
    // Kept to compare after each throw; with an empty list that comparison would prove nothing.
    const int rows = window->grid_1->GetNumberRows();
    ASSERT_EQ(rows, 2);
    wxButton* button = window->button_addnew;
    ASSERT_TRUE(button->IsEnabled());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window->SetStatusText("");
        bool thrown = false;
        auto raise = [&](wxCommandEvent&) {
            thrown = true;
            c.raise();
        };
        // A handler bound last runs first, and as this one throws, the button's own handler is not
        // reached.
        button->Bind(wxEVT_BUTTON, raise);
        const std::string line = std::string("Something went wrong: ") + c.shown;
        wxTEST_DIALOG(
            {
                pandrel::test::click_on(button);
                EXPECT_TRUE(PumpUntil([&] { return thrown && status_text() == line; }, 3s)) << status_text();
            },
            ExpectText(line + "\n\n" + GOES_ON));
        // Unbind needs the same functor object that was bound, hence the named lambda. Left bound,
        // it would refer to locals of a finished round.
        button->Unbind(wxEVT_BUTTON, raise);

        EXPECT_EQ(status_text(), line);
        EXPECT_TRUE(window->IsShown());
        EXPECT_FALSE(window->IsBeingDeleted());
        EXPECT_EQ(window->grid_1->GetNumberRows(), rows);
        EXPECT_TRUE(window->Online);
    }

    // The loop still runs the program's own work.
    bool later = false;
    // Queued, not called here: the flag turns true only once the event loop handles pending
    // events.
    window->CallAfter([&] { later = true; });
    EXPECT_TRUE(PumpUntil([&] { return later; }, 2s));
}

}  // namespace
