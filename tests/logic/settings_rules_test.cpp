// The settings dialog's rules without a window: filling the form from the
// settings, writing it back, the country order and what makes a new web
// client or a profile request.

#include "settings/settings_rules.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "service/core/password.h"

namespace pandrel {
namespace {

const std::map<std::string, std::string> COUNTRIES_EN{
    {"United States", "us"}, {"Germany", "de"}, {"Global", "global"}, {"Austria", "at"}};
const std::map<std::string, std::string> CODES_EN{
    {"us", "United States"}, {"de", "Germany"}, {"global", "Global"}, {"at", "Austria"}, {"", "United States"}};

class SettingsRules : public ::testing::Test {
protected:
    void SetUp() override { tenvik1::set_password_key_for_tests(std::string(tenvik1::PASSWORD_KEY_SIZE, '\x22')); }
    void TearDown() override { tenvik1::reset_password_key(); }

    // The form as the dialog shows it for the defaults with a stored account.
    SettingsForm opened() {
        table.set("username", "bob");
        table.set("password", tenvik1::mycrypt("old secret"));
        return form_from_settings(table, CODES_EN);
    }
    tenvik1::SettingsTable table = tenvik1::make_default_settings();
};

TEST_F(SettingsRules, FormShowsThePlaceholderForAStoredPasswordAndNothingElse) {
    const SettingsForm form = opened();
    EXPECT_EQ(form.password, "saved password");
    EXPECT_EQ(form.username, "bob");
    EXPECT_EQ(form.snipetime, "5");
    EXPECT_EQ(form.grouptowin, "") << "\"0\" shows as an empty box";
    ASSERT_TRUE(form.country.has_value());
    EXPECT_EQ(*form.country, "United States") << "the empty code is the United States site";
    EXPECT_TRUE(form.cert);
    EXPECT_TRUE(form.keepalive);
    EXPECT_FALSE(form.proxy);
    EXPECT_FALSE(form.proxy_auth) << "an empty proxy_auth is off";
    EXPECT_FALSE(form.minimized);

    table.set("password", "");
    table.set("grouptowin", "3");
    table.set("country", "global");
    const SettingsForm other = form_from_settings(table, CODES_EN);
    EXPECT_EQ(other.password, "");
    EXPECT_EQ(other.grouptowin, "3");
    EXPECT_EQ(other.country.value_or("?"), "Global");

    table.set("country", "xx");
    EXPECT_FALSE(form_from_settings(table, CODES_EN).country.has_value()) << "a code without a site selects nothing";
}

TEST_F(SettingsRules, PasswordBoxKeepsReplacesOrEmptiesTheStoredPassword) {
    struct Case {
        const char* box;
        const char* password;   // restored from the stored form
        const char* passwordf;  // restored from the stored form
    };
    const Case cases[] = {
        {"saved password", "old secret", "saved password"},    // untouched
        {"  saved password ", "old secret", "saved password"},  // the placeholder, typed with blanks
        {"", "", ""},
        {" new one ", "new one", "new one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        SettingsForm form = opened();
        form.password = c.box;
        loadfromform(form, table, COUNTRIES_EN);
        EXPECT_EQ(tenvik1::mydecrypt(table.get("password")), c.password);
        EXPECT_EQ(tenvik1::mydecrypt(table.get("passwordf")), c.passwordf);
        if (!std::string(c.password).empty()) {
            EXPECT_NE(table.get("password"), c.password) << "stored in the clear";
        }
    }
    SettingsForm emptied = opened();
    emptied.password = "";
    loadfromform(emptied, table, COUNTRIES_EN);
    EXPECT_EQ(table.get("password"), "") << "an emptied box leaves no password stored";
}

TEST_F(SettingsRules, SnipeTimeIsAWholeNumberElseFive) {
    const std::pair<const char*, const char*> cases[] = {
        {"abc", "5"}, {" 12 ", "12"}, {"+7", "7"}, {"-3", "-3"}, {"007", "7"}, {"", "5"},
        {"1.5", "5"}, {"12 s", "5"}, {"+-1", "5"}, {"99999999999999999999", "5"},
    };
    for (const auto& [box, stored] : cases) {
        SCOPED_TRACE(box);
        SettingsForm form = opened();
        form.snipetime = box;
        loadfromform(form, table, COUNTRIES_EN);
        EXPECT_EQ(table.get("snipetime"), stored);
    }
}

TEST_F(SettingsRules, ItemsToWinAreDigitsElseZeroWithTheBoxEmptied) {
    struct Case {
        const char* box;
        const char* stored;
        bool emptied;
    };
    const Case cases[] = {
        {"3a", "0", true}, {"0", "0", false}, {" 4 ", "4", false}, {"", "0", true},
        {"007", "007", false}, {"-1", "0", true}, {"1 2", "0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        SettingsForm form = opened();
        form.grouptowin = c.box;
        EXPECT_EQ(loadfromform(form, table, COUNTRIES_EN).empty_grouptowin_box, c.emptied);
        EXPECT_EQ(table.get("grouptowin"), c.stored);
    }
}

TEST_F(SettingsRules, CountryNameStoresItsCodeAndNoChoiceKeepsTheSetting) {
    SettingsForm form = opened();
    form.country = "Global";
    loadfromform(form, table, COUNTRIES_EN);
    EXPECT_EQ(table.get("country"), "global");

    table.set("country", "");
    form = opened();  // the empty code shows as the United States
    loadfromform(form, table, COUNTRIES_EN);
    EXPECT_EQ(table.get("country"), "us");

    table.set("country", "xx");
    form = opened();
    ASSERT_FALSE(form.country.has_value());
    loadfromform(form, table, COUNTRIES_EN);
    EXPECT_EQ(table.get("country"), "xx");
    form.country = "Atlantis";
    loadfromform(form, table, COUNTRIES_EN);
    EXPECT_EQ(table.get("country"), "xx");
}

TEST_F(SettingsRules, EveryFieldIsWrittenBackTrimmedAndFlagsAsOneOrZero) {
    SettingsForm form = opened();
    form.username = "  carol ";
    form.email = " c@example.org ";
    form.proxy_host = " proxy.local ";
    form.proxy_port = " 3128 ";
    form.proxy_user = " u ";
    form.proxy_pass = " p w ";
    form.proxy = true;
    form.proxy_auth = true;
    form.autologin = false;
    form.cert = false;
    form.keepalive = false;
    form.autotime = false;
    form.autoupdate = false;
    form.systray = false;
    form.minimized = true;
    form.sortendingsoonest = true;
    form.asksnipe = true;
    form.askok = true;
    loadfromform(form, table, COUNTRIES_EN);
    const std::map<std::string, std::string> expected{
        {"username", "carol"}, {"email", "c@example.org"}, {"proxy_host", "proxy.local"},
        {"proxy_port", "3128"}, {"proxy_user", "u"}, {"proxy_pass", "p w"},
        {"proxy", "1"}, {"proxy_auth", "1"}, {"autologin", "0"}, {"cert", "0"}, {"keepalive", "0"},
        {"autotime", "0"}, {"autoupdate", "0"}, {"systray", "0"}, {"minimized", "1"},
        {"sortendingsoonest", "1"}, {"asksnipe", "1"}, {"askok", "1"},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(table.get(key), value) << key;
    EXPECT_EQ(form_from_settings(table, CODES_EN).proxy_pass, "p w") << "the proxy password is shown as stored";
}

TEST(SettingsCountries, SortedByCharacterCode) {
    const std::map<std::string, std::string> german{
        {"\xC3\x96sterreich", "at"}, {"Vereinigte Staaten", "us"}, {"Global", "global"},
        {"Belgien (fr)", "befr"}, {"Belgien (nl)", "benl"}, {"eBay Test", "t"}, {"Deutschland", "de"}};
    const std::vector<std::string> expected{"Belgien (fr)", "Belgien (nl)", "Deutschland", "Global",
                                            "Vereinigte Staaten", "eBay Test", "\xC3\x96sterreich"};
    EXPECT_EQ(sorted_country_names(german), expected);
}

TEST(SettingsConnection, WatchedFieldsIncludingTheCertificateCheckMakeANewClient) {
    tenvik1::SettingsTable table = tenvik1::make_default_settings();
    const WatchedValues at_opening = watched_values(table);
    EXPECT_FALSE(connection_changed(at_opening, table));
    const std::pair<const char*, bool> cases[] = {
        {"keepalive", true}, {"proxy", true}, {"proxy_host", true}, {"proxy_port", true},
        {"proxy_auth", true}, {"proxy_user", true}, {"proxy_pass", true}, {"cert", true},
        {"email", false}, {"username", false}, {"snipetime", false}, {"autologin", false},
    };
    for (const auto& [key, watched] : cases) {
        tenvik1::SettingsTable changed = table;
        changed.set(key, table.get(key) == "1" ? "0" : "1");
        EXPECT_EQ(connection_changed(at_opening, changed), watched) << key;
    }
    // Apply writes the empty default of proxy_auth back as "0": the same off.
    tenvik1::SettingsTable written = table;
    ASSERT_EQ(table.get("proxy_auth"), "");
    written.set("proxy_auth", "0");
    EXPECT_FALSE(connection_changed(at_opening, written));
}

TEST(SettingsProfile, DueOnlineWhenTheEmailOrItemsToWinChanged) {
    tenvik1::SettingsTable table = tenvik1::make_default_settings();
    table.set("email", "new@example.org");
    table.set("grouptowin", "2");
    EXPECT_TRUE(profile_due(true, "old@example.org", "2", table));
    EXPECT_TRUE(profile_due(true, "new@example.org", "0", table));
    EXPECT_FALSE(profile_due(true, "new@example.org", "2", table));
    EXPECT_FALSE(profile_due(false, "old@example.org", "0", table));
}

}  // namespace
}  // namespace pandrel
