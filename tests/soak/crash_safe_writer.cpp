// The child of the crash-safe soak: saves one kind of file with the
// program's own writers, and has copies of itself killed while they save.
//   crash_safe_writer settings|snapshot|csv PATH
// It answers commands on stdin, one a line, on stdout:
//   old        saves the old version once; "done"
//   once       saves version "a" once; "done"
//   time       how long a save of "a" or "b" takes, in microseconds
//   kill US    a forked copy saves "a", "b", "a", ... and is killed with
//              SIGKILL US microseconds after it starts; "done" once it is gone
// A fork is far quicker than starting a program, so that hundreds of kills
// take seconds.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "exchange/csv_export.h"
#include "exchange/snapshot.h"
#include "service/core/settings_store.h"
#include "tests/soak/soak_documents.h"

namespace {

using namespace pandrel::soak;

// One version's tables, made before the saves so that the kills land in
// the writers rather than in building test data.
struct Tables {
    explicit Tables(const std::string& version)
        : settings(settings_of(version)), items(items_of(version)), groups(groups_of(version)) {}
    tenvik1::SettingsTable settings;
    tenvik1::ItemTable items;
    tenvik1::GroupTable groups;
};

bool save(const std::string& kind, const std::filesystem::path& path, const Tables& tables) {
    std::string error;
    bool ok = false;
    if (kind == "settings") {
        ok = tenvik1::save_settings(tables.settings, path, &error);
    } else if (kind == "snapshot") {
        ok = pandrel::write_snapshot(path, tables.items, tables.groups, &error);
    } else if (kind == "csv") {
        // As File > Export CSV writes it.
        ok = tenvik1::write_file_atomic(path, pandrel::items_csv(csv_columns(), tables.items), &error,
                                        tenvik1::FileMode::document);
    }
    if (!ok) std::fprintf(stderr, "crash_safe_writer: %s: %s\n", kind.c_str(), error.c_str());
    return ok;
}

void answer(const std::string& text) {
    std::fputs((text + "\n").c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: crash_safe_writer settings|snapshot|csv PATH\n");
        return 2;
    }
    const std::string kind = argv[1];
    const std::filesystem::path path = argv[2];
    const Tables old("old"), a("a"), b("b");
    char line[64];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        const std::string command(line, std::strcspn(line, "\n"));
        if (command == "old" || command == "once") {
            if (!save(kind, path, command == "old" ? old : a)) return 1;
            answer("done");
        } else if (command == "time") {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < 4; ++i)
                if (!save(kind, path, i % 2 ? b : a)) return 1;
            const auto took = std::chrono::steady_clock::now() - start;
            answer(std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(took).count() / 4));
        } else if (command.starts_with("kill ")) {
            const long delay = std::stol(command.substr(5));
            const pid_t saver = ::fork();
            if (saver < 0) return 1;
            if (saver == 0) {
                for (bool first = true;; first = !first)
                    if (!save(kind, path, first ? a : b)) ::_exit(1);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(delay));
            ::kill(saver, SIGKILL);
            int status = 0;
            while (::waitpid(saver, &status, 0) < 0 && errno == EINTR) {
            }
            if (!WIFSIGNALED(status)) return 1;
            answer("done");
        } else {
            return 2;
        }
    }
    return 0;
}
