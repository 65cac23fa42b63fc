// The harness itself: dialogs, asserts and event pumping behave as the GUI
// tests rely on.

#include <gtest/gtest-spi.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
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
