#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "app/process_state.h"
#include "app/sandbox_setup.h"
#include "app/startup_steps.h"
#include "service/core/password.h"
#include "service/core/record_parser.h"
#include "service/core/settings_store.h"
#include "tests/support/temp_dirs.h"

namespace {

namespace fs = std::filesystem;

std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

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

// The launcher stores the demo account at every start; a settings file it
// cannot read is kept aside first, never replaced unkept.
TEST_F(DemoAccount, LauncherKeepsADamagedSettingsFileBeforeStoringTheAccount) {
    pandrel::reset_process_state();
    const fs::path program_dir = appdata.sub("program");
    pandrel::prepare_settings_disk(program_dir);
    // A settings file whose gzip check fails: every setting is still in it.
    std::string damaged = tenvik1::gzip_compress(
        "<tenvik><settings><setting name=\"username\" value=\"own account\"/></settings></tenvik>");
    damaged[damaged.size() - 8] ^= 0x01;
    std::ofstream(appdata.settings_file(), std::ios::binary) << damaged;

    std::string error;
    ASSERT_TRUE(pandrel::store_demo_account_in_settings("demo", "s3cretDemoPass", &error)) << error;
    const fs::path kept = appdata.settings_dir() / "tenvik.cfg.damaged";
    EXPECT_EQ(read_bytes(kept), damaged);
    EXPECT_EQ(pandrel::process().startup_problem, "The settings file could not be read and was kept as " +
                                                       kept.string() + "; the default settings are in use");
    tenvik1::SettingsTable stored = tenvik1::make_default_settings();
    const auto text = tenvik1::read_settings_text(appdata.settings_file());
    ASSERT_TRUE(text.has_value());
    ASSERT_TRUE(tenvik1::_parsedata(*text, stored, {}, {}).ok);
    EXPECT_EQ(stored.get("username"), "demo");
    EXPECT_EQ(tenvik1::mydecrypt(stored.get("password")), "s3cretDemoPass");

    // At the next launch the file reads again, and the kept copy stays.
    pandrel::reset_process_state();
    pandrel::prepare_settings_disk(program_dir);
    ASSERT_TRUE(pandrel::store_demo_account_in_settings("demo", "an0therPass", &error)) << error;
    EXPECT_EQ(pandrel::process().startup_problem, "");
    EXPECT_EQ(read_bytes(kept), damaged);
    EXPECT_FALSE(fs::exists(appdata.settings_dir() / "tenvik.cfg.damaged.1"));

    // What cannot be kept aside is not written over; the account still
    // reaches this run's table.
    pandrel::reset_process_state();
    fs::remove(appdata.settings_file());
    fs::create_directories(appdata.settings_file() / "inside");
    pandrel::prepare_settings_disk(program_dir);
    EXPECT_FALSE(pandrel::store_demo_account_in_settings("demo", "s3cretDemoPass", &error));
    EXPECT_EQ(error, "the settings file is not written in this run");
    EXPECT_TRUE(fs::is_directory(appdata.settings_file() / "inside"));
    EXPECT_EQ(pandrel::process().settings.get("username"), "demo");
    pandrel::reset_process_state();
    tenvik1::reset_password_key();
}

}  // namespace
