// Start-up of the program against a bare wx frame with an empty grid, both
// timed from the spawn of the process to its first idle event, in pairs in
// the same run. The program starts offline with a settings file present.
// `ratio` is the median of the pairs' ratios: the two runs of a pair share
// the machine's load of the moment, which drifts over a run of several
// seconds when others use the machine.
// Run under Xvfb: xvfb-run -a env GTK_OVERLAY_SCROLLING=0 bench_gui_startup

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "service/core/settings_store.h"
#include "service/core/settings_table.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int PAIRS = 25;

fs::path program_dir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

long long now_ns() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

// Milliseconds from the spawn to the child's first idle event; negative when
// the child printed nothing.
double run_once(const fs::path& program) {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string path = program.string();
    char* argv[] = {path.data(), nullptr};
    const long long started = now_ns();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return -1;
    }
    std::string text;
    char buffer[64];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const long long idle = std::atoll(text.c_str());
    return idle > 0 ? static_cast<double>(idle - started) / 1e6 : -1;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_StartupAgainstBareFrame(benchmark::State& state) {
    // A settings folder of the bench's own, with autologin off.
    const fs::path appdata = fs::temp_directory_path() / ("pandrel-startup-bench-" + std::to_string(getpid()));
    fs::create_directories(appdata / ".tenvik");
    tenvik1::SettingsTable settings = tenvik1::make_default_settings();
    settings.set("autologin", "0");
    tenvik1::save_settings(settings, appdata / ".tenvik" / "tenvik.cfg");
    setenv("APPDATA", appdata.c_str(), 1);

    const fs::path bare = program_dir() / "bench_gui_startup_bare";
    const fs::path client = program_dir() / "bench_gui_startup_client";
    std::vector<double> bare_ms, client_ms;
    for (auto _ : state) {
        run_once(bare);  // warms the file cache for both
        run_once(client);
        // Each goes first in half the pairs, so that neither always runs on
        // what the other left behind.
        for (int i = 0; i < PAIRS; ++i) {
            if (i % 2 == 0) {
                bare_ms.push_back(run_once(bare));
                client_ms.push_back(run_once(client));
            } else {
                client_ms.push_back(run_once(client));
                bare_ms.push_back(run_once(bare));
            }
        }
    }
    std::error_code ec;
    fs::remove_all(appdata, ec);
    if (std::count_if(bare_ms.begin(), bare_ms.end(), [](double v) { return v < 0; }) ||
        std::count_if(client_ms.begin(), client_ms.end(), [](double v) { return v < 0; })) {
        state.SkipWithError("a child did not reach its first idle event");
        return;
    }
    std::vector<double> ratios;
    for (std::size_t i = 0; i < bare_ms.size(); ++i) ratios.push_back(client_ms[i] / bare_ms[i]);
    state.counters["bare_ms"] = median(bare_ms);
    state.counters["client_ms"] = median(client_ms);
    state.counters["ratio"] = median(ratios);
    state.counters["ratio_of_medians"] = median(client_ms) / median(bare_ms);
}
BENCHMARK(BM_StartupAgainstBareFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
