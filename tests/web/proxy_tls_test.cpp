// Certificate checking against a self-signed HTTPS sandbox, and requests
// through a real tinyproxy with Basic authentication.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "tls_support.h"
#include "web_support.h"

extern char** environ;

namespace {

using namespace webtest;

class Tls : public ::testing::Test {
protected:
    void SetUp() override {
        files = make_self_signed_certificate(dir.path());
        ASSERT_FALSE(files.cert.empty());
        pandrel::sandbox::Config config;
        config.tls_cert_file = files.cert;
        config.tls_key_file = files.key;
        sandbox = std::make_unique<pandrel::sandbox::SandboxService>(std::move(config));
        sandbox->start(0);
    }
    TempDir dir;
    CertificateFiles files;
    std::unique_ptr<pandrel::sandbox::SandboxService> sandbox;
};

TEST_F(Tls, CertificateCheckRefusesASelfSignedServiceAndCanBeSwitchedOff) {
    ASSERT_TRUE(sandbox->base_url().starts_with("https://"));
    const std::string address = sandbox->base_url() + "/client/test";
    {
        auto options = fast_options();
        options.verify_certificate = true;
        webclient2::WebClient checking(options);
        EXPECT_EQ(checking.getpage(address), "");
        EXPECT_EQ(checking.err(), "SSL certificate problem: self-signed certificate");
        EXPECT_TRUE(sandbox->requests().empty());
    }
    {
        auto options = fast_options();
        options.verify_certificate = false;
        webclient2::WebClient trusting(options);
        std::string reply = trusting.getpage(address);
        EXPECT_EQ(element(reply, "session")["ip"], "127.0.0.1") << trusting.err();
    }
}

// tinyproxy in the foreground with a configuration of the test's own.
class Tinyproxy {
public:
    Tinyproxy(const std::filesystem::path& dir, const std::string& user, const std::string& pass) {
        port_ = unused_port();
        auto conf = dir / "tinyproxy.conf";
        std::ofstream(conf) << "Port " << port_ << "\nListen 127.0.0.1\nAllow 127.0.0.1\nTimeout 30\n"
                            << "MaxClients 20\nLogLevel Critical\nBasicAuth " << user << " " << pass << "\n";
        std::string conf_path = conf.string();
        char* argv[] = {const_cast<char*>(PANDREL_TINYPROXY), const_cast<char*>("-d"), const_cast<char*>("-c"),
                        conf_path.data(), nullptr};
        if (posix_spawn(&pid_, PANDREL_TINYPROXY, nullptr, nullptr, argv, environ) != 0) pid_ = 0;
        // Ready once it accepts connections.
        for (int i = 0; pid_ && i < 200 && !accepting(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~Tinyproxy() {
        if (!pid_) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        // tinyproxy now and then misses the SIGTERM; it is not worth a hung suite.
        for (int i = 0; i < 200; ++i) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
    }
    bool running() const { return pid_ && accepting(); }
    int port() const { return port_; }

private:
    bool accepting() const {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port_));
        bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        ::close(fd);
        return ok;
    }
    pid_t pid_ = 0;
    int port_ = 0;
};

class Proxy : public SandboxTest {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(PANDREL_TINYPROXY))
            GTEST_SKIP() << PANDREL_TINYPROXY << " is missing (Debian package tinyproxy-bin)";
        SandboxTest::SetUp();
        proxy = std::make_unique<Tinyproxy>(dir.path(), "bob", "pr0xy-pass");
        ASSERT_TRUE(proxy->running()) << "tinyproxy did not start";
    }
    void TearDown() override {
        proxy.reset();
        if (sandbox) SandboxTest::TearDown();
    }
    webclient2::Options through_proxy(bool auth, const std::string& pass) const {
        auto o = fast_options();
        o.proxy = true;
        o.proxy_host = "127.0.0.1";
        o.proxy_port = std::to_string(proxy->port());
        o.proxy_auth = auth;
        o.proxy_user = "bob";
        o.proxy_pass = pass;
        return o;
    }
    TempDir dir;
    std::unique_ptr<Tinyproxy> proxy;
};

TEST_F(Proxy, RightCredentialsPass) {
    webclient2::WebClient client(through_proxy(true, "pr0xy-pass"));
    ASSERT_FALSE(sign_in(client).empty()) << client.err();
    EXPECT_FALSE(pandrel::send(client, pandrel::bidding_request()).empty()) << client.err();
    EXPECT_EQ(sandbox->requests().size(), 2u);
}

// tinyproxy answers HTTP/1.1 without "Connection: close" and then closes the
// connection anyway. A request that followed at once on the kept connection
// would meet the close and, as no request is sent twice, fail.
TEST_F(Proxy, RequestsInARowAllArriveOnce) {
    webclient2::WebClient client(through_proxy(true, "pr0xy-pass"));
    ASSERT_FALSE(sign_in(client).empty()) << client.err();
    for (int i = 0; i < 30; ++i) ASSERT_FALSE(pandrel::send(client, pandrel::groups_request()).empty()) << i << ": " << client.err();
    EXPECT_EQ(sandbox->requests().size(), 31u);
}

TEST_F(Proxy, WrongOrMissingCredentialsAreReportedAsTheProxyRefusing) {
    webclient2::WebClient wrong(through_proxy(true, "guess"));
    EXPECT_EQ(sign_in(wrong), "");
    EXPECT_EQ(wrong.err(), "HTTP 401 Unauthorized from the proxy: it refused the proxy user name or password");
    EXPECT_EQ(wrong.err().find("guess"), std::string::npos);

    webclient2::WebClient none(through_proxy(false, ""));
    EXPECT_EQ(sign_in(none), "");
    EXPECT_EQ(none.err(), "HTTP 407 Proxy Authentication Required from the proxy: it asks for a proxy user name and password");
    EXPECT_TRUE(sandbox->requests().empty());
}

TEST_F(Proxy, RefusedTunnelToAnHttpsServiceIsAProxySignInFailure) {
    auto files = make_self_signed_certificate(dir.path());
    pandrel::sandbox::Config config;
    config.tls_cert_file = files.cert;
    config.tls_key_file = files.key;
    pandrel::sandbox::SandboxService secure(std::move(config));
    secure.start(0);
    {
        auto options = through_proxy(true, "guess");
        options.verify_certificate = false;
        webclient2::WebClient client(options);
        EXPECT_EQ(client.getpage(secure.base_url() + "/client/test"), "");
        EXPECT_EQ(client.err(), "HTTP 401 Unauthorized from the proxy: it refused the proxy user name or password");

        options.proxy_pass = "pr0xy-pass";
        webclient2::WebClient tunnelled(options);
        EXPECT_FALSE(tunnelled.getpage(secure.base_url() + "/client/test").empty()) << tunnelled.err();
    }
}

}  // namespace
