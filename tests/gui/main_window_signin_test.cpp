// The main window's sign-in state against the sandbox: start-up with and
// without autologin, the interactive sign-in, logout and the clock offset.

#include <chrono>

#include <wx/button.h>
#include <wx/taskbar.h>
#include <wx/textctrl.h>

#include "service/core/platform.h"
#include "service/windows/sign_in_dialog.h"
#include "tests/gui/main_window_fixture.h"

using namespace std::chrono_literals;
using pandrel::test::ExpectText;
using pandrel::test::MainWindowTest;

namespace {

class MainWindowSignIn : public MainWindowTest {
protected:
    // Login, then Logout and Refresh from Server, enabled as when online.
    void expect_commands_online(bool online) const {
        // Login is the one command that is enabled while offline, so it is compared with the
        // opposite value.
        EXPECT_EQ(menu_enabled(pandrel::ID_ONLINE), !online);
        EXPECT_EQ(menu_enabled(pandrel::ID_OFFLINE), online);
        EXPECT_EQ(menu_enabled(pandrel::ID_REFRESH_SERVER), online);
        EXPECT_EQ(window->text_addnew->IsEnabled(), online);
        EXPECT_EQ(window->button_addnew->IsEnabled(), online);
        EXPECT_EQ(window->button_import->IsEnabled(), online);
        EXPECT_EQ(window->button_addgrp->IsEnabled(), online);
    }
};

// Fills the sign-in dialog as a user would and presses OK.
class AnswerSignIn : public wxExpectModalBase<tenvik1::SignInDialog, AnswerSignIn> {
protected:
    // Enters the account that the fixture registered with the sandbox, so the login that follows
    // is accepted. The fields must be set before returning, as wxID_OK ends the dialog at once.
    int OnInvoked(tenvik1::SignInDialog* dialog) const override {
        dialog->text_username->SetValue(pandrel::test::USER);
        dialog->text_password->SetValue(pandrel::test::PASSWORD);
        return wxID_OK;
    }
};

// The demo data must be in place before open(), because autologin signs in and loads the lists
// during that call.
TEST_F(MainWindowSignIn, AutologinSignsInAndLoadsGroupsBeforeItems) {
    service->populate_demo(pandrel::test::USER);
    wxTEST_DIALOG(open({{"autologin", "1"}}), ExpectText("Data refreshed from server"));

    EXPECT_TRUE(window->Online);
    EXPECT_EQ(to_utf8(window->GetTitle()), "Pandrel (Online) - sniper");
    const std::vector<std::string> expected = {path_of("login"), path_of("groups"), path_of("bidding")};
    // Comparing the whole list checks the order and also that no further request was sent.
    EXPECT_EQ(request_paths(), expected);
    EXPECT_EQ(window->grid_1->GetNumberRows(), static_cast<int>(service->item_count(pandrel::test::USER)));
    EXPECT_EQ(window->grid_2->GetNumberRows(), static_cast<int>(service->group_count(pandrel::test::USER)));
    EXPECT_EQ(list_entries().front(), " All groups ");
    // The list box has one entry more than there are groups, for " All groups " at the top.
    EXPECT_EQ(list_entries().size(), service->group_count(pandrel::test::USER) + 1);
    expect_commands_online(true);
}

TEST_F(MainWindowSignIn, MinimizedStartSignsInWithoutAnyMessage) {
    struct Case {
        const char* system;
        bool in_tray;
    };
    for (const Case& c : {Case{"Windows", true}, Case{"Linux", false}}) {
        SCOPED_TRACE(c.system);
        tenvik1::identity().system = c.system;
        // The sandbox outlives both cases, so its log is emptied to keep the first case's requests
        // out of the second.
        service->clear_requests();
        // Any message box would fail the test.
        open({{"autologin", "1"}, {"minimized", "1"}, {"systray", "1"}});

        EXPECT_TRUE(window->Online);
        EXPECT_EQ(window->systray, c.in_tray);
        EXPECT_EQ(window->IsShown(), !c.in_tray);
        if (c.in_tray) {
            ASSERT_NE(window->tbicon, nullptr);
            EXPECT_TRUE(window->tbicon->IsIconInstalled());
        }
        // The items are loaded last, so this request shows that the silent sign-in went through to
        // the end.
        EXPECT_EQ(request_paths().back(), path_of("bidding"));
        pandrel::test::destroy_top_level_windows();
        // The client belongs to the process, not to the window; dropping it keeps the first case's
        // session out of the next one.
        pandrel::process().web_client.reset();
    }
}

TEST_F(MainWindowSignIn, WithoutAutologinStaysOfflineAndSendsNothing) {
    struct Case {
        const char* username;
        const char* title;
    };
    // With an empty user name the title still ends in the separator, "Pandrel (Offline) - ".
    for (const Case& c : {Case{"sniper", "Pandrel (Offline) - sniper"}, Case{"", "Pandrel (Offline) - "}}) {
        SCOPED_TRACE(c.username);
        open({{"username", c.username}});
        EXPECT_FALSE(window->Online);
        EXPECT_EQ(to_utf8(window->GetTitle()), c.title);
        expect_commands_online(false);
        EXPECT_FALSE(window->button_savegrp->IsEnabled());
        // The log is not cleared between the cases, so it has to stay empty across both.
        EXPECT_TRUE(service->requests().empty());
        pandrel::test::destroy_top_level_windows();
    }
}

TEST_F(MainWindowSignIn, NoStoredPasswordAsksForTheAccount) {
    // The expected dialogs are matched in this order: first the account is asked for, then the
    // refresh reports its success.
    wxTEST_DIALOG(open({{"autologin", "1"}, {"password", ""}}), AnswerSignIn(),
                  ExpectText("Data refreshed from server"));
    EXPECT_TRUE(window->Online);
    EXPECT_EQ(request_paths().front(), path_of("login"));
}

TEST_F(MainWindowSignIn, LogoutEmptiesTheListsAndGoesOfflineEvenWhenItFails) {
    service->populate_demo(pandrel::test::USER);
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing logout" : "logout");
        open();
        sign_in();
        ASSERT_GT(window->grid_1->GetNumberRows(), 0);
        // Logout then has to empty a grid that still has a selected row.
        window->grid_1->SelectRow(0);
        service->clear_requests();
        // Injected only after the sign-in, so that the logout is the next request and meets the
        // fault.
        if (fails) service->inject_fault(pandrel::sandbox::Fault::http_500);

        window->go_offline();

        EXPECT_FALSE(window->Online);
        EXPECT_EQ(to_utf8(window->GetTitle()), "Pandrel (Offline) - sniper");
        // Only the first request is checked, since the analytics hit follows the logout.
        EXPECT_EQ(request_paths().front(), path_of("logout"));
        EXPECT_EQ(status_text(), "Disconnected");
        EXPECT_EQ(window->grid_1->GetNumberRows(), 0);
        EXPECT_EQ(window->grid_2->GetNumberRows(), 0);
        EXPECT_EQ(list_entries(), std::vector<std::string>{" All groups "});
        // The records live in the process state, so an empty grid alone would not prove that they
        // were dropped.
        EXPECT_TRUE(pandrel::process().items.empty());
        EXPECT_TRUE(pandrel::process().listed_items.empty());
        expect_commands_online(false);
        pandrel::test::destroy_top_level_windows();
        pandrel::process().web_client.reset();
    }
}

TEST_F(MainWindowSignIn, ClockOffsetIsShownAndCorrectsTheCountdown) {
    // The computer's clock is an hour behind the service's.
    service->set_clock_offset(3612s);
    open();
    sign_in();

    // `timediff` is the local time minus the service's: 3612 s behind gives -3612. The tolerance
    // of 1 allows for a second that ticks over during the sign-in.
    EXPECT_NEAR(static_cast<double>(window->timediff), -3612.0, 1.0);
    // The status line shows the opposite sign, so -3612 reads "+3612 s". The text is built from
    // the measured value, so a difference of one second does not fail it.
    EXPECT_EQ(status_text(), "Clock offset to service: +" + std::to_string(-window->timediff) + " s");

    // An item ending in 600 s by the service's clock has 600 s left here.
    const std::string ends = std::to_string(service->now() + 600);
    // At local time T the service has T + 3612 and the item ends at T + 4212. The local clock
    // alone would give 4212 s left; adding the `timediff` of -3612 gives 600.
    load_records(R"(<item id="1" ebayid="110000000777" endtime=")" + ends + R"(" endtimeleft="600"/>)");
    window->_updatetime();
    ASSERT_EQ(pandrel::process().listed_items.size(), 1u);
    EXPECT_NEAR(static_cast<double>(pandrel::process().listed_items[0]->endtimeleft_value), 600.0, 2.0);
}

TEST_F(MainWindowSignIn, SettingsDialogHandsOverItsWebClientAndSignsInAgain) {
    open();
    const auto fresh = webclient2::makewc(*window->config);
    // Starts as true, so the later check for false also proves that the dialog function was
    // called.
    bool offered_online = true;
    // Stands in for the settings dialog and returns a new client together with the wish to sign
    // in.
    pandrel::make_settings_dialog() = [&](pandrel::guimain&, bool online) {
        offered_online = online;
        return std::optional<pandrel::SettingsOutcome>(pandrel::SettingsOutcome{fresh, true});
    };
    window->go_settings();  // a message here would fail the test
    // The function is kept outside this test and refers to its local variables, so it must be
    // removed before they go out of scope.
    pandrel::make_settings_dialog() = {};

    EXPECT_FALSE(offered_online);
    // Window and process must hold the very same client; these checks compare the pointers, not
    // the options.
    EXPECT_EQ(window->wc, fresh);
    EXPECT_EQ(pandrel::process().web_client, fresh);
    EXPECT_TRUE(window->Online);
    EXPECT_EQ(request_paths().front(), path_of("login"));
}

}  // namespace
