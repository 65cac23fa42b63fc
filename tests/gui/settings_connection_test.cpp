// What Apply does to the connection: a new shared web client when a
// connection setting changed (the certificate check included), the profile
// told to the service while signed in, a new sign-in after the hand-over,
// and a proxy with authentication set in the dialog that the next refresh
// goes through.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sstream>

#include <gtest/gtest.h>

#include "service/requests.h"
#include "tests/gui/settings_fixture.h"
#include "tests/support/tinyproxy.h"
#include "tests/web/tls_support.h"

namespace pandrel::test {
namespace {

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

TEST_F(SettingsTest, ProxyWithAuthenticationSetInTheDialogCarriesTheNextRefresh) {
    if (!std::filesystem::exists(Tinyproxy::PROGRAM))
        GTEST_SKIP() << Tinyproxy::PROGRAM << " is missing (Debian package tinyproxy)";
    Tinyproxy proxy(appdata.path(), "bob", "pr0xy-pass", true);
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
