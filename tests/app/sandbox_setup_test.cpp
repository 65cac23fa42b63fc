#include <gtest/gtest.h>

#include <set>

#include "app/sandbox_setup.h"
#include "service/core/password.h"
#include "service/core/settings_store.h"
#include "tests/support/temp_dirs.h"

namespace {

// Sets an environment variable for the scope, or removes it (nullptr).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SandboxSetup, StateDirectoryFollowsXdgStateHomeElseHome) {
    ScopedEnv home("HOME", "/home/someone");
    {
        ScopedEnv state("XDG_STATE_HOME", "/var/state");
        EXPECT_EQ(pandrel::sandbox_state_directory(), "/var/state/pandrel-sandbox");
    }
    for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/state"}) {
        ScopedEnv state("XDG_STATE_HOME", unusable);
        EXPECT_EQ(pandrel::sandbox_state_directory(), "/home/someone/.local/state/pandrel-sandbox");
    }
}

TEST(SandboxSetup, RandomPasswordsAreFreshAndPlain) {
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        const std::string pw = pandrel::random_password();
        ASSERT_EQ(pw.size(), 16u);
        for (char c : pw) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << pw;
        EXPECT_EQ(pw.find_first_of("lIO01"), std::string::npos) << pw;
        seen.insert(pw);
    }
    EXPECT_EQ(seen.size(), 20u);
}

class DemoAccount : public pandrel::test::AppDataTest {};

TEST_F(DemoAccount, IsStoredProtectedAndSignsInAtStart) {
    ASSERT_TRUE(tenvik1::prepare_settings_directory(appdata.settings_dir()));
    tenvik1::init_password_key(appdata.settings_dir());
    tenvik1::SettingsTable settings = tenvik1::make_default_settings();
    settings.set("autologin", "0");

    pandrel::store_demo_account(settings, "demo", "s3cretDemoPass");
    EXPECT_EQ(settings.get("username"), "demo");
    EXPECT_EQ(settings.get("autologin"), "1");
    EXPECT_NE(settings.get("password"), "s3cretDemoPass");
    EXPECT_EQ(tenvik1::mydecrypt(settings.get("password")), "s3cretDemoPass");
    tenvik1::reset_password_key();
}

}  // namespace
