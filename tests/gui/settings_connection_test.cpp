// What Apply does to the connection: a new shared web client when a
// connection setting changed (the certificate check included), the profile
// told to the service while signed in, a new sign-in after the hand-over,
// and a proxy with authentication set in the dialog that the next refresh
// goes through.

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "service/requests.h"
#include "tests/gui/settings_fixture.h"
#include "tests/web/tls_support.h"

extern char** environ;

namespace pandrel::test {
namespace {

constexpr const char* TINYPROXY = "/usr/bin/tinyproxy";

TEST_F(SettingsTest, ProxyHostChangeWhileSignedOutMakesANewClientAndSendsNoProfile) {
    open();
    const auto before = process().web_client;
    service->clear_requests();
    in_settings([&](pandrel::settings& dialog) {
        toggle(dialog.proxy_enable);
        type_into(dialog.text_proxyhost, "127.0.0.9");
        type_into(dialog.text_email, "new@example.org");
        press_apply(dialog);
        EXPECT_NE(process().web_client, before) << "Apply makes the new client the shared one at once";
        EXPECT_EQ(dialog.wc, process().web_client);
        press_ok(dialog);
    });
    ASSERT_NE(process().web_client, before);
    EXPECT_EQ(window->wc, process().web_client);
    EXPECT_TRUE(window->wc->options().proxy);
    EXPECT_EQ(window->wc->options().proxy_host, "127.0.0.9");
    EXPECT_TRUE(requests_to("profile").empty());
    EXPECT_TRUE(service->requests().empty()) << "signed out: no sign-in either";
    EXPECT_FALSE(window->Online);
}

TEST_F(SettingsTest, UnwatchedChangesKeepTheWebClient) {
    open();
    const auto before = process().web_client;
    in_settings([&](pandrel::settings& dialog) {
        type_into(dialog.text_username, "someone");
        toggle(dialog.checkbox_autotime);
        press_ok(dialog);
    });
    EXPECT_EQ(process().web_client, before);
    EXPECT_EQ(window->wc, before);
}

TEST_F(SettingsTest, EmailChangeWhileSignedInSendsOneProfile) {
    open();
    sign_in();
    const auto before = process().web_client;
    service->clear_requests();
    const int hits = service->urchin_hits();
    in_settings([&](pandrel::settings& dialog) {
        type_into(dialog.text_email, "me@example.org");
        press_apply(dialog);
        toggle(dialog.checkbox_asksnipe);  // a change that the service is not told
        press_apply(dialog);
        press_ok(dialog);
    });
    const auto profiles = requests_to("profile");
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0].method, "POST");
    EXPECT_EQ(profiles[0].value("email").value_or("?"), "me@example.org");
    EXPECT_EQ(profiles[0].value("grouptowin").value_or("?"), "0");
    EXPECT_EQ(service->urchin_hits(), hits + 1) << "the analytics hit follows the profile";
    EXPECT_TRUE(requests_to("login").empty()) << "the session is kept";
    EXPECT_EQ(process().web_client, before);
    EXPECT_TRUE(window->Online);
}

TEST_F(SettingsTest, ItemsToWinChangeWhileSignedInIsToldToTheService) {
    open();
    sign_in();
    service->clear_requests();
    in_settings([&](pandrel::settings& dialog) {
        type_into(dialog.text_grouptowin, "2");
        press_ok(dialog);
    });
    const auto profiles = requests_to("profile");
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0].value("grouptowin").value_or("?"), "2");
    EXPECT_EQ(profiles[0].value("email").value_or("?"), "");
}

// A new client holds no session: the main window signs in again, silently,
// through it, and stays signed in.
TEST_F(SettingsTest, ConnectionChangeWhileSignedInSignsInAgainThroughTheNewClient) {
    open();
    sign_in();
    const auto before = process().web_client;
    service->clear_requests();
    in_settings([&](pandrel::settings& dialog) {
        toggle(dialog.check_keepalive);
        press_ok(dialog);
    });
    ASSERT_NE(window->wc, before);
    EXPECT_FALSE(window->wc->options().keepalive);
    EXPECT_EQ(requests_to("login").size(), 1u);
    EXPECT_TRUE(window->Online);
    service->clear_requests();
    EXPECT_FALSE(window->loaddata_server_items().empty()) << status_text();
}

// The certificate check takes effect with the next request, both ways: a
// client made while it was off must not stay in use once it is back on.
TEST_F(SettingsTest, CertificateCheckChangeMakesANewClientThatFollowsIt) {
    const auto files = webtest::make_self_signed_certificate(appdata.path());
    ASSERT_FALSE(files.cert.empty());
    sandbox::Config config;
    config.accounts = {{USER, PASSWORD}};
    config.tls_cert_file = files.cert;
    config.tls_key_file = files.key;
    sandbox::SandboxService secure(std::move(config));
    ASSERT_GT(secure.start(0), 0);
    tenvik1::set_service_base(secure.base_url());
    open();

    const auto test_reply = [&] {
        const ServiceRequest test = test_request();
        return window->wc->getpage(test.address, test.fields);
    };
    EXPECT_EQ(test_reply(), "") << "the self-signed service is refused";
    EXPECT_EQ(window->wc->err(), "SSL certificate problem: self-signed certificate");

    in_settings([&](pandrel::settings& dialog) {
        EXPECT_TRUE(dialog.check_cert->GetValue());
        toggle(dialog.check_cert);
        press_ok(dialog);
    });
    EXPECT_FALSE(window->wc->options().verify_certificate);
    EXPECT_EQ(process().web_client, window->wc);
    EXPECT_NE(test_reply(), "") << window->wc->err();

    const auto trusting = window->wc;
    in_settings([&](pandrel::settings& dialog) {
        toggle(dialog.check_cert);
        press_ok(dialog);
    });
    EXPECT_NE(window->wc, trusting) << "the unchecking client is replaced";
    EXPECT_TRUE(window->wc->options().verify_certificate);
    EXPECT_EQ(test_reply(), "") << "the check is back";
    EXPECT_EQ(saved_settings().get("cert"), "1");
    secure.stop();
}

// tinyproxy in the foreground, asking for a user name and password and
// logging every request it passes on.
class LoggingTinyproxy {
public:
    LoggingTinyproxy(const std::filesystem::path& dir, const std::string& user, const std::string& pass)
        : log_(dir / "tinyproxy.log") {
        port_ = free_port();
        const auto conf = dir / "tinyproxy.conf";
        std::ofstream(conf) << "Port " << port_ << "\nListen 127.0.0.1\nAllow 127.0.0.1\nTimeout 30\n"
                            << "MaxClients 20\nLogLevel Info\nLogFile \"" << log_.string() << "\"\n"
                            << "BasicAuth " << user << " " << pass << "\n";
        std::string conf_path = conf.string();
        char* argv[] = {const_cast<char*>(TINYPROXY), const_cast<char*>("-d"), const_cast<char*>("-c"),
                        conf_path.data(), nullptr};
        if (posix_spawn(&pid_, TINYPROXY, nullptr, nullptr, argv, environ) != 0) pid_ = 0;
        for (int i = 0; pid_ && i < 200 && !accepting(); ++i) std::this_thread::sleep_for(10ms);
    }
    ~LoggingTinyproxy() {
        if (!pid_) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 200; ++i) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) return;
            std::this_thread::sleep_for(10ms);
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
    }
    bool running() const { return pid_ && accepting(); }
    int port() const { return port_; }
    std::string log() const {
        std::ifstream in(log_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    static int free_port() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        ::close(fd);
        return ntohs(addr.sin_port);
    }
    bool accepting() const {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port_));
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        ::close(fd);
        return ok;
    }
    std::filesystem::path log_;
    pid_t pid_ = 0;
    int port_ = 0;
};

TEST_F(SettingsTest, ProxyWithAuthenticationSetInTheDialogCarriesTheNextRefresh) {
    if (!std::filesystem::exists(TINYPROXY)) GTEST_SKIP() << TINYPROXY << " is missing (Debian package tinyproxy)";
    LoggingTinyproxy proxy(appdata.path(), "bob", "pr0xy-pass");
    ASSERT_TRUE(proxy.running()) << "tinyproxy did not start";
    open();
    sign_in();

    in_settings([&](pandrel::settings& dialog) {
        toggle(dialog.proxy_enable);
        type_into(dialog.text_proxyhost, "127.0.0.1");
        type_into(dialog.text_proxyport, std::to_string(proxy.port()));
        toggle(dialog.proxy_password);
        type_into(dialog.text_proxyusername, "bob");
        type_into(dialog.text_proxypassword, "pr0xy-pass");
        press_ok(dialog);
    });
    EXPECT_TRUE(window->Online) << "signed in again through the proxy: " << status_text();
    const tenvik1::SettingsTable saved = saved_settings();
    EXPECT_EQ(saved.get("proxy_pass"), "pr0xy-pass");
    EXPECT_EQ(saved.get("proxy_auth"), "1");

    service->clear_requests();
    wxTEST_DIALOG(window->loaddata_server(), ExpectText("Data refreshed from server"));
    EXPECT_EQ(request_paths(), (std::vector<std::string>{path_of("groups"), path_of("bidding")}));
    const std::string bidding = "GET " + service->base_url() + path_of("bidding");
    EXPECT_TRUE(PumpUntil([&] { return proxy.log().find(bidding) != std::string::npos; }, 3s)) << proxy.log();
}

}  // namespace
}  // namespace pandrel::test
