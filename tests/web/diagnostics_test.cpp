// The connection test against the sandbox over loopback HTTP: the report's
// lines, where it stops and which requests it sends.

#include "settings/diagnostics.h"

#include <string>
#include <vector>

#include "peer_server.h"
#include "web_support.h"

namespace {

using namespace webtest;

class Diagnostics : public SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        settings.set("username", USER);
        settings.set("password", tenvik1::mycrypt(PASSWORD));
    }

    // The report of one run through `client`.
    std::string run(webclient2::WebClient& client) {
        pandrel::DiagnosticsInput input;
        input.version = "1.2.2";
        input.subversion = "602";
        input.system = "Linux";
        input.platform = "Linux-6.1.0-test-#1 SMP";
        input.settings = &settings;
        pandrel::DiagnosticsPeer peer;
        peer.send = [&](const pandrel::ServiceRequest& request) { return pandrel::send(client, request); };
        peer.err = [&] { return client.err(); };
        std::string report;
        pandrel::run_diagnostics(input, peer, [&](const std::string& piece) { report += piece; });
        return report;
    }
    std::string run() { return run(*wc); }

    std::vector<std::string> paths() const {
        std::vector<std::string> out;
        for (const auto& request : sandbox->requests()) out.push_back(request.method + " " + request.path);
        return out;
    }

    static constexpr const char* HEAD =
        "Version: 1.2.2 Build 602\n"
        "System: Linux\n"
        "Platform: Linux-6.1.0-test-#1 SMP\n"
        "Username: alice\n"
        "Initializing.. passed\n";

    tenvik1::SettingsTable settings = tenvik1::make_default_settings();
};

TEST_F(Diagnostics, FullRunHasEightLinesAndSignsInWithTheStoredAccount) {
    const tenvik1::SettingsTable before = settings;
    EXPECT_EQ(run(), std::string(HEAD) +
                         "Connecting... passed\n"
                         "Checking IP... 127.0.0.1\n"
                         "Login... passed\n");
    EXPECT_EQ(paths(), (std::vector<std::string>{"GET /client/test", "POST /client/login"}));
    const auto login = sandbox->requests().back();
    EXPECT_EQ(login.value("login").value_or("?"), USER);
    EXPECT_EQ(login.value("pass").value_or("?"), PASSWORD);
    EXPECT_EQ(login.value("m").value_or("?"), "m");
    EXPECT_EQ(login.value("ref").value_or("?"), "tenvik-client-Linux-1.2.2");
    EXPECT_TRUE(sandbox->requests().front().fields.empty()) << "the test request carries no fields";
    EXPECT_EQ(settings, before) << "the test changes no setting";
}

TEST_F(Diagnostics, EmailGoesWithTheSignInOnlyWhenItHasAnAt) {
    const std::pair<const char*, bool> cases[] = {{"me@example.org", true}, {"me.example.org", false}, {"", false}};
    for (const auto& [email, sent] : cases) {
        SCOPED_TRACE(email);
        sandbox->clear_requests();
        settings.set("email", email);
        EXPECT_TRUE(run().ends_with("Login... passed\n"));
        const auto login = sandbox->requests().back();
        ASSERT_EQ(login.path, "/client/login");
        EXPECT_EQ(login.has("email"), sent);
        if (sent) {
            EXPECT_EQ(login.value("email").value_or("?"), email);
        }
    }
}

TEST_F(Diagnostics, UnreachableServiceStopsAfterSixLinesWithTheClientsReason) {
    const int port = unused_port();
    tenvik1::set_service_base("http://127.0.0.1:" + std::to_string(port));
    EXPECT_EQ(run(), std::string(HEAD) + "Connecting... FAILED Could not connect to 127.0.0.1 port " +
                         std::to_string(port) + ": Connection refused\n");
}

TEST_F(Diagnostics, NoStoredPasswordSendsNoSignIn) {
    settings.set("password", "");
    EXPECT_EQ(run(), std::string(HEAD) +
                         "Connecting... passed\n"
                         "Checking IP... 127.0.0.1\n"
                         "Login... no password\n");
    EXPECT_EQ(paths(), (std::vector<std::string>{"GET /client/test"}));
}

TEST_F(Diagnostics, RefusedSignInFails) {
    settings.set("password", tenvik1::mycrypt("wrong"));
    EXPECT_TRUE(run().ends_with("Checking IP... 127.0.0.1\nLogin... FAILED\n"));
}

// A service whose test reply lacks the address, or the whole session element.
TEST_F(Diagnostics, TestReplyWithoutAnAddressStopsBeforeTheSignIn) {
    for (const char* reply : {"<tenvik><session time=\"1\"/></tenvik>", "<tenvik><ok/></tenvik>"}) {
        SCOPED_TRACE(reply);
        PeerServer peer;
        peer.server().Get("/client/test", [&](const httplib::Request& req, httplib::Response& res) {
            peer.record(req);
            res.set_content(reply, "text/xml");
        });
        peer.server().Post("/client/login", [&](const httplib::Request& req, httplib::Response& res) {
            peer.record(req);
            res.set_content("<tenvik><session id=\"1\"/></tenvik>", "text/xml");
        });
        peer.start();
        tenvik1::set_service_base(peer.base_url());
        webclient2::WebClient client(fast_options());
        EXPECT_EQ(run(client), std::string(HEAD) + "Connecting... passed\nChecking IP... FAILED\n");
        EXPECT_EQ(peer.seen().size(), 1u) << "no sign-in is sent";
    }
}

}  // namespace
