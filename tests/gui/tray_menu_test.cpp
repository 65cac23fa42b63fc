// The tray icon's menu: its entries in order, the sign-in entry by state, and
// each entry reaching its command once the menu has closed.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/menu.h>

#include "service/core/platform.h"
#include "tests/gui/main_window_fixture.h"

using namespace std::chrono_literals;
using pandrel::test::MainWindowTest;
using pandrel::test::PumpUntil;

namespace {

// Each entry's label as shown, with "-" for a separator.
std::vector<std::string> labels(const wxMenu& menu) {
    std::vector<std::string> out;
    for (const wxMenuItem* item : menu.GetMenuItems())
        out.push_back(item->IsSeparator() ? "-" : to_utf8(item->GetItemLabel()));
    return out;
}

// Chooses the entry at `position` the way the toolkit does.
void choose(wxMenu& menu, size_t position) {
    menu.SendEvent(menu.FindItemByPosition(position)->GetId());
}

class TrayMenuTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        tenvik1::identity().system = "Windows";
    }
};

}  // namespace

TEST_F(TrayMenuTest, FourthEntrySignsInOrOutByState) {
    open();
    ASSERT_FALSE(window->Online);
    std::unique_ptr<wxMenu> menu = window->make_tray_menu();
    EXPECT_EQ(labels(*menu), (std::vector<std::string>{"Restore window", "About", "-", "Login", "-", "&Quit"}));

    // Login signs in without a word: any message box would fail the test.
    service->clear_requests();
    choose(*menu, 3);
    menu.reset();  // destroyed after use, before the command runs
    ASSERT_TRUE(PumpUntil([&] { return window->Online; }, 5s)) << status_text();
    EXPECT_EQ(request_paths().front(), path_of("login"));

    menu = window->make_tray_menu();
    EXPECT_EQ(labels(*menu), (std::vector<std::string>{"Restore window", "About", "-", "Logout", "-", "&Quit"}));
    service->clear_requests();
    choose(*menu, 3);
    menu.reset();
    ASSERT_TRUE(PumpUntil([&] { return !window->Online; }, 5s));
    const std::vector<std::string> paths = request_paths();
    EXPECT_NE(std::find(paths.begin(), paths.end(), path_of("logout")), paths.end());
}

TEST_F(TrayMenuTest, RestoreBringsTheWindowBackAndQuitEndsTheProgram) {
    open({{"systray", "1"}, {"askok", "1"}});
    window->onMinimize();  // what minimising does; Xvfb has no window manager to report it
    ASSERT_TRUE(window->systray);
    ASSERT_FALSE(window->IsShown());
    pandrel::test::pump_for(100ms);  // the hide's own window events come in before the restore

    std::unique_ptr<wxMenu> menu = window->make_tray_menu();
    choose(*menu, 0);
    menu.reset();
    ASSERT_TRUE(PumpUntil([&] { return window->IsShown() && !window->systray; }, 2s));

    menu = window->make_tray_menu();
    choose(*menu, 5);
    menu.reset();
    EXPECT_TRUE(PumpUntil([] { return wxTopLevelWindows.empty(); }, 2s));
}
