#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <fstream>
#include <sstream>

#include "app/constants.h"
#include "app/process_state.h"
#include "app/startup_steps.h"
#include "service/core/settings_store.h"
#include "service/core/webclient2.h"
#include "tests/support/temp_dirs.h"

namespace fs = std::filesystem;

namespace {

std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void write_bytes(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

std::string gunzip(const fs::path& file) {
    std::string text;
    gzFile in = gzopen(file.c_str(), "rb");
    if (in == nullptr) return text;
    char buffer[4096];
    int n;
    while ((n = gzread(in, buffer, sizeof buffer)) > 0) text.append(buffer, n);
    gzclose(in);
    return text;
}

unsigned mode_of(const fs::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

std::string settings_xml(const std::string& user) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><tenvik><settings><setting name=\"username\" value=\"" +
           user + "\"/></settings></tenvik>";
}

class StartupSteps : public pandrel::test::AppDataTest {
protected:
    void SetUp() override {
        AppDataTest::SetUp();
        pandrel::reset_process_state();
        program_dir = appdata.sub("program");
    }
    void TearDown() override { pandrel::reset_process_state(); }

    void start_up() {
        pandrel::prepare_settings_disk(program_dir);
        pandrel::load_settings();
    }

    fs::path program_dir;
};

TEST(UserAgent, Form) {
    EXPECT_EQ(pandrel::user_agent("1.2.2", "Linux", "Linux-6.1.0-18-amd64-#1 SMP", "de-DE"),
              "Pandrel/1.2.2 (Linux; Linux-6.1.0-18-amd64-#1 SMP; de-DE)");
    EXPECT_EQ(pandrel::user_agent("1.2.2", "Windows", "Windows-10-10.0.19045", ""),
              "Pandrel/1.2.2 (Windows; Windows-10-10.0.19045; )");
}

TEST(UserAgent, SetBeforeStartWithVersionAndSystem) {
    pandrel::init_program();
    EXPECT_EQ(tenvik1::identity().version, "1.2.2");
    EXPECT_FALSE(pandrel::SYSTEM().empty());
    EXPECT_EQ(webclient2::myua.rfind("Pandrel/1.2.2 (" + pandrel::SYSTEM() + "; ", 0), 0u)
        << webclient2::myua;
}

TEST_F(StartupSteps, NothingOnDiskGivesDefaultsAndAnOwnerOnlyDirectory) {
    start_up();
    EXPECT_EQ(pandrel::process().config_path, appdata.settings_file());
    EXPECT_EQ(mode_of(appdata.settings_dir()), 0700u);
    EXPECT_FALSE(fs::exists(appdata.settings_file()));
    EXPECT_EQ(pandrel::process().settings, [] {
        auto defaults = tenvik1::make_default_settings();
        defaults.set("utmcc", pandrel::process().settings.get("utmcc"));
        return defaults;
    }());
    EXPECT_TRUE(pandrel::process().startup_problem.empty());
}

TEST_F(StartupSteps, WiderDirectoryIsTightenedAtEveryStart) {
    fs::create_directory(appdata.settings_dir());
    ::chmod(appdata.settings_dir().c_str(), 0755);
    start_up();
    EXPECT_EQ(mode_of(appdata.settings_dir()), 0700u);
}

TEST_F(StartupSteps, OldFileIsMovedInCompressedAndRead) {
    const std::string old = settings_xml("from-old-file");
    write_bytes(program_dir / "tenvik.cfg", old);
    start_up();
    EXPECT_FALSE(fs::exists(program_dir / "tenvik.cfg"));
    const std::string stored = read_bytes(appdata.settings_file());
    ASSERT_GE(stored.size(), 2u);
    EXPECT_EQ(stored.substr(0, 2), "\x1f\x8b");  // gzip
    EXPECT_EQ(gunzip(appdata.settings_file()), old);
    EXPECT_EQ(pandrel::process().settings.get("username"), "from-old-file");
}

TEST_F(StartupSteps, OldFileIsLeftAloneWhenASettingsFileExists) {
    fs::create_directory(appdata.settings_dir());
    write_bytes(appdata.settings_file(), settings_xml("current"));  // plain XML reads as well
    write_bytes(program_dir / "tenvik.cfg", settings_xml("old"));
    start_up();
    EXPECT_EQ(read_bytes(program_dir / "tenvik.cfg"), settings_xml("old"));
    EXPECT_EQ(pandrel::process().settings.get("username"), "current");
}

TEST_F(StartupSteps, UnusableSettingsFolderKeepsDefaultsAndSaysWhy) {
    // APPDATA names a file, so the settings directory cannot be made in it.
    const fs::path not_a_dir = appdata.path() / "plain-file";
    write_bytes(not_a_dir, "x");
    ::setenv("APPDATA", not_a_dir.c_str(), 1);
    write_bytes(program_dir / "tenvik.cfg", settings_xml("old"));
    start_up();
    EXPECT_EQ(pandrel::process().startup_problem,
              "Settings cannot be saved: " + (not_a_dir / ".tenvik").string() + ": Not a directory");
    EXPECT_TRUE(fs::exists(program_dir / "tenvik.cfg"));
    EXPECT_EQ(pandrel::process().settings.get("username"), "");
}

std::string gzip_bytes(const std::string& text) {
    std::string out(compressBound(text.size()) + 32, '\0');
    z_stream zs{};
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    zs.avail_in = static_cast<uInt>(text.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// The user's settings as the program writes them: account, stored password
// and choices, gzip-compressed.
std::string users_file() {
    return gzip_bytes(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><tenvik><settings>"
        "<setting name=\"username\" value=\"sniper\"/><setting name=\"password\" value=\"v1:c2VhbGVk\"/>"
        "<setting name=\"toolbar\" value=\"0\"/></settings></tenvik>");
}

TEST_F(StartupSteps, DamagedSettingsFileIsKeptAsideBeforeTheNextSave) {
    const std::string good = users_file();
    std::string corrupt = good;
    corrupt[good.size() / 2] ^= 0x55;
    std::string bad_crc = good;
    bad_crc[good.size() - 8] ^= 0x01;
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"truncated gzip", good.substr(0, good.size() / 2)},
        {"corrupt gzip", corrupt},
        {"bad CRC", bad_crc},
        {"gzip of non-XML", gzip_bytes("username=sniper\npassword=v1:c2VhbGVk\n")},
        {"plain non-XML", "username=sniper\npassword=v1:c2VhbGVk\n"},
        {"unclosed XML", "<tenvik><settings><setting name=\"username\" value=\"sniper\"/>"},
    };
    const fs::path kept = appdata.settings_dir() / "tenvik.cfg.damaged";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pandrel::reset_process_state();
        fs::remove_all(appdata.settings_dir());
        fs::create_directory(appdata.settings_dir());
        write_bytes(appdata.settings_file(), c.bytes);

        start_up();
        const pandrel::ProcessState& state = pandrel::process();
        EXPECT_EQ(state.startup_problem, "The settings file could not be read and was kept as " + kept.string() +
                                             "; the default settings are in use");
        EXPECT_EQ(state.config_path, appdata.settings_file());
        EXPECT_EQ(state.settings.get("username"), "");
        EXPECT_EQ(state.settings.get("toolbar"), "1");

        // The next change of a setting writes a new file; the user's bytes stay.
        pandrel::process().settings.set("toolbar", "0");
        std::string error;
        ASSERT_TRUE(tenvik1::save_settings(state.settings, state.config_path, &error)) << error;
        EXPECT_EQ(read_bytes(kept), c.bytes);
        EXPECT_EQ(mode_of(kept), 0600u);
        const tenvik1::SettingsFileText saved = tenvik1::read_settings_file(appdata.settings_file());
        EXPECT_EQ(saved.state, tenvik1::FileState::read);
        EXPECT_NE(saved.text.find("<setting name=\"toolbar\" value=\"0\" />"), std::string::npos);

        // The new file is read at the next start without a word.
        pandrel::reset_process_state();
        start_up();
        EXPECT_EQ(pandrel::process().startup_problem, "");
        EXPECT_EQ(pandrel::process().settings.get("toolbar"), "0");
        EXPECT_EQ(read_bytes(kept), c.bytes);
    }
}

TEST_F(StartupSteps, SettingsFileThatCannotBeKeptAsideIsNeverWrittenOver) {
    fs::create_directory(appdata.settings_dir());
    write_bytes(appdata.settings_file(), "damaged");
    // A folder in the way of the kept copy.
    fs::create_directories(appdata.settings_dir() / "tenvik.cfg.damaged" / "full");
    start_up();
    EXPECT_EQ(pandrel::process().startup_problem,
              "The settings file could not be read and is not saved in this run: " +
                  appdata.settings_file().string() + ": not a settings document; " +
                  (appdata.settings_dir() / "tenvik.cfg.damaged").string() + ": Is a directory");
    EXPECT_EQ(pandrel::process().config_path, fs::path());
    EXPECT_EQ(read_bytes(appdata.settings_file()), "damaged");
}

TEST_F(StartupSteps, SettingsFileThatIsNoFileIsLeftWhereItIs) {
    fs::create_directories(appdata.settings_file() / "inside");
    start_up();
    EXPECT_EQ(pandrel::process().startup_problem,
              "The settings file could not be read and is not saved in this run: " +
                  appdata.settings_file().string() + ": Is a directory");
    EXPECT_EQ(pandrel::process().config_path, fs::path());
    EXPECT_TRUE(fs::is_directory(appdata.settings_file() / "inside"));
    EXPECT_FALSE(fs::exists(appdata.settings_dir() / "tenvik.cfg.damaged"));
}

// A settings file of another user (left by a run with sudo): the program may
// not read it and must neither move nor replace it. Root reads everything, so
// as root the start runs in a child process as "nobody".
TEST_F(StartupSteps, SettingsFileTheSystemWillNotReadIsLeftAloneAndNotSaved) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another user";
    constexpr uid_t NOBODY = 65534;
    fs::create_directory(appdata.settings_dir());
    const std::string bytes = users_file();
    write_bytes(appdata.settings_file(), bytes);
    ::chmod(appdata.settings_file().c_str(), 0600);
    for (const auto& entry : fs::recursive_directory_iterator(appdata.path())) {
        if (entry.path() == appdata.settings_file()) continue;
        ASSERT_EQ(::lchown(entry.path().c_str(), NOBODY, NOBODY), 0);
    }
    ASSERT_EQ(::chown(appdata.path().c_str(), NOBODY, NOBODY), 0);

    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipe_fds[0]);
        if (::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0) ::_exit(2);
        start_up();
        const pandrel::ProcessState& state = pandrel::process();
        const std::string report = state.startup_problem + "\n" + state.config_path.string();
        const bool written = ::write(pipe_fds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
        ::_exit(written ? 0 : 3);
    }
    ::close(pipe_fds[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
    ::close(pipe_fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    EXPECT_EQ(report, "The settings file could not be read and is not saved in this run: " +
                          appdata.settings_file().string() + ": Permission denied\n");
    EXPECT_EQ(read_bytes(appdata.settings_file()), bytes);
    EXPECT_FALSE(fs::exists(appdata.settings_dir() / "tenvik.cfg.damaged"));
}

}  // namespace
