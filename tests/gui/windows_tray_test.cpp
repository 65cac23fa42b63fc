// The core part of the main window: the tray icon, restoring from the tray,
// the minimise hook and the size/idle layout pass.

#include <chrono>
#include <string>

#include <gtest/gtest.h>
#include <wx/bmpbndl.h>

#include "service/core/platform.h"
#include "tests/gui/windows_test_frame.h"
#include "tests/support/gui_test_support.h"

using namespace std::chrono_literals;
using pandrel::test::CoreMainWindow;
using pandrel::test::PumpUntil;

namespace {

class TrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        main = new CoreMainWindow;
        main->Show();
        PumpUntil([&] { return main->IsShownOnScreen(); }, 2s);
    }
    void send(wxEventType type) {
        wxTaskBarIconEvent event(type, main->tbicon);
        main->tbicon->SafelyProcessEvent(event);
    }
    CoreMainWindow* main = nullptr;
};

}  // namespace

TEST_F(TrayTest, IconIsMadeOnlyOnWindows) {
    struct Case {
        const char* system;
        bool icon;
    };
    for (const Case& c : {Case{"Windows", true}, Case{"Linux", false}, Case{"Macintosh", false}}) {
        SCOPED_TRACE(c.system);
        tenvik1::identity().system = c.system;
        main->makesystray();
        EXPECT_EQ(main->tbicon != nullptr, c.icon);
        if (main->tbicon) {
            EXPECT_FALSE(main->tbicon->IsIconInstalled()) << "shown only once in the tray";
        }
        main->destroy_systray();
        EXPECT_EQ(main->tbicon, nullptr);
    }
}

TEST_F(TrayTest, MenuRequestAndActivationReachTheWindow) {
    tenvik1::identity().system = "Windows";
    main->makeicon();
    ASSERT_TRUE(main->icon.IsOk());
    EXPECT_FALSE(main->GetIcons().IsEmpty());
    main->makesystray();
    ASSERT_NE(main->tbicon, nullptr);

    send(wxEVT_TASKBAR_CLICK);
    EXPECT_EQ(main->menu_calls, 1);

    // What the client's onMinimize does: hide, icon in the tray, flag set.
    main->Hide();
    main->tbicon->SetIcon(wxBitmapBundle(main->icon), "Core main window");
    main->systray = true;
    send(wxEVT_TASKBAR_LEFT_DCLICK);
    EXPECT_TRUE(main->IsShown());
    EXPECT_FALSE(main->IsIconized());
    EXPECT_FALSE(main->systray);
    EXPECT_FALSE(main->tbicon->IsIconInstalled());
    EXPECT_EQ(main->menu_calls, 1);
}

TEST_F(TrayTest, MinimisingCallsOnMinimize) {
    wxIconizeEvent restored(main->GetId(), false);
    main->ProcessWindowEvent(restored);
    EXPECT_EQ(main->minimize_calls, 0);
    wxIconizeEvent minimised(main->GetId(), true);
    main->ProcessWindowEvent(minimised);
    EXPECT_EQ(main->minimize_calls, 1);
}

TEST_F(TrayTest, LayoutPassRunsOnceAfterASizeChange) {
    pandrel::test::pump_for(50ms);
    main->makeresize_calls = 0;
    main->SetSize(wxSize(640, 420));
    EXPECT_TRUE(PumpUntil([&] { return main->makeresize_calls > 0; }, 2s));
    pandrel::test::pump_for(100ms);
    EXPECT_EQ(main->makeresize_calls, 1) << "one pass per change, and no pass feeding the next";
    EXPECT_FALSE(main->resized);

    main->resized = true;
    EXPECT_TRUE(PumpUntil([&] { return main->makeresize_calls == 2; }, 2s));
    EXPECT_FALSE(main->resized);
}

TEST_F(TrayTest, NoLayoutPassWhileTheWindowIsDestroyed) {
    pandrel::test::pump_for(50ms);
    main->makeresize_calls = 0;
    main->resized = false;
    main->Destroy();
    wxSizeEvent size(wxSize(700, 500), main->GetId());
    main->ProcessWindowEvent(size);
    EXPECT_FALSE(main->resized);
    main->resized = true;
    wxIdleEvent idle;
    main->ProcessWindowEvent(idle);
    EXPECT_EQ(main->makeresize_calls, 0);
}
