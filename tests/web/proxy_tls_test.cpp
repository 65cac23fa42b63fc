// Certificate checking against a self-signed HTTPS sandbox, and requests
// through a real tinyproxy with Basic authentication.

#include <chrono>

#include "tls_support.h"
#include "web_support.h"

namespace {

using namespace webtest;
using pandrel::test::Tinyproxy;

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

class Proxy : public SandboxTest {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(Tinyproxy::PROGRAM))
            GTEST_SKIP() << Tinyproxy::PROGRAM << " is missing (Debian package tinyproxy-bin)";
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
