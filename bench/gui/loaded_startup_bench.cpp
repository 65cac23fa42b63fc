// Start-up to a loaded grid: the program (bench_gui_loaded_client) started
// with a stored password against a sandbox service in this process that
// holds the items, timed from its spawn until the items grid holds them all,
// each start beside one of a bare wx frame with an empty grid
// (bench_gui_startup_bare) as its floor; the program's resident memory at
// that moment; and the CPU time the program then uses, idle with its items
// counting down in the shown window, per minute. Only the program's own
// process is counted: the sandbox runs in this one.
// Run under Xvfb:
//   xvfb-run -a env GTK_OVERLAY_SCROLLING=0 bench_gui_loaded_startup
// PANDREL_BENCH_ITEMS sets the number of items (10,000), PANDREL_BENCH_RUNS
// the number of starts (11; 3 from 100,000 items), PANDREL_BENCH_IDLE_SECONDS
// the idle time measured (20).

#include <benchmark/benchmark.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_items.h"
#include "sandbox/sandbox_service.h"
#include "service/core/password.h"
#include "service/core/settings_store.h"
#include "service/core/settings_table.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string USER = "bench";
const std::string PASSWORD = "bench password";
constexpr int REPLY_TIMEOUT_MS = 120'000;

fs::path program_dir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

long long now_ns() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

int env_number(const char* name, int fallback) {
    const char* text = std::getenv(name);
    const int value = text != nullptr ? std::atoi(text) : 0;
    return value > 0 ? value : fallback;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// A sandbox with the items, and a settings folder whose file holds the
// account with its protected password and sign-in at start.
struct Setup {
    pandrel::sandbox::SandboxService sandbox{[] {
        pandrel::sandbox::Config config;
        config.accounts = {{USER, PASSWORD}};
        return config;
    }()};
    fs::path appdata;

    Setup() {
        std::vector<std::string> numbers;
        for (std::size_t i = 0; i < pandrel::bench::item_count(); ++i)
            numbers.push_back(std::to_string(120000000000ULL + i * 7));
        sandbox.track_items(USER, numbers);
        sandbox.start(0);

        appdata = fs::temp_directory_path() / ("pandrel-loaded-bench-" + std::to_string(getpid()));
        const fs::path dir = appdata / tenvik1::CONFIG_DIR;
        fs::create_directories(dir);
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
        // The key file the program finds there: no desktop secret store.
        tenvik1::init_password_key(dir, nullptr);
        tenvik1::SettingsTable settings = tenvik1::make_default_settings();
        settings.set("username", USER);
        settings.set("password", tenvik1::mycrypt(PASSWORD));
        settings.set("autologin", "1");
        settings.set("windowsize_x", "1000");
        settings.set("windowsize_y", "700");
        tenvik1::save_settings(settings, dir / tenvik1::CONFIG_FILE);
        setenv("APPDATA", appdata.c_str(), 1);
        setenv("PANDREL_BENCH_SERVICE", sandbox.base_url().c_str(), 1);
        setenv("PANDREL_BENCH_ITEMS", std::to_string(pandrel::bench::item_count()).c_str(), 1);
    }
    ~Setup() {
        sandbox.stop();
        std::error_code ec;
        fs::remove_all(appdata, ec);
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

struct Child {
    pid_t pid = -1;
    int out = -1;
    long long spawned_ns = 0;
};

Child spawn(const fs::path& program) {
    Child child;
    int out[2];
    if (pipe(out) != 0) return child;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string path = program.string();
    char* argv[] = {path.data(), nullptr};
    child.spawned_ns = now_ns();
    const int rc = posix_spawn(&child.pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        child.pid = -1;
        return child;
    }
    child.out = out[0];
    return child;
}

// The child's first line, or "" when it ends or says nothing in time.
std::string first_line(const Child& child) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(REPLY_TIMEOUT_MS);
    while (text.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{child.out, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return {};
        char buffer[256];
        const ssize_t n = read(child.out, buffer, sizeof buffer);
        if (n <= 0) return {};
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text.substr(0, text.find('\n'));
}

void end(Child& child) {
    if (child.pid > 0) {
        kill(child.pid, SIGKILL);
        int status = 0;
        waitpid(child.pid, &status, 0);
    }
    if (child.out >= 0) close(child.out);
    child = {};
}

struct Start {
    double ms = -1;
    double resident_mb = 0;
};

// Spawns `program` and reads its report: the wall clock, and for the
// program its resident memory.
Start start_once(const fs::path& program, Child* keep = nullptr) {
    Child child = spawn(program);
    Start start;
    std::istringstream line(first_line(child));
    long long at = 0;
    long kib = 0;
    if (line >> at) {
        start.ms = static_cast<double>(at - child.spawned_ns) / 1e6;
        if (line >> kib) start.resident_mb = static_cast<double>(kib) / 1024.0;
    }
    if (keep != nullptr && start.ms >= 0) {
        *keep = child;
        return start;
    }
    end(child);
    return start;
}

void BM_StartupToLoadedGrid(benchmark::State& state) {
    setup();
    const fs::path bare = program_dir() / "bench_gui_startup_bare";
    const fs::path client = program_dir() / "bench_gui_loaded_client";
    const int runs = env_number("PANDREL_BENCH_RUNS", pandrel::bench::item_count() >= 100'000 ? 3 : 11);
    std::vector<double> bare_ms, client_ms, resident_mb, ratios;
    for (auto _ : state) {
        start_once(bare);  // warms the file cache for both
        start_once(client);
        for (int i = 0; i < runs; ++i) {
            // Each goes first in half the pairs.
            Start b, c;
            if (i % 2 == 0) {
                b = start_once(bare);
                c = start_once(client);
            } else {
                c = start_once(client);
                b = start_once(bare);
            }
            if (b.ms < 0 || c.ms < 0) {
                state.SkipWithError("a child did not report (no display, or no filled grid)");
                return;
            }
            bare_ms.push_back(b.ms);
            client_ms.push_back(c.ms);
            resident_mb.push_back(c.resident_mb);
            ratios.push_back(c.ms / b.ms);
        }
    }
    state.counters["items"] = static_cast<double>(pandrel::bench::item_count());
    state.counters["client_ms"] = median(client_ms);
    state.counters["client_min_ms"] = *std::min_element(client_ms.begin(), client_ms.end());
    state.counters["client_max_ms"] = *std::max_element(client_ms.begin(), client_ms.end());
    state.counters["bare_ms"] = median(bare_ms);
    state.counters["ratio"] = median(ratios);
    state.counters["resident_MB"] = median(resident_mb);
}
BENCHMARK(BM_StartupToLoadedGrid)->Iterations(1)->Unit(benchmark::kMillisecond);

// User and system CPU time of a process so far, in seconds.
double cpu_seconds(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto close_paren = text.rfind(')');
    if (close_paren == std::string::npos) return -1;
    // After the command's name: state (field 3) ... utime (14), stime (15).
    std::istringstream fields(text.substr(close_paren + 2));
    std::string skip;
    for (int field = 3; field < 14; ++field) fields >> skip;
    long long utime = 0, stime = 0;
    fields >> utime >> stime;
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void BM_IdleCpuPerMinute(benchmark::State& state) {
    setup();
    const int seconds = env_number("PANDREL_BENCH_IDLE_SECONDS", 20);
    setenv("PANDREL_BENCH_KEEP_RUNNING", "1", 1);
    double per_minute = 0;
    for (auto _ : state) {
        Child child;
        if (start_once(program_dir() / "bench_gui_loaded_client", &child).ms < 0) {
            unsetenv("PANDREL_BENCH_KEEP_RUNNING");
            state.SkipWithError("the program did not fill its grid");
            return;
        }
        // The first countdown passes and paints after the start settle.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const double before = cpu_seconds(child.pid);
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        const double after = cpu_seconds(child.pid);
        end(child);
        per_minute = (after - before) * 60.0 / seconds;
    }
    unsetenv("PANDREL_BENCH_KEEP_RUNNING");
    state.counters["items"] = static_cast<double>(pandrel::bench::item_count());
    state.counters["cpu_s_per_min"] = per_minute;
}
BENCHMARK(BM_IdleCpuPerMinute)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
