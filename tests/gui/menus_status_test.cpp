// Status texts of commands chosen from the menu bar by real clicks: the
// toolkit's menu help must neither wipe a command's text when the menu
// closes nor bring back an older one; help texts still show while an entry
// is highlighted.

#include <chrono>
#include <string>
#include <vector>

#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include "tests/gui/main_window_fixture.h"
#include "tests/support/menu_clicks.h"

using namespace std::chrono_literals;
using pandrel::sandbox::Fault;
using pandrel::test::ExpectText;
using pandrel::test::PumpUntil;

namespace {

constexpr const char* REFRESHED = "Data refreshed from server";

class MenusStatus : public pandrel::test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (HasFatalFailure()) return;
        service->populate_demo(pandrel::test::USER);
        open();
        sign_in();
        window->Raise();
        pump_for_menus();
    }

    // Clicks the entry and lets the command and the menu's closing run, then
    // moves the pointer on over the toolbar to the grid, as a user does.
    void choose(int id) {
        ASSERT_TRUE(pandrel::test::click_menu_entry(*window->frame_1_menubar, id)) << id;
        pump_for_menus();
        wxUIActionSimulator input;
        const wxRect tools = window->frame_1_toolbar->GetScreenRect();
        for (int x = tools.x + 5; x < tools.x + tools.width / 2; x += 40) {
            input.MouseMove(x, tools.y + tools.height / 2);
            pandrel::test::pump_for(20ms);
        }
        input.MouseMove(window->grid_1->GetScreenRect().GetPosition() + window->grid_1->GetSize() / 2);
        pump_for_menus();
    }
    static void pump_for_menus() { pandrel::test::pump_for(300ms); }

    // Refresh from Server with the next `faults`, which must fail.
    void failing_refresh(const std::vector<Fault>& faults) {
        for (const Fault fault : faults) service->inject_fault(fault);
        choose(pandrel::ID_REFRESH_SERVER);
    }
};

TEST_F(MenusStatus, LogoutLeavesDisconnected) {
    choose(pandrel::ID_OFFLINE);
    EXPECT_FALSE(window->Online);
    EXPECT_EQ(status_text(), "Disconnected");
}

TEST_F(MenusStatus, FailedRefreshKeepsItsFailureAndALaterSuccessReplacesIt) {
    struct Case {
        const char* name;
        std::vector<Fault> faults;  // the groups request, then the items request
    };
    for (const Case& c : {Case{"groups", {Fault::http_500}}, Case{"items", {Fault::delay, Fault::http_500}}}) {
        SCOPED_TRACE(c.name);
        failing_refresh(c.faults);  // a box here fails the test
        EXPECT_EQ(status_text().rfind("Request failed: ", 0), 0u) << status_text();

        wxTEST_DIALOG(choose(pandrel::ID_REFRESH_SERVER), ExpectText(REFRESHED));
        EXPECT_EQ(status_text(), REFRESHED);
    }
}

TEST_F(MenusStatus, HelpTextShowsWhileHighlightedAndTheCommandTextComesBack) {
    window->SetStatusText("");
    window->status("Signed in");
    wxMenu* help = nullptr;
    const wxMenuItem* entry = window->frame_1_menubar->FindItem(pandrel::ID_CHECKUPDATE, &help);
    ASSERT_NE(entry, nullptr);

    wxUIActionSimulator input;
    const wxRect title = pandrel::test::menu_title_rect(*help);
    ASSERT_FALSE(title.IsEmpty());
    input.MouseMove(title.GetPosition() + title.GetSize() / 2);
    pandrel::test::pump_for(50ms);
    input.MouseClick();
    wxRect at;
    ASSERT_TRUE(PumpUntil([&] { return !(at = pandrel::test::menu_entry_rect(*entry)).IsEmpty(); }, 3s));
    pandrel::test::pump_for(50ms);
    input.MouseMove(at.GetPosition() + at.GetSize() / 2);
    EXPECT_TRUE(PumpUntil([&] { return status_text() == "Check for Latest Update"; }, 2s)) << status_text();

    pandrel::test::close_open_menus();
    EXPECT_TRUE(PumpUntil([&] { return status_text() == "Signed in"; }, 2s)) << status_text();
}

}  // namespace
