// Files the program saves survive a kill at any moment: a writer process is
// killed with SIGKILL while it saves, again and again, and each time the
// file must be the old or a new document, whole; the temporary files the
// kills leave are gone after the next start (settings) or the next save of
// the same file (snapshots and exports, which live in the user's folders).

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exchange/csv_export.h"
#include "exchange/snapshot.h"
#include "service/core/settings_store.h"
#include "tests/soak/soak_documents.h"
#include "tests/support/temp_dirs.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace pandrel::soak;

constexpr int KILLS = 200;

// The writer program, its stdin and stdout on pipes.
class Writer {
public:
    Writer(const std::string& kind, const fs::path& path) {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        const std::string program = CRASH_SAFE_WRITER;
        std::vector<std::string> args = {program, kind, path.string()};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        commands_ = ::fdopen(in[1], "w");
        answers_ = ::fdopen(out[0], "r");
    }
    ~Writer() {
        if (commands_) std::fclose(commands_);  // the writer ends at the end of its input
        if (answers_) std::fclose(answers_);
        if (pid_ > 0) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // The answer to `command`, empty when the writer failed.
    std::string ask(const std::string& command) {
        if (pid_ <= 0 || !commands_ || !answers_) return {};
        std::fputs((command + "\n").c_str(), commands_);
        std::fflush(commands_);
        char line[64];
        if (std::fgets(line, sizeof line, answers_) == nullptr) return {};
        return std::string(line, std::strcspn(line, "\n"));
    }

private:
    pid_t pid_ = -1;
    std::FILE* commands_ = nullptr;
    std::FILE* answers_ = nullptr;
};

std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Everything in the file's folder but the file itself.
std::vector<std::string> others_beside(const fs::path& file) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        if (entry.path().filename() != file.filename()) found.push_back(entry.path().filename().string());
    return found;
}

struct Kind {
    const char* name;
    // What a reader of the kind makes of the file, and of each version.
    std::string (*read)(const fs::path&);
    std::string (*document)(const std::string& version);
};

const Kind KINDS[] = {
    {"settings", [](const fs::path& p) { return tenvik1::read_settings_text(p).value_or("<unreadable>"); },
     [](const std::string& v) { return tenvik1::settings_document(settings_of(v)); }},
    {"snapshot", file_bytes,
     [](const std::string& v) { return pandrel::snapshot_document(items_of(v), groups_of(v)); }},
    {"csv", file_bytes, [](const std::string& v) { return pandrel::items_csv(csv_columns(), items_of(v)); }},
};

void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.name; }

class CrashSafeFiles : public ::testing::TestWithParam<Kind> {};

TEST_P(CrashSafeFiles, KilledSavesLeaveTheOldOrTheNewFileAndNoTemporaryAfterTheNextStart) {
    const Kind& kind = GetParam();
    pandrel::test::TempDir tmp;
    const bool settings = std::string(kind.name) == "settings";
    const fs::path dir = settings ? tmp.path() / tenvik1::CONFIG_DIR : tmp.sub("documents");
    if (settings) {
        ASSERT_TRUE(tenvik1::prepare_settings_directory(dir));
    }
    const fs::path file = dir / (settings ? tenvik1::CONFIG_FILE : std::string("lists.") + kind.name);

    const std::map<std::string, std::string> versions = {
        {kind.document("old"), "old"}, {kind.document("a"), "a"}, {kind.document("b"), "b"}};
    ASSERT_EQ(versions.size(), 3u);
    Writer writer(kind.name, file);
    ASSERT_EQ(writer.ask("old"), "done");
    ASSERT_EQ(kind.read(file), kind.document("old"));

    // How long one save takes here, so that the kills spread over a save and
    // a half: before, inside and after the rename.
    const std::string measured = writer.ask("time");
    ASSERT_FALSE(measured.empty());
    const long save_time = std::stol(measured);
    ASSERT_TRUE(kind.read(file) == kind.document("b"));

    std::mt19937 random(20240917);
    std::uniform_int_distribution<long> delay(0, save_time * 3 / 2);
    std::map<std::string, int> found;
    int temporaries_left = 0;
    for (int kill = 0; kill < KILLS; ++kill) {
        ASSERT_EQ(writer.ask("old"), "done");
        ASSERT_EQ(writer.ask("kill " + std::to_string(delay(random))), "done");
        const std::string now = kind.read(file);
        const auto version = versions.find(now);
        ASSERT_NE(version, versions.end()) << "after kill " << kill << " the file is no whole version, "
                                           << now.size() << " bytes";
        ++found[version->second];
        // Each save first clears what an earlier killed one left.
        const std::vector<std::string> others = others_beside(file);
        ASSERT_LE(others.size(), 1u) << "after kill " << kill << ": " << ::testing::PrintToString(others);
        temporaries_left += others.empty() ? 0 : 1;
    }

    if (settings) {
        ASSERT_TRUE(tenvik1::prepare_settings_directory(dir));
    } else {
        ASSERT_EQ(writer.ask("once"), "done");
        EXPECT_EQ(kind.read(file), kind.document("a"));
    }
    EXPECT_EQ(others_beside(file), std::vector<std::string>{});
    // Kills before, inside and after the rename all happened.
    EXPECT_GT(temporaries_left, 0);
    EXPECT_GT(found["old"], 0);
    EXPECT_GT(found["a"] + found["b"], 0);
    std::printf("%s: %d kills, %d left a temporary file; found old %d, a %d, b %d (one save %ld us)\n", kind.name,
                KILLS, temporaries_left, found["old"], found["a"], found["b"], save_time);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CrashSafeFiles, ::testing::ValuesIn(KINDS),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

}  // namespace
