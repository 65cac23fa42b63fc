#include "service/core/settings_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <random>
#include <vector>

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

// XML cannot carry control characters (but tab, line feed and carriage
// return) or bytes that are no UTF-8: written as they are, they made the
// whole file unreadable at the next start. Only those characters are lost.
TEST_F(SettingsFile, CharactersXmlCannotCarryAreLeftOutAndTheFileStaysReadable) {
    SettingsTable written = make_default_settings();
    written.set("utmcc", "fixed");
    written.set("username", std::string("de\x10mo\x01\x1f", 7));
    written.set("email", "a\xff" "b\xc3");
    written.set("notes\x02", "x\xef\xbf\xbfy\tz");
    written.set("proxy_pass", "pa\x07ss");
    ASSERT_TRUE(save_settings(written, file()));
    const SettingsTable read = load(file());
    EXPECT_EQ(read.get("username"), "demo");
    EXPECT_EQ(read.get("email"), "a\xef\xbf\xbd" "b\xef\xbf\xbd");
    EXPECT_EQ(read.get("notes"), "xy\tz");
    EXPECT_EQ(read.get("proxy_pass"), "pa\x07ss");  // sealed, so carried whole
    EXPECT_EQ(read.get("snipetime"), written.get("snipetime"));
}

TEST_F(SettingsFile, StandardGzipReadsWhatWasWrittenAndPlainXmlReadsTheSame) {
    // Under this key "s3cret" seals to the text below (checked by OpenSSL
    // alone in the password tests).
    set_password_key_for_tests(std::string(PASSWORD_KEY_SIZE, '\x11'));
    SettingsTable written;
    written.set("username", "Ann & \"Bo\" <b\xc3\xa4r>");
    written.set("email", "line\nnext\tend");
    written.set("lang", "");
    written.set("proxy_pass", "s3cret");
    const std::string document =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<tenvik>\n"
        "\t<settings>\n"
        "\t\t<setting name=\"email\" value=\"line&#10;next&#09;end\" />\n"
        "\t\t<setting name=\"lang\" value=\"\" />\n"
        "\t\t<setting name=\"proxy_pass\" value=\"v1:X5zdCj6ofZu4I4FFO3d7Q5vBRkCYhg==\" protected=\"1\" />\n"
        "\t\t<setting name=\"username\" value=\"Ann &amp; &quot;Bo&quot; &lt;b\xc3\xa4r>\" />\n"
        "\t</settings>\n"
        "</tenvik>\n";
    ASSERT_TRUE(save_settings(written, file()));
    EXPECT_EQ(command_output("gzip -dc '" + file().string() + "'"), document);
    EXPECT_EQ(*read_settings_text(file()), document);

    const SettingsTable read = load(file());
    for (const auto& [key, value] : written.entries()) EXPECT_EQ(read.get(key), value) << key;
    const fs::path plain = tmp.path() / "plain.cfg";
    write_file(plain, document);
    EXPECT_EQ(*read_settings_text(plain), document);
    EXPECT_EQ(load(plain), read);
}

TEST_F(SettingsFile, DefaultsHoldEveryKey) {
    const SettingsTable table = make_default_settings();
    EXPECT_EQ(table.entries().size(), 34u);
    EXPECT_EQ(table.get("autorefresh"), "1");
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

// A file from before the automatic refresh existed gets its default; one
// that turned it off keeps it off.
TEST_F(SettingsFile, AFileWithoutTheNewerKeysReadsWithTheirDefaults) {
    write_file(file(), "<?xml version=\"1.0\"?><tenvik><settings>"
                       "<setting name=\"username\" value=\"ann\"/><setting name=\"autologin\" value=\"0\"/>"
                       "</settings></tenvik>");
    const SettingsTable old = load(file());
    EXPECT_EQ(old.get("username"), "ann");
    EXPECT_EQ(old.get("autologin"), "0");
    EXPECT_EQ(old.get("autorefresh"), "1");

    SettingsTable off = make_default_settings();
    off.set("autorefresh", "0");
    ASSERT_TRUE(save_settings(off, file()));
    EXPECT_EQ(load(file()).get("autorefresh"), "0");

    // The newer key is written after the first ones, which keep their order.
    const std::string document = settings_document(off);
    const auto at = [&](const char* key) { return document.find("name=\"" + std::string(key) + "\""); };
    ASSERT_NE(at("autorefresh"), std::string::npos);
    EXPECT_LT(at("autologin"), at("autotime"));
    for (const char* first : {"autologin", "autotime", "utmcc", "windowsize_y"}) EXPECT_LT(at(first), at("autorefresh")) << first;
}

// A file edited by hand, or written by another version, may hold anything.
TEST(SettingsFlags, OneIsOnZeroIsOffAndAnythingElseTheKeysDefault) {
    struct Case {
        const char* key;
        const char* value;
        bool on;
    };
    const Case cases[] = {
        {"autologin", "1", true},  {"autologin", "0", false}, {"autologin", "", true},
        {"autologin", "yes", true}, {"proxy", "1", true},       {"proxy", "2", false},
        {"proxy", "", false},      {"proxy_auth", "", false},  {"cert", "", true},
        {"cert", "off", true},     {"cert", "0", false},       {"askok", "x", false},
        {"askok", "1", true},      {"toolbar", " 1", true},    {"minimized", "true", false},
        {"autorefresh", "", true}, {"autorefresh", "0", false},
        // The two whose rule is "greater than 0 as text".
        {"autotime", "", false},   {"autotime", "2", true},    {"autotime", "-1", false},
        {"autoupdate", "yes", true}, {"autoupdate", " 1", false},
        // A key without a default.
        {"someflag", "1", true},   {"someflag", "2", false},   {"someflag", "", false},
    };
    for (const Case& c : cases) {
        SettingsTable table = make_default_settings();
        table.set(c.key, c.value);
        EXPECT_EQ(table.flag(c.key), c.on) << c.key << "=\"" << c.value << "\"";
    }
    // A key missing from the table reads as its default too.
    EXPECT_TRUE(SettingsTable().flag("autologin"));
    EXPECT_FALSE(SettingsTable().flag("askok"));
}

TEST_F(SettingsFile, DamagedFilesAreToldApartFromUnreadableOnesAndLeaveTheDefaults) {
    SettingsTable good = make_default_settings();
    good.set("username", "someone");
    const std::string document = settings_document(good);
    const std::string compressed = gzip_compress(document);
    static const char binary[] = "\x00\x01\x02\xff\xfe garbage \x7f";
    std::string flipped = compressed;
    flipped[flipped.size() / 2] ^= 0x55;
    // The gzip trailer: CRC-32 of the document, then its length.
    std::string bad_crc = compressed;
    bad_crc[bad_crc.size() - 8] ^= 0x01;
    std::string bad_length = compressed;
    bad_length[bad_length.size() - 4] ^= 0x01;
    const char* const CUT = ": compressed data cut short";
    const char* const DAMAGED = ": damaged compressed data";
    const struct {
        const char* name;
        std::string bytes;
        FileState state;
        const char* reason;  // after "<path>"
    } cases[] = {
        // Read whole; that they are no settings is the record parser's to say.
        {"empty", "", FileState::read, ""},
        {"binary", std::string(binary, sizeof binary - 1), FileState::read, ""},
        {"malformed", "<tenvik><settings><setting name=\"username\" value=\"x\"/>", FileState::read, ""},
        {"gzip of text", gzip_compress("just some text, no markup"), FileState::read, ""},
        {"truncated", compressed.substr(0, compressed.size() / 2), FileState::damaged, CUT},
        // Every byte of the document is there; only the trailer is missing.
        {"trailer cut", compressed.substr(0, compressed.size() - 8), FileState::damaged, CUT},
        {"corrupt", flipped, FileState::damaged, DAMAGED},
        // zcat would still show every setting of these two.
        {"bad crc", bad_crc, FileState::damaged, DAMAGED},
        {"bad length", bad_length, FileState::damaged, DAMAGED},
    };
    for (const auto& c : cases) {
        const fs::path path = tmp.path() / c.name;
        write_file(path, c.bytes);
        const SettingsFileText file = read_settings_file(path);
        EXPECT_EQ(file.state, c.state) << c.name;
        EXPECT_EQ(file.reason, c.state == FileState::read ? "" : path.string() + c.reason) << c.name;
        EXPECT_EQ(read_settings_text(path).has_value(), c.state == FileState::read) << c.name;
        if (c.state == FileState::read) {
            EXPECT_EQ(file.text, c.name == std::string("gzip of text") ? "just some text, no markup" : c.bytes);
        } else {
            EXPECT_EQ(file.text, "") << c.name << ": never a shorter document";
        }
        EXPECT_EQ(load(path), defaults()) << c.name;
    }

    // Bytes after a whole gzip member are ignored, as gzip -dc does.
    write_file(tmp.path() / "trailing", compressed + "junk");
    EXPECT_EQ(read_settings_file(tmp.path() / "trailing").text, document);

    // Nothing there at all.
    EXPECT_EQ(read_settings_file(tmp.path() / "missing").state, FileState::missing);
    fs::create_symlink(tmp.path() / "absent", tmp.path() / "dangling");
    EXPECT_EQ(read_settings_file(tmp.path() / "dangling").state, FileState::missing);
    EXPECT_EQ(read_settings_file(tmp.path() / "empty" / "below").state, FileState::missing);

    // Not damaged, but nothing a settings file could be read from.
    const fs::path directory = tmp.path() / "dir.cfg";
    fs::create_directory(directory);
    const fs::path fifo = tmp.path() / "fifo.cfg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("loop-b", tmp.path() / "loop-a");
    fs::create_symlink("loop-a", tmp.path() / "loop-b");
    const struct {
        fs::path path;
        std::string reason;
    } unreadable[] = {
        {directory, directory.string() + ": Is a directory"},
        {fifo, fifo.string() + ": not a regular file"},
        {tmp.path() / "loop-a", (tmp.path() / "loop-a").string() + ": Too many levels of symbolic links"},
    };
    for (const auto& c : unreadable) {
        const SettingsFileText file = read_settings_file(c.path);
        EXPECT_EQ(file.state, FileState::unreadable) << c.path;
        EXPECT_EQ(file.reason, c.reason);
    }
}

TEST_F(SettingsFile, DamagedFilesAreKeptAsideOwnerOnlyTheLastThree) {
    const fs::path kept = tmp.path() / "tenvik.cfg.damaged";
    for (const char* bytes : {"first", "second", "third", "fourth"}) {
        write_file(file(), bytes);
        fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                    fs::perms::others_read);
        std::string error;
        const auto where = keep_damaged_file(file(), &error);
        ASSERT_TRUE(where.has_value()) << error;
        EXPECT_EQ(*where, kept);
        EXPECT_FALSE(fs::exists(file()));
    }
    EXPECT_EQ(read_file(kept), "fourth");
    EXPECT_EQ(read_file(tmp.path() / "tenvik.cfg.damaged.1"), "third");
    EXPECT_EQ(read_file(tmp.path() / "tenvik.cfg.damaged.2"), "second");
    EXPECT_FALSE(fs::exists(tmp.path() / "tenvik.cfg.damaged.3"));
    for (const char* name : {"tenvik.cfg.damaged", "tenvik.cfg.damaged.1", "tenvik.cfg.damaged.2"})
        EXPECT_EQ(mode_of(tmp.path() / name), fs::perms::owner_read | fs::perms::owner_write) << name;

    // Nothing to keep: nothing changes and the reason names the place.
    std::string error;
    EXPECT_FALSE(keep_damaged_file(file(), &error).has_value());
    EXPECT_EQ(error, file().string() + ": No such file or directory");
    EXPECT_EQ(read_file(kept), "fourth");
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
    // Only the place and the reason: the window words the sentence.
    EXPECT_EQ(error, file().string() + ": File too large");
    EXPECT_EQ(read_file(file()), before);

    // Targets that cannot be written for anyone.
    const fs::path as_directory = tmp.path() / "dir.cfg";
    fs::create_directory(as_directory);
    EXPECT_FALSE(save_settings(first, as_directory, &error));
    EXPECT_EQ(error, as_directory.string() + ": Is a directory");
    EXPECT_TRUE(fs::is_directory(as_directory));
    EXPECT_FALSE(save_settings(first, file() / "below-a-file.cfg", &error));
    EXPECT_EQ(error, (file() / "below-a-file.cfg").string() + ": Not a directory");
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

// The files of a folder whose names begin with a dot: the writer's
// temporary files.
std::vector<std::string> hidden_files(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().front() == '.') names.push_back(entry.path().filename().string());
    return names;
}

TEST_F(SettingsFile, SymlinkedFileIsWrittenThroughToItsTarget) {
    const fs::path settings_dir = tmp.path() / ".tenvik";
    const fs::path elsewhere = tmp.path() / "dotfiles";
    fs::create_directory(settings_dir);
    fs::create_directory(elsewhere);
    const fs::path real = elsewhere / "pandrel.cfg";
    const fs::path link = settings_dir / CONFIG_FILE;
    SettingsTable written = make_default_settings();
    written.set("username", "through the link");

    const struct {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"absolute", [&] { fs::create_symlink(real, link); }},
        {"relative", [&] { fs::create_symlink("../dotfiles/pandrel.cfg", link); }},
        {"chain", [&] {
             fs::create_symlink("pandrel.cfg", elsewhere / "middle.cfg");
             fs::create_symlink(elsewhere / "middle.cfg", link);
         }},
    };
    for (const auto& c : cases) {
        for (const fs::path& p : {link, elsewhere / "middle.cfg", real}) fs::remove(p);
        c.make();
        for (const bool target_exists : {true, false}) {
            fs::remove(real);
            if (target_exists) {
                ASSERT_TRUE(save_settings(make_default_settings(), real));
                fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
            }
            std::string error;
            ASSERT_TRUE(save_settings(written, link, &error)) << c.name << ": " << error;
            EXPECT_TRUE(fs::is_symlink(link)) << c.name;
            EXPECT_EQ(load(real).get("username"), "through the link") << c.name;
            EXPECT_EQ(load(link).get("username"), "through the link") << c.name;
            EXPECT_EQ(mode_of(real), fs::perms::owner_read | fs::perms::owner_write) << c.name;
            EXPECT_TRUE(hidden_files(elsewhere).empty()) << c.name;
            EXPECT_TRUE(hidden_files(settings_dir).empty()) << c.name;
        }
    }

    // A damaged file behind the link is kept beside itself; the link stays
    // and the next save makes the file anew.
    write_file(real, "damaged");
    ASSERT_EQ(keep_damaged_file(link), fs::path(real.string() + ".damaged"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read_file(real.string() + ".damaged"), "damaged");
    ASSERT_TRUE(save_settings(written, link));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(load(real).get("username"), "through the link");

    // A loop of links is refused and left as it is.
    fs::remove(link);
    fs::create_symlink("loop.cfg", link);
    fs::create_symlink(CONFIG_FILE, settings_dir / "loop.cfg");
    std::string error;
    EXPECT_FALSE(save_settings(written, link, &error));
    EXPECT_EQ(error, link.string() + ": Too many levels of symbolic links");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(settings_dir / "loop.cfg"));
    EXPECT_TRUE(hidden_files(settings_dir).empty());
}

TEST_F(SettingsFile, LeftoversOfInterruptedWritesAreRemovedAtStart) {
    const fs::path dir = tmp.path() / CONFIG_DIR;
    ASSERT_TRUE(prepare_settings_directory(dir));
    // As a write killed before its rename leaves them.
    auto leftover = [&](const std::string& name) {
        std::string pattern = (dir / ("." + name + ".XXXXXX")).string();
        const int fd = ::mkstemp(pattern.data());
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, "secret", 6), 6);
        ::close(fd);
        return fs::path(pattern);
    };
    const fs::path settings_leftover = leftover(CONFIG_FILE);
    const fs::path key_leftover = leftover(KEY_FILE);

    // A write in progress holds its temporary file locked.
    const fs::path in_progress = leftover(CONFIG_FILE);
    const int held = ::open(in_progress.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    // What only looks alike stays.
    const fs::path outside = tmp.path() / "outside";
    write_file(outside, "not ours to remove");
    std::vector<fs::path> kept = {dir / ".tenvik.cfg.abc",         dir / ".tenvik.cfg.abcdefg",
                                  dir / ".tenvik.cfg.ab-def",      dir / "tenvik.cfg.abcdef",
                                  dir / ".other.cfg.abcdef",       dir / ".tenvik.cfg.damaged",
                                  dir / "tenvik.cfg.damaged"};
    for (const fs::path& p : kept) write_file(p, "x");
    fs::create_symlink(outside, dir / ".tenvik.cfg.Link01");
    kept.push_back(dir / ".tenvik.cfg.Link01");
    fs::create_directory(dir / ".tenvik.cfg.Dir001");
    kept.push_back(dir / ".tenvik.cfg.Dir001");
    kept.push_back(in_progress);
    if (geteuid() == 0) {
        const fs::path foreign = leftover(CONFIG_FILE);
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
        kept.push_back(foreign);
    }

    ASSERT_TRUE(prepare_settings_directory(dir));
    EXPECT_FALSE(fs::exists(settings_leftover));
    EXPECT_FALSE(fs::exists(key_leftover));
    for (const fs::path& p : kept) EXPECT_TRUE(fs::exists(fs::symlink_status(p))) << p;
    EXPECT_EQ(read_file(outside), "not ours to remove");

    // Once the write has ended, its file goes at the next start.
    ::close(held);
    EXPECT_EQ(remove_leftover_temporaries(dir / CONFIG_FILE), 1u);
    EXPECT_FALSE(fs::exists(in_progress));

    // Beside the file a settings link points to, too.
    const fs::path elsewhere = tmp.path() / "dotfiles";
    fs::create_directory(elsewhere);
    fs::remove(dir / CONFIG_FILE);
    fs::create_symlink(elsewhere / "pandrel.cfg", dir / CONFIG_FILE);
    write_file(elsewhere / ".pandrel.cfg.Ab12Cd", "secret");
    EXPECT_EQ(remove_leftover_temporaries(dir / CONFIG_FILE), 1u);
    EXPECT_FALSE(fs::exists(elsewhere / ".pandrel.cfg.Ab12Cd"));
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
