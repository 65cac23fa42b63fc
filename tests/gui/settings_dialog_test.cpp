// The settings dialog over the main window: what it shows, what Apply and OK
// write back, Cancel, the download link and its layout.

#include <gtest/gtest.h>

#include "app/tables.h"
#include "service/core/password.h"
#include "tests/gui/settings_fixture.h"
#include "tests/support/window_checks.h"

namespace pandrel::test {
namespace {

// Drives the settings dialog with simulated clicks and keys, then checks both places a setting
// lives: the main window's config in memory and the settings file read back through
// saved_settings. Each test calls open before in_settings, which runs its lambda while go_settings
// waits. The lambda closes the dialog through OK or Cancel, and stored values are mostly checked
// after in_settings returns. Several tests open the dialog a second time to see how stored values
// are shown again. Passwords are compared through mydecrypt because they are not stored as typed.
TEST_F(SettingsTest, UntouchedPasswordKeepsTheStoredOneAndAnEmptiedOneIsGone) {
    open();
    in_settings([&](pandrel::settings& dialog) {
        EXPECT_EQ(text(dialog.text_password), "saved password");
        EXPECT_EQ(text(dialog.text_username), USER);
        EXPECT_FALSE(dialog.button_apply->IsEnabled()) << "nothing changed yet";
        press_ok(dialog);
    });
    EXPECT_EQ(tenvik1::mydecrypt(window->config->get("password")), PASSWORD);
    EXPECT_EQ(tenvik1::mydecrypt(window->config->get("passwordf")), "saved password");
    EXPECT_EQ(tenvik1::mydecrypt(saved_settings().get("password")), PASSWORD) << "saved to the file";

    // Emptying the box differs from leaving it alone: the stored value becomes an empty string, so
    // the reopened dialog has no password to stand a placeholder for.
    in_settings([&](pandrel::settings& dialog) {
        type_into(dialog.text_password, "");
        press_apply(dialog);
        EXPECT_EQ(window->config->get("password"), "");
        press_ok(dialog);
    });
    EXPECT_EQ(saved_settings().get("password"), "");
    in_settings([&](pandrel::settings& dialog) {
        EXPECT_EQ(text(dialog.text_password), "") << "no placeholder without a stored password";
        dialog.settings_cancel();
    });
}

TEST_F(SettingsTest, TypedPasswordIsStoredProtectedAndThePlaceholderTypedCountsAsUnchanged) {
    open();
    in_settings([&](pandrel::settings& dialog) {
        // type_into empties the box before typing, so the same text still counts as an edit and
        // enables Apply, which press_apply requires. What is stored must stay PASSWORD, because
        // text equal to the placeholder means "unchanged".
        type_into(dialog.text_password, "saved password");
        press_apply(dialog);
        EXPECT_EQ(tenvik1::mydecrypt(window->config->get("password")), PASSWORD);
        type_into(dialog.text_password, "new pass");
        press_ok(dialog);
    });
    EXPECT_EQ(tenvik1::mydecrypt(window->config->get("password")), "new pass");
    EXPECT_EQ(tenvik1::mydecrypt(window->config->get("passwordf")), "new pass");
    const tenvik1::SettingsTable saved = saved_settings();
    EXPECT_EQ(tenvik1::mydecrypt(saved.get("password")), "new pass");
    // Searches the raw stored value, without mydecrypt; the check above would also pass if
    // mydecrypt returned plain text as it stands.
    EXPECT_EQ(saved.get("password").find("new pass"), std::string::npos) << "never in the clear";
}

TEST_F(SettingsTest, SnipeTimeAndItemsToWinFallBackToTheirDefaults) {
    open();
    in_settings([&](pandrel::settings& dialog) {
        EXPECT_EQ(text(dialog.text_snipetime), "5");
        EXPECT_EQ(text(dialog.text_grouptowin), "") << "\"0\" shows empty";
        // Neither text is a whole number: "abc" falls back to "5", and "3a" becomes "0" rather
        // than being cut to 3.
        type_into(dialog.text_snipetime, "abc");
        type_into(dialog.text_grouptowin, "3a");
        press_apply(dialog);
        EXPECT_EQ(window->config->get("snipetime"), "5");
        EXPECT_EQ(window->config->get("grouptowin"), "0");
        EXPECT_EQ(text(dialog.text_grouptowin), "") << "the refused value is emptied";

        // Blanks around a number are accepted and dropped, so " 12 " is stored as "12".
        type_into(dialog.text_snipetime, " 12 ");
        type_into(dialog.text_grouptowin, "4");
        press_apply(dialog);
        EXPECT_EQ(window->config->get("snipetime"), "12");
        EXPECT_EQ(window->config->get("grouptowin"), "4");
        // A typed "0" is a valid entry. It is stored as "0", yet the box is empty when the dialog
        // opens again, just as it is for the default.
        type_into(dialog.text_grouptowin, "0");
        press_ok(dialog);
    });
    EXPECT_EQ(saved_settings().get("grouptowin"), "0");
    EXPECT_EQ(saved_settings().get("snipetime"), "12");
    in_settings([&](pandrel::settings& dialog) {
        EXPECT_EQ(text(dialog.text_snipetime), "12");
        EXPECT_EQ(text(dialog.text_grouptowin), "");
        dialog.settings_cancel();
    });
}

TEST_F(SettingsTest, CountriesSortedTheEmptyCodeShowsTheUnitedStatesAndGlobalStoresGlobal) {
    open();
    in_settings([&](pandrel::settings& dialog) {
        // The whole list is compared in order, so an added, missing or misplaced country fails
        // here. "Global" is sorted among the countries, between Germany and Hong Kong.
        const std::vector<std::string> expected{
            "Australia", "Austria", "Belgium (fr)", "Belgium (nl)", "Canada (en)", "Canada (fr)",
            "France", "Germany", "Global", "Hong Kong", "India", "Ireland", "Italy", "Malaysia",
            "Netherlands", "Philippines", "Poland", "Singapore", "Spain", "Switzerland",
            "United Kingdom", "United States"};
        std::vector<std::string> shown;
        for (const wxString& entry : dialog.choice_country->GetStrings()) shown.push_back(to_utf8(entry));
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(to_utf8(dialog.choice_country->GetStringSelection()), "United States");
        toggle(dialog.checkbox_askok);  // any change, so that Apply can be clicked
        press_apply(dialog);
        // The choice itself was not touched. Apply writes the code of the entry shown, so the
        // empty country becomes "us".
        EXPECT_EQ(window->config->get("country"), "us");
        choose_country(dialog, "Global");
        press_ok(dialog);
    });
    EXPECT_EQ(window->config->get("country"), "global");
    EXPECT_EQ(saved_settings().get("country"), "global");
}

TEST_F(SettingsTest, CountryWithoutASiteSelectsNothingAndIsKept) {
    // "zz" matches no entry. With nothing selected, OK has to leave the stored code alone instead
    // of writing an empty or first entry.
    open({{"country", "zz"}});
    in_settings([&](pandrel::settings& dialog) {
        EXPECT_EQ(dialog.choice_country->GetSelection(), wxNOT_FOUND);
        press_ok(dialog);
    });
    EXPECT_EQ(window->config->get("country"), "zz");
}

TEST_F(SettingsTest, WindowsOnlyBoxesAreHiddenHereAndTheirSettingsKept) {
    if (SYSTEM() == "Windows") GTEST_SKIP() << "the boxes show on Windows";
    // The two values are opposites on purpose for the check: writing the same state for both
    // hidden boxes would change one of them.
    open({{"systray", "0"}, {"minimized", "1"}});
    in_settings([&](pandrel::settings& dialog) {
        EXPECT_FALSE(dialog.checkbox_systray->IsShown());
        EXPECT_FALSE(dialog.checkbox_startmin->IsShown());
        EXPECT_TRUE(dialog.checkbox_sortending->IsShown());
        // Gives OK a real change to save; "sortendingsoonest" read back as "1" shows that the file
        // was written while the hidden settings stayed.
        toggle(dialog.checkbox_sortending);
        press_ok(dialog);
    });
    const tenvik1::SettingsTable saved = saved_settings();
    EXPECT_EQ(saved.get("systray"), "0");
    EXPECT_EQ(saved.get("minimized"), "1");
    EXPECT_EQ(saved.get("sortendingsoonest"), "1");
}

TEST_F(SettingsTest, EveryChangeEnablesApplyAndCancelKeepsWhatApplySaved) {
    open();
    in_settings([&](pandrel::settings& dialog) {
        type_into(dialog.text_username, "other");
        EXPECT_TRUE(dialog.button_apply->IsEnabled());
        press_apply(dialog);
        // Apply has just disabled its button, so this shows that a later change enables it again.
        // The tick is not applied, and "asksnipe" must still be "0" after Cancel.
        toggle(dialog.checkbox_asksnipe);
        EXPECT_TRUE(dialog.button_apply->IsEnabled());
        type_into(dialog.text_email, "unapplied");
        click_on(dialog.button_cancel);
        // A failed ASSERT returns from the lambda only; the checks after in_settings still run.
        ASSERT_TRUE(PumpUntil([&] { return !dialog.IsShown(); }, 5s));
    });
    const tenvik1::SettingsTable saved = saved_settings();
    EXPECT_EQ(saved.get("username"), "other");
    EXPECT_EQ(saved.get("asksnipe"), "0");
    EXPECT_EQ(saved.get("email"), "");
    EXPECT_EQ(window->config->get("email"), "");
}

TEST_F(SettingsTest, ProxyBoxesFollowTheirCheckBoxes) {
    open();
    in_settings([&](pandrel::settings& dialog) {
        // The element type is spelled out because text boxes and a check box have different
        // pointer types, from which no common list type can be deduced.
        for (wxWindow* field : std::initializer_list<wxWindow*>{dialog.text_proxyhost, dialog.text_proxyport,
                                                                dialog.proxy_password, dialog.text_proxyusername,
                                                                dialog.text_proxypassword})
            EXPECT_FALSE(field->IsEnabled());
        toggle(dialog.proxy_enable);
        EXPECT_TRUE(dialog.button_apply->IsEnabled());
        EXPECT_TRUE(dialog.text_proxyhost->IsEnabled());
        EXPECT_TRUE(dialog.text_proxyport->IsEnabled());
        EXPECT_TRUE(dialog.proxy_password->IsEnabled());
        EXPECT_FALSE(dialog.text_proxyusername->IsEnabled());
        toggle(dialog.proxy_password);
        EXPECT_TRUE(dialog.text_proxyusername->IsEnabled());
        EXPECT_TRUE(dialog.text_proxypassword->IsEnabled());
        // proxy_password stays ticked here, yet the user name and password boxes are disabled:
        // they need both ticks, not just their own.
        toggle(dialog.proxy_enable);
        EXPECT_FALSE(dialog.text_proxyhost->IsEnabled());
        EXPECT_FALSE(dialog.text_proxyusername->IsEnabled());
        EXPECT_FALSE(dialog.text_proxypassword->IsEnabled());
        dialog.settings_cancel();
    });
    // Opened with both ticked, everything is ready to edit.
    window->config->set("proxy", "1");
    // The first dialog was cancelled and stored nothing, so both settings are put straight into
    // the config that the next dialog reads.
    window->config->set("proxy_auth", "1");
    in_settings([&](pandrel::settings& dialog) {
        EXPECT_TRUE(dialog.text_proxyhost->IsEnabled());
        EXPECT_TRUE(dialog.text_proxypassword->IsEnabled());
        dialog.settings_cancel();
    });
}

TEST_F(SettingsTest, DownloadLinkOpensTheDownloadPage) {
    open();
    in_settings([&](pandrel::settings& dialog) {
        EXPECT_EQ(to_utf8(dialog.label_updates->GetToolTipText()), "Click to open in Browser");
        click_on(dialog.label_updates);
        EXPECT_TRUE(PumpUntil([&] { return !opened_addresses().empty(); }, 2s));
        dialog.settings_cancel();
    });
    // Comparing the whole list also proves that one click opened exactly one address.
    EXPECT_EQ(opened_addresses(), std::vector<std::string>{service->base_url() + "/download"});
}

// Every text whole at the default and a large font and in German, the
// report's box tall enough for its eight lines, and the dialog on a screen
// of 1280 x 1024.
TEST_F(SettingsTest, LayoutFitsAtALargeFontAndInGerman) {
    struct Case {
        const char* lang;
        double scale;
    };
    for (const Case& c : {Case{"English", 1.0}, Case{"English", 1.6}, Case{"German", 1.0}, Case{"German", 1.4}}) {
        SCOPED_TRACE(testing::Message() << c.lang << " font x" << c.scale);
        // Declared outside the if so that the changed font lasts for the whole pass: it is set
        // before open builds the windows and released after they are destroyed.
        std::unique_ptr<ScopedDesktopFont> font;
        if (c.scale != 1.0) {
            font = std::make_unique<ScopedDesktopFont>(c.scale);
            ASSERT_TRUE(font->active()) << "cannot change the desktop font";
        }
        open({{"lang", c.lang}});
        in_settings([&](pandrel::settings& dialog) {
            expect_nothing_clipped(&dialog);
            const wxSize size = dialog.GetSize();
            EXPECT_LE(size.x, 1280);
            EXPECT_LE(size.y, 1024);
            EXPECT_GE(dialog.text_diag->GetClientSize().y, 8 * dialog.text_diag->GetCharHeight());
            if (std::string(c.lang) == "German") {
                // The literal is split because a hex escape takes in every hex digit that follows;
                // "\x9Cbe" would swallow the "b" and "e". The same goes for the "fe" of "fen"
                // below.
                EXPECT_EQ(to_utf8(dialog.button_apply->GetLabel()), "\xC3\x9C" "bernehmen");
                EXPECT_EQ(to_utf8(dialog.GetTitle()), "Einstellungen");
                EXPECT_EQ(to_utf8(dialog.check_cert->GetLabel()), "Zertifikat des Dienstes pr\xC3\xBC" "fen");
            }
            // Two of the four cases leave a picture: settings-English-large.png and
            // settings-German.png.
            if (c.scale == 1.6 || (std::string(c.lang) == "German" && c.scale == 1.0)) {
                save_window_picture(&dialog, screenshot_directory() /
                                                 (std::string("settings-") + c.lang + (c.scale > 1 ? "-large" : "") + ".png"));
            }
            dialog.settings_cancel();
        });
        // The loop calls open again within one test, so the old windows, the language and the
        // tables are reset before the next case.
        destroy_top_level_windows();
        reset_language();
        build_tables();
    }
}

}  // namespace
}  // namespace pandrel::test
