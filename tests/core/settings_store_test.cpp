#include "service/core/settings_store.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <random>

#include "core_test_support.h"
#include "service/core/password.h"
#include "service/core/record_parser.h"

namespace tenvik1 {
namespace {

using namespace core_test;

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(tmp.path().empty());
        set_password_key_for_tests(std::string(PASSWORD_KEY_SIZE, '\x5a'));
    }
    void TearDown() override { reset_password_key(); }

    // Defaults overlaid with the file, as start-up reads it.
    static SettingsTable load(const fs::path& path) {
        SettingsTable table = make_default_settings();
        table.set("utmcc", "fixed");
        if (const auto text = read_settings_text(path)) _parsedata(*text, table, {}, {});
        return table;
    }
    static SettingsTable defaults() { return load(""); }

    static SettingsTable unusual_settings() {
        SettingsTable table = make_default_settings();
        const SettingsTable defaults = table;
        for (const auto& [key, value] : defaults.entries())
            table.set(key, key + " \xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80 & < > \" ' \t tab\nline");
        table.set("password", mycrypt("s3cret"));
        table.set("proxy_pass", "pr\xc3\xb6xy & \"pass\"");
        table.set("future_key", "kept");
        return table;
    }

    fs::path file() const { return tmp.path() / CONFIG_FILE; }
    TempDir tmp;
};

TEST_F(SettingsFile, EveryKeyRoundTrips) {
    const SettingsTable written = unusual_settings();
    std::string error;
    ASSERT_TRUE(save_settings(written, file(), &error)) << error;
    const SettingsTable read = load(file());
    EXPECT_EQ(read, written);
    EXPECT_EQ(read.get("proxy_pass"), "pr\xc3\xb6xy & \"pass\"");
}

TEST_F(SettingsFile, StandardGzipReadsWhatWasWrittenAndPlainXmlReadsTheSame) {
    const SettingsTable written = unusual_settings();
    ASSERT_TRUE(save_settings(written, file()));
    const std::string document = settings_document(written);
    EXPECT_EQ(command_output("gzip -dc '" + file().string() + "'"), document);
    EXPECT_EQ(*read_settings_text(file()), document);

    const fs::path plain = tmp.path() / "plain.cfg";
    write_file(plain, document);
    EXPECT_EQ(*read_settings_text(plain), document);
    EXPECT_EQ(load(plain), written);
}

TEST_F(SettingsFile, DefaultsHoldEveryKey) {
    const SettingsTable table = make_default_settings();
    EXPECT_EQ(table.entries().size(), 33u);
    EXPECT_EQ(table.get("gridfields"), "ebayid|title|seller|currentbid|qnty|timeleft|mybid|group");
    EXPECT_EQ(table.get("gridsizes"), "87|250|120|85|37|85|30|68|70|85|45|52|60|70|90|30");
    EXPECT_EQ(table.get("snipetime"), "5");
    EXPECT_EQ(table.get("windowsize_x"), "1000");
    EXPECT_EQ(table.get("lang"), "English");
    EXPECT_TRUE(table.flag("autologin"));
    EXPECT_FALSE(table.flag("proxy_auth"));
    EXPECT_FALSE(table.get("utmcc").empty());
    EXPECT_NE(table.get("utmcc"), make_default_settings().get("utmcc"));
}

TEST_F(SettingsFile, DamagedFilesLeaveTheDefaults) {
    SettingsTable good = make_default_settings();
    good.set("username", "someone");
    const std::string compressed = gzip_compress(settings_document(good));
    static const char binary[] = "\x00\x01\x02\xff\xfe garbage \x7f";
    std::string flipped = compressed;
    flipped[flipped.size() / 2] ^= 0x55;
    const struct {
        const char* name;
        std::string bytes;
        bool readable;  // the bytes come back, but parse to nothing
    } cases[] = {
        {"empty", "", true},
        {"binary", std::string(binary, sizeof binary - 1), true},
        {"malformed", "<tenvik><settings><setting name=\"username\" value=\"x\"/>", true},
        {"not ours", "<html><body>Service unavailable</body></html>", true},
        {"truncated", compressed.substr(0, compressed.size() / 2), false},
        // Every byte of the document is there; only the trailer is missing.
        {"trailer cut", compressed.substr(0, compressed.size() - 8), false},
        {"corrupt", flipped, false},
    };
    for (const auto& c : cases) {
        const fs::path path = tmp.path() / c.name;
        write_file(path, c.bytes);
        EXPECT_EQ(read_settings_text(path).has_value(), c.readable) << c.name;
        EXPECT_EQ(load(path), defaults()) << c.name;
    }
    EXPECT_FALSE(read_settings_text(tmp.path() / "missing").has_value());
    EXPECT_FALSE(read_settings_text(tmp.path()).has_value());
}

TEST_F(SettingsFile, FailedWritesKeepThePreviousFile) {
    SettingsTable first = make_default_settings();
    first.set("username", "first");
    ASSERT_TRUE(save_settings(first, file()));
    const std::string before = read_file(file());

    // A write that runs out of room: a file size limit stops root too.
    SettingsTable big = first;
    std::string noise;
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) noise += static_cast<char>('a' + random() % 26);
    big.set("username", noise);
    rlimit old_limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_limit;
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool saved = save_settings(big, file(), &error);
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(saved);
    EXPECT_NE(error.find("Could not save the settings"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_EQ(read_file(file()), before);

    // Targets that cannot be written for anyone.
    const fs::path as_directory = tmp.path() / "dir.cfg";
    fs::create_directory(as_directory);
    EXPECT_FALSE(save_settings(first, as_directory, &error));
    EXPECT_TRUE(fs::is_directory(as_directory));
    EXPECT_FALSE(save_settings(first, file() / "below-a-file.cfg", &error));
    EXPECT_EQ(read_file(file()), before);

    if (geteuid() != 0) {
        fs::permissions(tmp.path(), fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
        EXPECT_FALSE(save_settings(big, file(), &error));
        fs::permissions(tmp.path(), fs::perms::owner_all, fs::perm_options::replace);
        EXPECT_EQ(read_file(file()), before);
    }

    // No temporary file is left behind by any of the failures.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(tmp.path())) ++entries;
    EXPECT_EQ(entries, 2u);  // the settings file and dir.cfg
}

TEST_F(SettingsFile, OwnerOnlyPermissionsAlsoRetightened) {
    const fs::path dir = tmp.path() / CONFIG_DIR;
    ASSERT_TRUE(prepare_settings_directory(dir));
    EXPECT_EQ(mode_of(dir), fs::perms::owner_all);
    ASSERT_TRUE(save_settings(make_default_settings(), dir / CONFIG_FILE));
    EXPECT_EQ(mode_of(dir / CONFIG_FILE), fs::perms::owner_read | fs::perms::owner_write);

    fs::permissions(dir, fs::perms::all, fs::perm_options::replace);
    fs::permissions(dir / CONFIG_FILE, fs::perms::all, fs::perm_options::replace);
    ASSERT_TRUE(prepare_settings_directory(dir));
    EXPECT_EQ(mode_of(dir), fs::perms::owner_all);
    EXPECT_EQ(mode_of(dir / CONFIG_FILE), fs::perms::owner_read | fs::perms::owner_write);

    // One level only, and a file in the way is reported.
    std::string error;
    EXPECT_FALSE(prepare_settings_directory(tmp.path() / "missing" / CONFIG_DIR, &error));
    EXPECT_FALSE(error.empty());
    write_file(tmp.path() / "plain", "x");
    EXPECT_FALSE(prepare_settings_directory(tmp.path() / "plain", &error));
}

TEST_F(SettingsFile, AppDataDecidesTheFolderThenHome) {
    {
        ScopedEnv appdata("APPDATA", tmp.path().c_str());
        EXPECT_EQ(settings_directory(), tmp.path() / ".tenvik");
    }
    ScopedEnv no_appdata("APPDATA", nullptr);
    ScopedEnv home("HOME", (tmp.path() / "home").c_str());
    EXPECT_EQ(settings_directory(), tmp.path() / "home" / ".tenvik");
    ScopedEnv empty_appdata("APPDATA", "");
    EXPECT_EQ(application_data_folder(), tmp.path() / "home");
}

class Migration : public SettingsFile {
protected:
    void SetUp() override {
        SettingsFile::SetUp();
        fs::create_directory(program_dir);
        fs::create_directory(settings_dir);
    }
    const fs::path program_dir = tmp.path() / "program";
    const fs::path settings_dir = tmp.path() / ".tenvik";
    const fs::path old_file = program_dir / CONFIG_FILE;
    const fs::path new_file = settings_dir / CONFIG_FILE;
    const std::string old_content =
        "<?xml version=\"1.0\"?>\n<tenvik><settings><setting name=\"username\" value=\"old\"/></settings></tenvik>\n";
};

TEST_F(Migration, NeitherFile) {
    EXPECT_FALSE(migrate_old_settings(old_file, new_file));
    EXPECT_FALSE(fs::exists(new_file));
}

TEST_F(Migration, MovesTheOldFileCompressedAndUnchanged) {
    write_file(old_file, old_content);
    EXPECT_TRUE(migrate_old_settings(old_file, new_file));
    EXPECT_FALSE(fs::exists(old_file));
    EXPECT_EQ(command_output("gzip -dc '" + new_file.string() + "'"), old_content);
    EXPECT_EQ(mode_of(new_file), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(load(new_file).get("username"), "old");
}

TEST_F(Migration, BothFilesLeaveTheOldOneAlone) {
    write_file(old_file, old_content);
    SettingsTable current = make_default_settings();
    current.set("username", "current");
    ASSERT_TRUE(save_settings(current, new_file));
    const std::string new_before = read_file(new_file);
    const auto old_time = fs::last_write_time(old_file);

    EXPECT_FALSE(migrate_old_settings(old_file, new_file));
    EXPECT_EQ(read_file(old_file), old_content);
    EXPECT_EQ(fs::last_write_time(old_file), old_time);
    EXPECT_EQ(read_file(new_file), new_before);
}

TEST_F(Migration, OldFileStaysWhenTheNewOneCannotBeWritten) {
    write_file(old_file, old_content);
    EXPECT_FALSE(migrate_old_settings(old_file, tmp.path() / "absent" / CONFIG_FILE));
    EXPECT_EQ(read_file(old_file), old_content);
}

}  // namespace
}  // namespace tenvik1
