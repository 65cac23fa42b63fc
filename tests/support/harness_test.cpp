// The harness itself: dialogs, asserts and event pumping behave as the GUI
// tests rely on.

#include <gtest/gtest-spi.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include "tests/support/gui_test_support.h"

using namespace std::chrono_literals;
using pandrel::test::PumpUntil;

TEST(Harness, UnexpectedDialogIsCancelledAndFails) {
    int rc = 0;
    EXPECT_NONFATAL_FAILURE(
        {
            wxMessageDialog dialog(nullptr, "Nobody expects this", "Surprise", wxYES_NO);
            rc = dialog.ShowModal();
        },
        "Nobody expects this");
    EXPECT_EQ(rc, wxID_CANCEL);
}

TEST(Harness, ExpectedDialogIsAnswered) {
    int rc = 0;
    wxTEST_DIALOG(rc = wxMessageBox("Continue?", "Question", wxYES_NO),
                  wxExpectModal<wxMessageDialog>(wxNO));
    EXPECT_EQ(rc, wxNO);
}

TEST(Harness, DialogBeyondExpectationsFails) {
    EXPECT_NONFATAL_FAILURE(
        wxTEST_DIALOG(
            {
                wxMessageBox("first", "One", wxOK);
                wxMessageBox("second", "Two", wxOK);
            },
            wxExpectModal<wxMessageDialog>(wxOK)),
        "second");
}

TEST(Harness, MissingExpectedDialogFails) {
    EXPECT_NONFATAL_FAILURE(wxTEST_DIALOG({}, wxExpectModal<wxMessageDialog>(wxOK)), "was not shown");
}

TEST(Harness, WxAssertIsATestFailure) {
    EXPECT_NONFATAL_FAILURE(wxFAIL_MSG("broken invariant"), "broken invariant");
}

TEST(Harness, PumpUntilRunsQueuedCallsTimersAndDeletions) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "pump");
    frame->Show();
    bool called = false;
    frame->CallAfter([&] { called = true; });
    EXPECT_TRUE(PumpUntil([&] { return called; }, 2s));

    int ticks = 0;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { ++ticks; });
    timer.Start(10);
    EXPECT_TRUE(PumpUntil([&] { return ticks >= 3; }, 2s));
    timer.Stop();

    frame->Destroy();
    EXPECT_TRUE(PumpUntil([] { return wxTopLevelWindows.empty(); }, 2s));
    EXPECT_FALSE(PumpUntil([] { return false; }, 20ms));
}

TEST(Harness, EveryCaptureShowsTheScreenAsItIsNow) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "capture", wxPoint(40, 40), wxSize(240, 160));
    auto* panel = new wxPanel(frame);
    frame->Show();
    ASSERT_TRUE(PumpUntil([&] { return frame->IsShownOnScreen(); }, 2s));
    pandrel::test::TempDir dir;
    const wxPoint on_screen = panel->GetScreenPosition() + wxPoint(20, 20);
    const wxPoint in_window = on_screen - frame->GetScreenPosition();
    auto colour_at = [](const std::filesystem::path& file, wxPoint at) -> std::string {
        wxImage image(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_PNG);
        if (!image.IsOk() || at.x >= image.GetWidth() || at.y >= image.GetHeight()) return "no picture";
        return wxColour(image.GetRed(at.x, at.y), image.GetGreen(at.x, at.y), image.GetBlue(at.x, at.y))
            .GetAsString(wxC2S_HTML_SYNTAX)
            .utf8_string();
    };
    // Red, blue, red: a capture that repeats the first or the previous one
    // shows the wrong colour in one of the rounds.
    for (const wxColour& colour : {*wxRED, *wxBLUE, *wxRED}) {
        const std::string expected = colour.GetAsString(wxC2S_HTML_SYNTAX).utf8_string();
        panel->SetBackgroundColour(colour);
        panel->Refresh();
        pandrel::test::pump_for(50ms);
        ASSERT_TRUE(pandrel::test::save_window_screenshot(frame, dir.path() / "window.png"));
        EXPECT_EQ(colour_at(dir.path() / "window.png", in_window), expected);
        ASSERT_TRUE(pandrel::test::save_screenshot(dir.path() / "screen.png"));
        EXPECT_EQ(colour_at(dir.path() / "screen.png", on_screen), expected);
    }
    frame->Destroy();
}
