// Window requests against the sandbox service: the windows keep painting while
// a reply is awaited and nothing else runs; failures are reported in the
// status line for window requests only; the analytics hit.

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "sandbox/sandbox_service.h"
#include "service/core/links.h"
#include "service/core/webclient2.h"
#include "tests/gui/windows_test_frame.h"
#include "tests/support/gui_test_support.h"

using namespace std::chrono_literals;
using pandrel::sandbox::Fault;
using pandrel::sandbox::SandboxService;
using pandrel::test::CoreMainWindow;
using pandrel::test::PumpUntil;

namespace {

class RequestsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(sandbox.start(), 0);
        previous_base = tenvik1::service_base();
        tenvik1::set_service_base(sandbox.base_url());
        main = new CoreMainWindow;
        main->wc = webclient2::makewc(main->settings);
        main->Show();
        PumpUntil([&] { return main->IsShownOnScreen(); }, 2s);
        sandbox.clear_requests();
    }
    void TearDown() override {
        sandbox.stop();
        tenvik1::set_service_base(previous_base);
    }

    SandboxService sandbox;
    CoreMainWindow* main = nullptr;
    std::string previous_base;
};

}  // namespace

TEST_F(RequestsTest, WindowsKeepPaintingWhileNoTimerIdleOrCommandRuns) {
    std::atomic<bool> waiting{false};
    int paints_while_waiting = 0, busy_paints = 0;
    auto* panel = new wxPanel(main);
    main->SendSizeEvent();
    panel->Bind(wxEVT_PAINT, [&](wxPaintEvent&) {
        wxPaintDC dc(panel);
        if (!waiting) return;
        ++paints_while_waiting;
        if (wxIsBusy()) ++busy_paints;
        panel->Refresh();  // keeps asking for the next frame while the reply is awaited
    });

    int ticks = 0, ticks_while_waiting = 0;
    wxTimer repeating;
    repeating.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        ++ticks;
        if (waiting) ++ticks_while_waiting;
    });
    bool one_shot_fired = false, one_shot_while_waiting = false;
    wxTimer one_shot;
    one_shot.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        one_shot_fired = true;
        one_shot_while_waiting = waiting;
    });
    int commands = 0, commands_while_waiting = 0;
    main->Bind(wxEVT_MENU, [&](wxCommandEvent&) {
        ++commands;
        if (waiting) ++commands_while_waiting;
    }, wxID_REFRESH);

    pandrel::test::pump_for(50ms);
    sandbox.inject_fault(Fault::delay, 1, 2000ms);
    repeating.Start(100);
    one_shot.StartOnce(300);
    main->resized = true;
    main->makeresize_calls = 0;
    // A command arriving from outside while the reply is awaited.
    std::thread sender([&] {
        std::this_thread::sleep_for(400ms);
        wxQueueEvent(main, new wxCommandEvent(wxEVT_MENU, wxID_REFRESH));
    });

    panel->Refresh();
    waiting = true;
    const auto sent = std::chrono::steady_clock::now();
    const std::string reply = main->getpage(tenvik1::links("test"));
    const auto took = std::chrono::steady_clock::now() - sent;
    waiting = false;
    sender.join();
    const int layout_passes_while_waiting = main->makeresize_calls;

    EXPECT_FALSE(reply.empty()) << main->wc->err();
    EXPECT_GE(took, 1900ms);
    EXPECT_GE(paints_while_waiting, 2) << "the window must not freeze";
    EXPECT_EQ(busy_paints, paints_while_waiting) << "a busy cursor while waiting";
    EXPECT_EQ(ticks_while_waiting, 0);
    EXPECT_FALSE(one_shot_while_waiting);
    EXPECT_EQ(commands_while_waiting, 0);
    EXPECT_EQ(layout_passes_while_waiting, 0);
    EXPECT_FALSE(wxIsBusy());

    // Everything held back runs afterwards; nothing is lost.
    EXPECT_TRUE(PumpUntil([&] { return commands == 1 && one_shot_fired && ticks > 0; }, 2s));
    EXPECT_TRUE(PumpUntil([&] { return main->makeresize_calls == 1; }, 2s));
    // Its paint handler reads this test's locals.
    panel->Destroy();
}

TEST_F(RequestsTest, OnlyWindowRequestsReportFailures) {
    struct Case {
        const char* name;
        Fault fault;
    };
    for (const Case& c : {Case{"HTTP 500", Fault::http_500}, Case{"empty body", Fault::empty_body}}) {
        SCOPED_TRACE(c.name);
        main->SetStatusText("");
        sandbox.inject_fault(c.fault);
        EXPECT_EQ(main->wc->getpage(tenvik1::links("test")), "");
        EXPECT_EQ(main->status_text(), "") << "a direct request reports nothing";

        sandbox.inject_fault(c.fault);
        EXPECT_EQ(main->getpage(tenvik1::links("test")), "");
        ASSERT_FALSE(main->wc->err().empty());
        EXPECT_EQ(main->status_text(), "Request failed: " + main->wc->err());
    }

    // A dialog has no status bar: its failures show in the main window's.
    struct DialogWithCore : wxDialog, tenvik1::generic {
        explicit DialogWithCore(wxWindow* parent) : wxDialog(parent, wxID_ANY, "Dialog") { _myinit(this); }
    };
    sandbox.stop();
    auto* dialog = new DialogWithCore(main);
    dialog->wc = main->wc;
    main->SetStatusText("");
    EXPECT_EQ(dialog->postpage(tenvik1::links("profile"), tenvik1::linksdata("profile")), "");
    EXPECT_EQ(main->status_text().rfind("Request failed: Could not connect", 0), 0u) << main->status_text();
}

TEST_F(RequestsTest, AnalyticsHitGoesOnlyToTheServiceAndCarriesNoSecret) {
    SandboxService elsewhere;
    ASSERT_GT(elsewhere.start(), 0);
    main->settings.set("password", "protected-form-of-secret");
    main->settings.set("proxy_pass", "proxy-secret");

    main->urchin(elsewhere.base_url() + "/client/logout?pass=s3cret&user=sniper#top");
    main->urchin(tenvik1::links("checkupdate"));

    EXPECT_TRUE(elsewhere.requests().empty());
    EXPECT_EQ(sandbox.urchin_hits(), 2);
    const auto requests = sandbox.requests();
    ASSERT_EQ(requests.size(), 2u);
    const std::string checkupdate_path = tenvik1::links("checkupdate").substr(sandbox.base_url().size());
    const std::string pages[] = {"/client/logout", checkupdate_path};
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const auto& hit = requests[i];
        EXPECT_EQ(sandbox.base_url() + hit.path, tenvik1::links("urchin"));
        EXPECT_EQ(hit.value("utmp"), pages[i]);
        EXPECT_EQ(hit.value("utmcc"), main->settings.get("utmcc"));
        EXPECT_FALSE(main->settings.get("utmcc").empty());
        for (const auto& [name, value] : hit.fields) {
            for (const char* secret : {"s3cret", "sniper", "protected-form-of-secret", "proxy-secret"}) {
                EXPECT_EQ(value.find(secret), std::string::npos) << name << "=" << value;
            }
        }
    }

    // A lost hit says nothing.
    main->SetStatusText("");
    sandbox.inject_fault(Fault::http_500);
    main->urchin(tenvik1::links("logout"));
    EXPECT_EQ(main->status_text(), "");
}
