// The core library's balloon: placement near the tray, its own time, clicks.

#include <algorithm>
#include <chrono>

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "service/windows/balloon.h"
#include "tests/gui/windows_test_frame.h"
#include "tests/support/gui_test_support.h"

using namespace std::chrono_literals;
using pandrel::test::CoreMainWindow;
using pandrel::test::PumpUntil;

namespace {

bool exists(const wxWindow* window) {
    return std::find(wxTopLevelWindows.begin(), wxTopLevelWindows.end(), window) != wxTopLevelWindows.end();
}

class CountingBalloon : public tenvik1::balloon {
public:
    using balloon::balloon;
    int* clicks = nullptr;

protected:
    void onClick(wxMouseEvent& event) override {
        ++*clicks;
        balloon::onClick(event);
    }
};

class BalloonTest : public ::testing::Test {
protected:
    void SetUp() override {
        main = new CoreMainWindow;
        entry = new wxTextCtrl(main, wxID_ANY);
        main->Show();
        entry->SetFocus();
        PumpUntil([&] { return main->IsShownOnScreen(); }, 2s);
    }
    CoreMainWindow* main = nullptr;
    wxTextCtrl* entry = nullptr;
};

}  // namespace

TEST_F(BalloonTest, ClosesItselfAfterItsTime) {
    auto* note = new tenvik1::balloon("Item #1 has been added", 150, main);
    const auto shown_at = std::chrono::steady_clock::now();
    ASSERT_TRUE(note->Show());
    EXPECT_TRUE(note->IsShown());
    ASSERT_TRUE(PumpUntil([&] { return !exists(note); }, 3s));
    EXPECT_GE(std::chrono::steady_clock::now() - shown_at, 140ms);
    EXPECT_TRUE(exists(main));
}

TEST_F(BalloonTest, SitsAtTheWorkAreaCornerAndStacksWithoutTakingTheFocus) {
    auto* first = new tenvik1::balloon("First", 10000, main);
    auto* second = new tenvik1::balloon("Second note,\nwith two lines", 10000, main);
    first->Show();
    second->Show();
    pandrel::test::pump_for(100ms);

    const wxRect area = wxDisplay(0u).GetClientArea();
    const wxRect a = first->GetScreenRect();
    const wxRect b = second->GetScreenRect();
    EXPECT_TRUE(area.Contains(a)) << a.x << "," << a.y << " " << a.width << "x" << a.height;
    EXPECT_TRUE(area.Contains(b));
    const int near = first->FromDIP(16);
    EXPECT_LE(area.GetRight() - a.GetRight(), near);
    EXPECT_LE(area.GetBottom() - a.GetBottom(), near);
    EXPECT_LE(area.GetRight() - b.GetRight(), near);
    EXPECT_FALSE(a.Intersects(b));
    EXPECT_LT(b.GetBottom(), a.GetTop());

    EXPECT_EQ(wxWindow::FindFocus(), entry);
    EXPECT_FALSE(first->IsActive());
}

TEST_F(BalloonTest, AClickAnywhereCallsOnClickWhichClosesIt) {
    // The middle lands on the text, the corner on the background.
    for (const bool on_text : {true, false}) {
        SCOPED_TRACE(on_text ? "on the text" : "on the background");
        int clicks = 0;
        auto* note = new CountingBalloon("Click me", 10000, main);
        note->clicks = &clicks;
        note->Show();
        pandrel::test::pump_for(50ms);
        const wxRect rect = note->GetScreenRect();
        const wxPoint point = on_text ? wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2)
                                      : wxPoint(rect.x + 3, rect.y + 3);
        wxUIActionSimulator mouse;
        mouse.MouseMove(point);
        pandrel::test::pump_for(20ms);
        mouse.MouseClick();
        EXPECT_TRUE(PumpUntil([&] { return !exists(note); }, 2s));
        EXPECT_EQ(clicks, 1);
    }
}

TEST_F(BalloonTest, KeepsItsItemAndGoesWithItsParent) {
    auto item = std::make_shared<tenvik1::ItemRecord>();
    auto* note = new tenvik1::balloon("About an item", 0, main, item);
    EXPECT_EQ(note->myitem, item);
    EXPECT_EQ(note->parent, main);
    EXPECT_EQ(note->timeout_ms(), tenvik1::BALLOON_TIMEOUT_DEFAULT_MS);
    note->Show();
    main->Destroy();
    EXPECT_TRUE(PumpUntil([] { return wxTopLevelWindows.empty(); }, 2s));
    EXPECT_EQ(item.use_count(), 1);
}
