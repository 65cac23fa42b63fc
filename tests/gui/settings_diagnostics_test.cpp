// The connection test in the settings dialog: its report in the box after a
// click on its button, signed in or not, with what was last applied.

#include <gtest/gtest.h>

#include "service/core/platform.h"
#include "tests/gui/settings_fixture.h"
#include "tests/support/window_checks.h"

namespace pandrel::test {
namespace {

class SettingsDiagnosticsTest : public SettingsTest {
protected:
    // Clicks the test's button and waits for the report to end with `last`.
    // The box first holds a text of its own that does not end so: the wait
    // cannot end before the click's run, and a run must replace the text.
    static std::string run_test(pandrel::settings& dialog, const std::string& last) {
        dialog.text_diag->ChangeValue("(an earlier report)");
        click_on(dialog.button_diag);
        EXPECT_TRUE(PumpUntil([&] { return text(dialog.text_diag).ends_with(last); }, 10s))
            << text(dialog.text_diag);
        return text(dialog.text_diag);
    }
    std::string head(const std::string& user) const {
        return "Version: 1.2.2 Build 602\nSystem: " + SYSTEM() + "\nPlatform: " + tenvik1::platform_description() +
               "\nUsername: " + user + "\nInitializing.. passed\n";
    }
};

TEST_F(SettingsDiagnosticsTest, SuccessfulRunLeavesEightLinesAndOnlyTheLatestReport) {
    open();
    service->clear_requests();
    const tenvik1::SettingsTable before = *window->config;
    in_settings([&](pandrel::settings& dialog) {
        const std::string full =
            head(USER) + "Connecting... passed\nChecking IP... 127.0.0.1\nLogin... passed\n";
        EXPECT_EQ(run_test(dialog, "Login... passed\n"), full);
        EXPECT_EQ(dialog.text_diag->GetNumberOfLines(), 9) << "eight lines and the empty one after the last break";
        EXPECT_EQ(run_test(dialog, "Login... passed\n"), full) << "the second report replaces the first";
        EXPECT_FALSE(dialog.button_apply->IsEnabled()) << "the report is no change of a setting";
        save_window_picture(&dialog, docs_picture_path("settings-diagnostics.png"));
        dialog.settings_cancel();
    });
    EXPECT_EQ(request_paths(), (std::vector<std::string>{path_of("test"), path_of("login"), path_of("test"),
                                                         path_of("login")}));
    EXPECT_EQ(*window->config, before);
    EXPECT_FALSE(window->Online) << "the test's sign-in is not the window's";
}

TEST_F(SettingsDiagnosticsTest, RunsTheSameWhileSignedIn) {
    open();
    sign_in();
    in_settings([&](pandrel::settings& dialog) {
        EXPECT_TRUE(run_test(dialog, "Login... passed\n").starts_with(head(USER)));
        dialog.settings_cancel();
    });
    EXPECT_TRUE(window->Online);
    EXPECT_FALSE(window->loaddata_server_items().empty()) << "the window's session still works: " << status_text();
}

TEST_F(SettingsDiagnosticsTest, UnappliedUserNameIsNotShownAndTheStoredAccountIsUsed) {
    open();
    in_settings([&](pandrel::settings& dialog) {
        type_into(dialog.text_username, "typed");
        const std::string report = run_test(dialog, "Login... passed\n");
        EXPECT_NE(report.find("Username: sniper\n"), std::string::npos) << report;
        EXPECT_EQ(report.find("typed"), std::string::npos);
        dialog.settings_cancel();
    });
    const auto logins = requests_to("login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].value("login").value_or("?"), USER);
}

TEST_F(SettingsDiagnosticsTest, UnreachableServiceStopsWithTheReason) {
    open();
    const int port = service->port();
    service->stop();
    in_settings([&](pandrel::settings& dialog) {
        const std::string reason =
            "Could not connect to 127.0.0.1 port " + std::to_string(port) + ": Connection refused";
        EXPECT_EQ(run_test(dialog, "FAILED " + reason + "\n"), head(USER) + "Connecting... FAILED " + reason + "\n");
        EXPECT_EQ(dialog.text_diag->GetNumberOfLines(), 7) << "six lines";
        dialog.settings_cancel();
    });
}

TEST_F(SettingsDiagnosticsTest, AppliedEmptyPasswordSendsNoSignIn) {
    open();
    service->clear_requests();
    in_settings([&](pandrel::settings& dialog) {
        type_into(dialog.text_password, "");
        press_apply(dialog);
        EXPECT_TRUE(run_test(dialog, "Login... no password\n").ends_with("Checking IP... 127.0.0.1\nLogin... no password\n"));
        dialog.settings_cancel();
    });
    EXPECT_TRUE(requests_to("login").empty());
}

TEST_F(SettingsDiagnosticsTest, EmailGoesWithTheTestsSignInOnlyWithAnAt) {
    for (const auto& [email, sent] : {std::pair{"me@example.org", true}, std::pair{"me.example.org", false}}) {
        SCOPED_TRACE(email);
        open({{"email", email}});
        service->clear_requests();
        in_settings([&](pandrel::settings& dialog) {
            run_test(dialog, "Login... passed\n");
            dialog.settings_cancel();
        });
        const auto logins = requests_to("login");
        ASSERT_EQ(logins.size(), 1u);
        EXPECT_EQ(logins[0].has("email"), sent);
        destroy_top_level_windows();
    }
}

}  // namespace
}  // namespace pandrel::test
