#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zlib.h>

#include <fstream>
#include <sstream>

#include "app/constants.h"
#include "app/process_state.h"
#include "app/startup_steps.h"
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
    EXPECT_FALSE(pandrel::process().startup_problem.empty());
    EXPECT_TRUE(fs::exists(program_dir / "tenvik.cfg"));
    EXPECT_EQ(pandrel::process().settings.get("username"), "");
}

}  // namespace
