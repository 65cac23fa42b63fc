// Signing in against the sandbox service: stored credentials, the sign-in
// dialog, failures with and without messages, and the clock offset.

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "sandbox/sandbox_service.h"
#include "service/core/links.h"
#include "service/core/password.h"
#include "service/core/platform.h"
#include "service/core/settings_store.h"
#include "service/core/webclient2.h"
#include "service/windows/sign_in_dialog.h"
#include "tests/gui/windows_test_frame.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/window_checks.h"

using namespace std::chrono_literals;
using pandrel::sandbox::SandboxService;
using pandrel::test::CoreMainWindow;
using pandrel::test::ExpectMessage;

namespace {

constexpr const char* USER = "sniper";
constexpr const char* PASSWORD = "s3cret! pass";

// Answers the sign-in dialog as a user would.
class AnswerSignIn : public wxExpectModalBase<tenvik1::SignInDialog, AnswerSignIn> {
public:
    AnswerSignIn(std::string user, std::string password, bool remember, int answer = wxID_OK)
        : user_(std::move(user)), password_(std::move(password)), remember_(remember), answer_(answer) {}
    std::string* offered_user = nullptr;

protected:
    int OnInvoked(tenvik1::SignInDialog* dialog) const override {
        if (offered_user) *offered_user = dialog->user_name();
        dialog->text_username->SetValue(to_wx(user_));
        dialog->text_password->SetValue(to_wx(password_));
        dialog->check_remember->SetValue(remember_);
        return answer_;
    }

private:
    std::string user_, password_;
    bool remember_;
    int answer_;
};

class SignInTest : public ::testing::Test {
protected:
    void SetUp() override {
        tenvik1::set_password_key_for_tests(std::string(tenvik1::PASSWORD_KEY_SIZE, 'k'));
        sandbox.add_account(USER, PASSWORD);
        ASSERT_GT(sandbox.start(), 0);
        previous_base = tenvik1::service_base();
        tenvik1::set_service_base(sandbox.base_url());
        main = new CoreMainWindow;
        main->settings.set("username", USER);
        main->settings.set("password", tenvik1::mycrypt(PASSWORD));
        main->config_path = dir.path() / "tenvik.cfg";
        main->wc = webclient2::makewc(main->settings);
        main->Show();
        pandrel::test::PumpUntil([&] { return main->IsShownOnScreen(); }, 2s);
    }
    void TearDown() override {
        sandbox.stop();
        tenvik1::set_service_base(previous_base);
        tenvik1::reset_password_key();
    }

    int login_requests() const {
        int count = 0;
        for (const auto& request : sandbox.requests()) {
            if (sandbox.base_url() + request.path == tenvik1::links("login")) ++count;
        }
        return count;
    }
    void expect_no_password_shown() const {
        EXPECT_EQ(main->status_text().find(PASSWORD), std::string::npos) << main->status_text();
    }

    pandrel::test::TempDir dir;
    SandboxService sandbox;
    CoreMainWindow* main = nullptr;
    std::string previous_base;
};

}  // namespace

TEST_F(SignInTest, StoredCredentialsSignInAndLoadTheLists) {
    struct Case {
        const char* email;
        bool sent;
    };
    for (const Case& c : {Case{"", false}, Case{"nobody", false}, Case{"me@example.org", true}}) {
        SCOPED_TRACE(c.email);
        main->online_calls = main->loaddata_calls = 0;
        main->settings.set("email", c.email);
        sandbox.clear_requests();

        EXPECT_TRUE(main->go_online(nullptr, true));
        EXPECT_EQ(main->online_calls, 1);
        EXPECT_EQ(main->loaddata_calls, 1);
        EXPECT_TRUE(main->Online);
        EXPECT_EQ(main->status_text(), "Signed in");

        const auto requests = sandbox.requests();
        ASSERT_EQ(requests.size(), 1u);
        const auto& login = requests[0];
        EXPECT_EQ(login.method, "POST");
        EXPECT_EQ(login.value("login"), USER);
        EXPECT_EQ(login.value("pass"), PASSWORD);
        EXPECT_EQ(login.value("m"), "m");
        const auto& me = tenvik1::identity();
        EXPECT_EQ(login.value("ref"), "tenvik-client-" + me.system + "-" + me.version);
        EXPECT_EQ(login.has("email"), c.sent);
        if (c.sent) {
            EXPECT_EQ(login.value("email"), c.email);
        }
    }
}

TEST_F(SignInTest, WrongPasswordIsExplainedOnlyWhenVerbose) {
    main->settings.set("password", tenvik1::mycrypt("not the password"));
    wxTEST_DIALOG(EXPECT_FALSE(main->go_online(nullptr, true)),
                  ExpectMessage("Wrong user name or password", wxID_OK, wxICON_ERROR));
    EXPECT_NE(main->status_text().find("Wrong user name or password"), std::string::npos);

    main->SetStatusText("");
    EXPECT_FALSE(main->go_online2(main->settings.get("password"), false));  // a box here fails the test
    EXPECT_NE(main->status_text().find("Wrong user name or password"), std::string::npos);

    EXPECT_EQ(main->online_calls, 0);
    EXPECT_EQ(main->loaddata_calls, 0);
    EXPECT_FALSE(main->Online);
    EXPECT_EQ(login_requests(), 2);
}

TEST_F(SignInTest, UnreachableServiceIsExplained) {
    sandbox.stop();
    wxTEST_DIALOG(EXPECT_FALSE(main->go_online(nullptr, true)),
                  ExpectMessage("Could not connect", wxID_OK, wxICON_ERROR));
    EXPECT_EQ(main->online_calls, 0);
    expect_no_password_shown();
}

TEST_F(SignInTest, MissingPasswordIsAskedForAndRememberedOnlyWhenTicked) {
    for (const bool remember : {true, false}) {
        SCOPED_TRACE(remember ? "remembered" : "not remembered");
        main->online_calls = 0;
        main->settings.set("username", "");
        main->settings.set("password", "");
        std::filesystem::remove(main->config_path);

        AnswerSignIn answer(USER, PASSWORD, remember);
        wxTEST_DIALOG(EXPECT_TRUE(main->go_online(nullptr, true)), answer);
        EXPECT_EQ(main->online_calls, 1);
        EXPECT_EQ(main->settings.get("username"), USER);
        if (remember) {
            EXPECT_EQ(tenvik1::mydecrypt(main->settings.get("password")), PASSWORD);
            EXPECT_NE(main->settings.get("password"), PASSWORD);
        } else {
            EXPECT_EQ(main->settings.get("password"), "");
        }

        const auto saved = tenvik1::read_settings_text(main->config_path);
        ASSERT_TRUE(saved.has_value()) << "the settings file is written after the change";
        EXPECT_NE(saved->find(USER), std::string::npos);
        EXPECT_EQ(saved->find(PASSWORD), std::string::npos);
        expect_no_password_shown();
    }
}

TEST_F(SignInTest, ThePasswordDialogOffersTheKnownUserAndCanBeCancelled) {
    main->settings.set("password", "");
    sandbox.clear_requests();
    std::string offered;
    AnswerSignIn cancel("", "", false, wxID_CANCEL);
    cancel.offered_user = &offered;
    wxTEST_DIALOG(EXPECT_FALSE(main->go_online(nullptr, true)), cancel);
    EXPECT_EQ(offered, USER);
    EXPECT_EQ(login_requests(), 0);
    EXPECT_EQ(main->settings.get("username"), USER);

    // A stored password that no longer decrypts counts as missing.
    main->settings.set("password", "v1:not-a-protected-value");
    wxTEST_DIALOG(EXPECT_FALSE(main->go_online2(main->settings.get("password"), true)),
                  AnswerSignIn("", "", false, wxID_CANCEL));
    EXPECT_EQ(login_requests(), 0);
}

TEST_F(SignInTest, SilentSignInWithoutCredentialsSendsNothing) {
    sandbox.clear_requests();
    main->settings.set("password", "");
    EXPECT_FALSE(main->go_online(nullptr, false));
    EXPECT_FALSE(main->go_online2("", false));
    main->settings.set("password", tenvik1::mycrypt(PASSWORD));
    main->settings.set("username", "");
    EXPECT_FALSE(main->go_online2(main->settings.get("password"), false));
    EXPECT_EQ(login_requests(), 0);
    EXPECT_EQ(main->online_calls, 0);
    EXPECT_FALSE(main->status_text().empty());
}

TEST_F(SignInTest, ClockOffsetIsMeasuredAgainstTheService) {
    // `ahead`: how far the service's clock runs ahead of ours. timediff puts
    // the service's times on our clock, so it is the opposite; the status
    // text speaks of the service's clock.
    for (const int ahead : {0, 3600, -7200}) {
        SCOPED_TRACE(ahead);
        sandbox.set_clock_offset(std::chrono::seconds(ahead));
        main->timediff = 12345;
        ASSERT_TRUE(main->go_online2(main->settings.get("password"), false));
        EXPECT_LE(std::llabs(main->timediff + ahead), 1) << main->timediff;
        if (ahead == 0) {
            EXPECT_EQ(main->status_text(), "Signed in");
        } else {
            EXPECT_EQ(main->status_text(), tenvik1::clock_offset_text(-main->timediff));
            EXPECT_EQ(main->status_text().rfind(ahead > 0 ? "Clock offset to service: +" : "Clock offset to service: -", 0),
                      0u);
        }
    }
    EXPECT_EQ(tenvik1::clock_offset_text(3612), "Clock offset to service: +3612 s");
    EXPECT_EQ(tenvik1::clock_offset_text(-1), "");
}

// The service's `time` is whole seconds cut toward the past: its clock stood
// half a second later on average. The middle of the exchange goes against
// that middle.
TEST(ClockOffset, TakesTheServicesSecondAtItsMiddleAndIgnoresAnAbsurdTime) {
    constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t MIN = std::numeric_limits<std::int64_t>::min();
    struct Case {
        double sent, received;
        std::int64_t service_time;
        std::optional<std::int64_t> offset;
    };
    const Case cases[] = {
        // Clocks in step: wherever in the second the exchange fell.
        {1000.6, 1000.8, 1000, 0},
        {1000.1, 1000.3, 1000, 0},
        {1000.0, 1001.0, 1000, 0},
        {1000.9, 1000.95, 1000, 0},
        // Our clock an hour and twelve seconds ahead, then behind.
        {4612.7, 4612.9, 1000, 3612},
        {1000.2, 1000.4, 4612, -3612},
        // A hundred years either way is still a clock; beyond it is not.
        {1.7e9 + 0.5, 1.7e9 + 0.5, 1'700'000'000 - 3'155'760'000, 3'155'760'000},
        {1.7e9 + 0.5, 1.7e9 + 0.5, 1'700'000'000 + 3'155'760'000, -3'155'760'000},
        {1.7e9, 1.7e9, 1'700'000'000 - 3'155'770'000, std::nullopt},
        {1.7e9, 1.7e9, 1'700'000'000 + 3'155'770'000, std::nullopt},
        {1.7e9, 1.7e9, MAX, std::nullopt},
        {1.7e9, 1.7e9, MIN, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.service_time));
        EXPECT_EQ(tenvik1::clock_offset(c.sent, c.received, c.service_time), c.offset);
    }
    for (const std::int64_t offset : {MIN, MIN + 1, MAX}) EXPECT_FALSE(tenvik1::clock_offset_text(offset).empty());
}

TEST_F(SignInTest, ClockInStepWithTheServiceGivesNoOffset) {
    // Late in a second of our clock: the service, on the same clock, says the
    // second that began 0.7 s before.
    using namespace std::chrono;
    const auto in_second = [] {
        return duration<double>(system_clock::now().time_since_epoch()).count() -
               static_cast<double>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
    };
    ASSERT_TRUE(pandrel::test::PumpUntil([&] { return in_second() > 0.65 && in_second() < 0.72; }, 2s));
    ASSERT_TRUE(main->go_online2(main->settings.get("password"), false));
    EXPECT_EQ(main->timediff, 0);
    EXPECT_EQ(main->status_text(), "Signed in");
}

TEST_F(SignInTest, AbsurdServiceTimeLeavesTheClockAlone) {
    for (const std::int64_t absurd : {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min(),
                                      std::int64_t{-9'000'000'000'000}}) {
        SCOPED_TRACE(absurd);
        sandbox.set_clock([absurd] { return absurd; });
        main->timediff = 0;
        ASSERT_TRUE(main->go_online2(main->settings.get("password"), false));
        EXPECT_EQ(main->timediff, 0);
        EXPECT_EQ(main->status_text(), "Signed in");
    }
}

// The dialog as a user with a large desktop font sees it: every text whole,
// the entries tall enough for their text, OK the default and only usable
// once both fields are filled.
TEST(SignInDialogLayout, FitsAtTheDefaultAndALargeFont) {
    for (double scale : {1.0, 1.6}) {
        SCOPED_TRACE(testing::Message() << "font x" << scale);
        std::unique_ptr<pandrel::test::ScopedDesktopFont> font;
        if (scale != 1.0) {
            font = std::make_unique<pandrel::test::ScopedDesktopFont>(scale);
            ASSERT_TRUE(font->active()) << "cannot change the desktop font";
        }
        auto dialog = std::make_unique<tenvik1::SignInDialog>(nullptr, USER, "", false);
        dialog->Show();
        ASSERT_TRUE(pandrel::test::PumpUntil([&] { return dialog->IsShownOnScreen(); }, 2s));
        pandrel::test::pump_for(30ms);

        pandrel::test::expect_nothing_clipped(dialog.get());
        wxWindow* ok = dialog->FindWindow(wxID_OK);
        ASSERT_NE(ok, nullptr);
        ASSERT_NE(dialog->FindWindow(wxID_CANCEL), nullptr);
        EXPECT_EQ(dialog->GetDefaultItem(), ok);
        EXPECT_EQ(dialog->FindFocus(), dialog->text_password) << "the known user name is offered";

        dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        EXPECT_FALSE(ok->IsEnabled());
        dialog->text_password->SetValue("x");
        dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        EXPECT_TRUE(ok->IsEnabled());
        dialog->text_username->SetValue("  ");
        dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        EXPECT_FALSE(ok->IsEnabled()) << "a user name of blanks is none";
    }
}
