// Logout against the sandbox: the session is forgotten whatever the service
// answered, the window keeps painting while the logout and the analytics hit
// wait, and the hit comes only once the window is offline and gives up soon.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <wx/statusbr.h>

#include "tests/gui/main_window_fixture.h"

using namespace std::chrono_literals;
using pandrel::sandbox::Fault;

namespace {

constexpr const char* SESSION_COOKIE = "pandrel_session";

class MainWindowLogout : public pandrel::test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (HasFatalFailure()) return;
        service->populate_demo(pandrel::test::USER);
        open();
        sign_in();
        service->clear_requests();
    }

    // What the window showed while the service had the hit and not yet its
    // reply; members, as the paint handler outlives the test's body.
    struct Seen {
        bool online = true;
        std::string status;
    };
    std::optional<Seen> during_hit;
    int paints = 0;

    std::optional<pandrel::sandbox::LoggedRequest> last_request_to(const char* key) const {
        std::optional<pandrel::sandbox::LoggedRequest> found;
        for (const auto& request : service->requests())
            if (request.path == path_of(key)) found = request;
        return found;
    }
};

TEST_F(MainWindowLogout, NextSignInCarriesNoSessionCookieEvenWhenTheLogoutFailed) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failed logout" : "logout");
        if (fails) service->inject_fault(Fault::http_500);
        window->go_offline();
        EXPECT_FALSE(window->Online);
        const auto logout = last_request_to("logout");
        ASSERT_TRUE(logout.has_value());
        EXPECT_TRUE(logout->cookies.contains(SESSION_COOKIE)) << "a session to end";
        // The hit after the logout does not need the session either.
        const auto hit = last_request_to("urchin");
        ASSERT_TRUE(hit.has_value());
        EXPECT_FALSE(hit->cookies.contains(SESSION_COOKIE));

        sign_in();
        const auto again = last_request_to("login");
        ASSERT_TRUE(again.has_value());
        EXPECT_FALSE(again->cookies.contains(SESSION_COOKIE));
    }
}

TEST_F(MainWindowLogout, WindowPaintsWhileTheLogoutWaitsAndAStalledHitGivesUpSoon) {
    wxStatusBar* bar = window->GetStatusBar();
    bar->Bind(wxEVT_PAINT, [this, bar](wxPaintEvent& event) {
        event.Skip();
        ++paints;
        if (!during_hit && last_request_to("urchin")) during_hit = Seen{window->Online, status_text()};
        bar->Refresh();  // asks for the next frame while a reply is awaited
    });
    service->inject_fault(Fault::delay, 1, 1500ms);  // the logout
    service->inject_fault(Fault::stall);             // the hit
    bar->Refresh();
    pandrel::test::pump_for(50ms);
    paints = 0;

    const auto started = std::chrono::steady_clock::now();
    window->go_offline();
    const auto took = std::chrono::steady_clock::now() - started;

    EXPECT_EQ(request_paths(), (std::vector<std::string>{path_of("logout"), path_of("urchin")}));
    EXPECT_GE(paints, 10) << "the window must not freeze";
    ASSERT_TRUE(during_hit.has_value()) << "the window painted while the hit was awaited";
    EXPECT_FALSE(during_hit->online);
    EXPECT_EQ(during_hit->status, "Disconnected");
    EXPECT_EQ(status_text(), "Disconnected");
    // The logout's 1.5 s and the hit's few seconds, far from the minute a
    // request may take.
    EXPECT_LT(took, 15s);
}

TEST_F(MainWindowLogout, AStalledServiceHoldsTheLogoutOnlyForItsOwnTimeout) {
    window->logout_timeout = 400ms;
    service->inject_fault(Fault::stall);  // the logout
    service->inject_fault(Fault::stall);  // the hit

    const auto started = std::chrono::steady_clock::now();
    window->go_offline();
    const auto took = std::chrono::steady_clock::now() - started;

    EXPECT_EQ(request_paths(), (std::vector<std::string>{path_of("logout"), path_of("urchin")}));
    EXPECT_FALSE(window->Online);
    EXPECT_EQ(status_text(), "Disconnected");
    // The logout's own wait and the hit's few seconds, not the minute of any
    // other request.
    EXPECT_LT(took, 10s);
}

}  // namespace
