// The web client against the sandbox and against peers that misbehave.

#include <chrono>
#include <cstdlib>
#include <strings.h>
#include <thread>
#include <vector>

#include "service/core/translate.h"
#include "web_support.h"

namespace {

using namespace webtest;
using pandrel::sandbox::Fault;
using std::chrono::milliseconds;

class WebClientTest : public SandboxTest {};

// A loopback socket that listens (the kernel completes the handshake) but
// never reads or answers; port 0 when it could not be set up.
struct SilentPeer {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;
    SilentPeer() {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(fd, 4) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            port = ntohs(addr.sin_port);
    }
    ~SilentPeer() { ::close(fd); }
    SilentPeer(const SilentPeer&) = delete;
    SilentPeer& operator=(const SilentPeer&) = delete;
};

TEST_F(WebClientTest, SignInSetsASessionCookieKeptForThisClientOnly) {
    std::string reply = sign_in();
    ASSERT_FALSE(reply.empty()) << wc->err();
    EXPECT_FALSE(element(reply, "session")["id"].empty());
    EXPECT_EQ(wc->err(), "");

    EXPECT_FALSE(pandrel::send(*wc, pandrel::bidding_request()).empty()) << wc->err();
    EXPECT_FALSE(pandrel::send(*wc, pandrel::groups_request()).empty()) << wc->err();
    auto log = sandbox->requests();
    ASSERT_EQ(log.size(), 3u);
    const auto& cookie = log[1].cookies;
    ASSERT_EQ(cookie.count("pandrel_session"), 1u);
    EXPECT_EQ(log[2].cookies, cookie);

    webclient2::WebClient fresh(fast_options());
    EXPECT_EQ(pandrel::send(fresh, pandrel::bidding_request()), "");
    EXPECT_EQ(fresh.err(), "HTTP 401: Not signed in");
    EXPECT_TRUE(last_request().cookies.empty());
}

TEST_F(WebClientTest, ForgettingTheSessionDropsItsCookie) {
    webclient2::WebClient unused(fast_options());
    unused.forget_session();  // no handle yet: nothing to drop

    ASSERT_FALSE(sign_in().empty()) << wc->err();
    ASSERT_FALSE(pandrel::send(*wc, pandrel::bidding_request()).empty()) << wc->err();
    ASSERT_EQ(last_request().cookies.count("pandrel_session"), 1u);

    wc->forget_session();
    EXPECT_EQ(pandrel::send(*wc, pandrel::bidding_request()), "");
    EXPECT_EQ(wc->err(), "HTTP 401: Not signed in");
    EXPECT_TRUE(last_request().cookies.empty());

    // A new sign-in gets a cookie of its own.
    ASSERT_FALSE(sign_in().empty()) << wc->err();
    EXPECT_FALSE(pandrel::send(*wc, pandrel::bidding_request()).empty()) << wc->err();
}

TEST_F(WebClientTest, WrongPasswordGivesTheServiceReason) {
    auto login = pandrel::login_request(USER, tenvik1::mycrypt("wrong"), "", "Linux", "1.2.2");
    ASSERT_TRUE(login);
    EXPECT_EQ(pandrel::send(*wc, *login), "");
    EXPECT_EQ(wc->err(), "HTTP 403: Wrong user name or password");
    EXPECT_EQ(wc->status(), 403);
    EXPECT_EQ(wc->err().find("wrong"), std::string::npos);
}

TEST_F(WebClientTest, EveryRequestCarriesTheUserAgent) {
    const std::string saved = webclient2::myua;
    webclient2::myua = "Pandrel/1.2.2 (Linux; Linux-6.1-#1; de-DE)";
    webclient2::WebClient client(fast_options());
    webclient2::myua = saved;
    pandrel::send(client, pandrel::test_request());
    sign_in(client);
    for (const auto& r : sandbox->requests()) EXPECT_EQ(r.user_agent, "Pandrel/1.2.2 (Linux; Linux-6.1-#1; de-DE)");
}

TEST_F(WebClientTest, KeepaliveOffClosesEachConnection) {
    auto header = [](const pandrel::sandbox::LoggedRequest& r, const std::string& name) {
        for (const auto& [n, v] : r.headers)
            if (strcasecmp(n.c_str(), name.c_str()) == 0) return v;
        return std::string();
    };
    auto options = fast_options();
    options.keepalive = false;
    webclient2::WebClient closing(options);
    ASSERT_FALSE(pandrel::send(closing, pandrel::test_request()).empty()) << closing.err();
    EXPECT_EQ(header(last_request(), "Connection"), "close");
    ASSERT_FALSE(pandrel::send(*wc, pandrel::test_request()).empty()) << wc->err();
    EXPECT_NE(header(last_request(), "Connection"), "close");
}

struct FaultCase {
    const char* name;
    Fault fault;
    const char* err;
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class Faults : public SandboxTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(Faults, GiveAnEmptyReplyAndAClearErrorThenRecover) {
    const auto& c = GetParam();
    auto options = fast_options();
    options.total_timeout = milliseconds(700);
    webclient2::WebClient client(options);
    // On a kept-alive connection, as most requests are.
    ASSERT_FALSE(pandrel::send(client, pandrel::test_request()).empty()) << client.err();
    sandbox->inject_fault(c.fault);
    EXPECT_EQ(pandrel::send(client, pandrel::test_request()), "");
    EXPECT_EQ(client.err(), c.err);
    EXPECT_FALSE(pandrel::send(client, pandrel::test_request()).empty()) << client.err();
    EXPECT_EQ(client.err(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Sandbox, Faults,
    ::testing::Values(FaultCase{"http_500", Fault::http_500, "HTTP 500 Internal Server Error"},
                      FaultCase{"closed", Fault::close_connection,
                                "The connection was closed before the whole reply arrived"},
                      FaultCase{"stall", Fault::stall, "Timed out after 0.7 seconds"},
                      FaultCase{"malformed", Fault::malformed_xml,
                                "The service sent a reply that is not a valid XML document"},
                      FaultCase{"empty", Fault::empty_body, "The service sent an empty reply"}),
    [](const auto& info) { return std::string(info.param.name); });

// libcurl sends a request again by itself when a reused connection ends
// before any byte of the reply; the service has then already carried out the
// first one. Each command must reach the service once, GET ones too
// (`groupmove` changes state).
TEST_F(WebClientTest, AConnectionClosedWithoutAReplyFailsAndIsNotSentAgain) {
    struct Case {
        const char* name;
        bool post;
        bool reused;
    };
    for (const Case c : {Case{"GET on a new connection", false, false}, Case{"GET on a reused connection", false, true},
                         Case{"POST on a new connection", true, false},
                         Case{"POST on a reused connection", true, true}}) {
        SCOPED_TRACE(c.name);
        webclient2::WebClient client(fast_options());
        if (c.reused) {
            ASSERT_FALSE(client.getpage(tenvik1::links("ping")).empty()) << client.err();
        }
        sandbox->clear_requests();
        sandbox->inject_fault(Fault::close_before_reply);
        const std::string address = sandbox->base_url() + "/client/groups";
        const tenvik1::RequestFields fields{{"movegroup", std::string("3")}, {"id", std::string("41")}};
        EXPECT_EQ(c.post ? client.postpage(address, fields) : client.getpage(address, fields), "");
        EXPECT_EQ(client.err(), "The service closed the connection without a reply");
        EXPECT_EQ(client.status(), 0);
        auto log = sandbox->requests();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].method, c.post ? "POST" : "GET");
        EXPECT_EQ(log[0].value("movegroup"), "3");

        // The client goes on, on a new connection.
        EXPECT_FALSE(client.getpage(tenvik1::links("ping")).empty()) << client.err();
        EXPECT_EQ(sandbox->requests().size(), 2u);
    }
}

// The service closes a kept connection after a few requests (saying so), and
// a pause keeps or drops it; neither may cost a request.
TEST_F(WebClientTest, RequestsInARowAllArriveOnce) {
    for (bool keepalive : {true, false}) {
        SCOPED_TRACE(keepalive ? "kept alive" : "a connection each");
        auto options = fast_options();
        options.keepalive = keepalive;
        webclient2::WebClient client(options);
        sandbox->clear_requests();
        for (int i = 0; i < 30; ++i) {
            ASSERT_FALSE(client.getpage(tenvik1::links("ping")).empty()) << i << ": " << client.err();
            if (keepalive && i == 10) std::this_thread::sleep_for(milliseconds(1100));
        }
        EXPECT_EQ(sandbox->requests().size(), 30u);
    }
}

TEST_F(WebClientTest, DelayedReplyArrivesWhileTheProgressHookRuns) {
    std::atomic<int> calls{0};
    wc->set_progress_hook([&] { ++calls; });
    sandbox->inject_fault(Fault::delay, 1, milliseconds(300));
    EXPECT_FALSE(pandrel::send(*wc, pandrel::test_request()).empty()) << wc->err();
    EXPECT_GT(calls.load(), 1);
}

TEST_F(WebClientTest, ARequestTimeoutHoldsForThatRequestOnly) {
    sandbox->inject_fault(Fault::stall);
    EXPECT_EQ(wc->getpage(tenvik1::links("test"), {}, milliseconds(300)), "");
    EXPECT_EQ(wc->err(), "Timed out after 0.3 seconds");
    // The next request waits as long as the options say.
    sandbox->inject_fault(Fault::delay, 1, milliseconds(600));
    EXPECT_FALSE(wc->getpage(tenvik1::links("test")).empty()) << wc->err();
}

TEST(WebClientPeers, ARequestTimeoutCapsTheConnectTimeout) {
    // A listen queue of one that is already full: the next handshake is
    // never completed, so the connection attempt itself has to time out.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(fd, 0), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    const int port = ntohs(addr.sin_port);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        int f = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(f, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        fillers.push_back(f);
    }
    std::this_thread::sleep_for(milliseconds(50));

    auto options = fast_options();
    options.connect_timeout = milliseconds(10000);
    options.total_timeout = milliseconds(20000);
    webclient2::WebClient client(options);
    EXPECT_EQ(client.getpage("http://127.0.0.1:" + std::to_string(port) + "/client/test", {}, milliseconds(300)), "");
    EXPECT_EQ(client.err(), "Could not connect to 127.0.0.1 port " + std::to_string(port) + ": Timed out after 0.3 seconds");
    for (int f : fillers) ::close(f);
    ::close(fd);
}

TEST(WebClientPeers, ConnectionRefusedNamesHostAndPort) {
    const int port = unused_port();
    webclient2::WebClient client(fast_options());
    EXPECT_EQ(client.getpage("http://127.0.0.1:" + std::to_string(port) + "/client/test"), "");
    EXPECT_EQ(client.err(), "Could not connect to 127.0.0.1 port " + std::to_string(port) + ": Connection refused");
    EXPECT_EQ(client.status(), 0);
}

TEST(WebClientPeers, FailureTextsComeFromTheCatalogueWithTheirValuesInPlace) {
    tenvik1::set_translator([](const char* s) -> std::string {
        const std::string source = s;
        if (source == "Could not connect to %s: %s") return "Keine Verbindung (%s): %s";
        if (source == "%s port %s") return "%s, Port %s";
        if (source == "Timed out after %s") return "Zeit nach %s abgelaufen";
        return source;
    });
    tenvik1::set_plural_translator([](const char*, const char*, std::uint64_t n) {
        return std::string(n == 1 ? "%s Sekunde" : "%s Sekunden");
    });
    const int port = unused_port();
    webclient2::WebClient refused(fast_options());
    refused.getpage("http://127.0.0.1:" + std::to_string(port) + "/client/test");
    const std::string refused_text = refused.err();

    const SilentPeer peer;
    ASSERT_GT(peer.port, 0);
    auto options = fast_options();
    options.total_timeout = milliseconds(1000);
    webclient2::WebClient silent(options);
    silent.getpage("http://127.0.0.1:" + std::to_string(peer.port) + "/client/test");
    const std::string silent_text = silent.err();
    tenvik1::set_translator(nullptr);
    tenvik1::set_plural_translator(nullptr);

    EXPECT_EQ(refused_text, "Keine Verbindung (127.0.0.1, Port " + std::to_string(port) + "): Connection refused");
    EXPECT_EQ(silent_text, "Zeit nach 1 Sekunde abgelaufen");
}

TEST(WebClientPeers, SilentServerTimesOut) {
    const SilentPeer peer;
    ASSERT_GT(peer.port, 0);
    auto options = fast_options();
    options.total_timeout = milliseconds(400);
    webclient2::WebClient client(options);
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(client.postpage("http://127.0.0.1:" + std::to_string(peer.port) + "/client/login",
                              {{"login", std::string("a")}}),
              "");
    EXPECT_EQ(client.err(), "Timed out after 0.4 seconds");
    // Bounded by the timeout, not by the peer.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

TEST(WebClientPeers, ProxySettingsHoldWhateverTheEnvironmentSays) {
    pandrel::sandbox::SandboxService sandbox;
    sandbox.start(0);
    const std::string dead_proxy = "127.0.0.1:" + std::to_string(unused_port());
    ::setenv("http_proxy", ("http://" + dead_proxy).c_str(), 1);
    ::setenv("NO_PROXY", "*", 1);
    ::setenv("no_proxy", "*", 1);
    {
        // Proxy off: the environment's proxy is not used.
        webclient2::WebClient direct(fast_options());
        EXPECT_FALSE(direct.getpage(sandbox.base_url() + "/client/ping").empty()) << direct.err();

        // Proxy on: NO_PROXY does not let the request bypass it.
        auto options = fast_options();
        options.proxy = true;
        options.proxy_host = "127.0.0.1";
        options.proxy_port = dead_proxy.substr(dead_proxy.find(':') + 1);
        webclient2::WebClient proxied(options);
        EXPECT_EQ(proxied.getpage(sandbox.base_url() + "/client/ping"), "");
        EXPECT_EQ(proxied.err(), "Could not connect to the proxy 127.0.0.1 port " + options.proxy_port +
                                     ": Connection refused");

        options.proxy_host = "";
        webclient2::WebClient no_host(options);
        EXPECT_EQ(no_host.getpage(sandbox.base_url() + "/client/ping"), "");
        EXPECT_EQ(no_host.err(), "The proxy is switched on but no proxy host is set");
    }
    ::unsetenv("http_proxy");
    ::unsetenv("NO_PROXY");
    ::unsetenv("no_proxy");
}

TEST(WebClientSettings, OptionsFollowTheSettingsTable) {
    auto settings = tenvik1::make_default_settings();
    auto defaults = webclient2::options_from_settings(settings);
    EXPECT_FALSE(defaults.proxy);
    EXPECT_TRUE(defaults.verify_certificate);
    EXPECT_TRUE(defaults.keepalive);

    settings.set("proxy", "1");
    settings.set("proxy_host", " proxy.example.org ");
    settings.set("proxy_port", "3128");
    settings.set("proxy_auth", "1");
    settings.set("proxy_user", "bob");
    settings.set("proxy_pass", "pr0xy");
    settings.set("cert", "0");
    settings.set("keepalive", "0");
    auto o = webclient2::options_from_settings(settings);
    EXPECT_TRUE(o.proxy);
    EXPECT_EQ(o.proxy_host, "proxy.example.org");
    EXPECT_EQ(o.proxy_port, "3128");
    EXPECT_TRUE(o.proxy_auth);
    EXPECT_EQ(o.proxy_user, "bob");
    EXPECT_EQ(o.proxy_pass, "pr0xy");
    EXPECT_FALSE(o.verify_certificate);
    EXPECT_FALSE(o.keepalive);

    // Empty proxy_auth is off; a damaged cert value keeps the check on.
    settings.set("proxy_auth", "");
    settings.set("cert", "");
    o = webclient2::options_from_settings(settings);
    EXPECT_FALSE(o.proxy_auth);
    EXPECT_TRUE(o.verify_certificate);
}

}  // namespace
