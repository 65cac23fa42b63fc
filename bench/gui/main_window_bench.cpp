// The main window's items grid with 10,000 listed items, shown on screen:
// one countdown pass (alone, and with the repaint it causes), filling the
// grid, and the resident memory of the process. Run under Xvfb:
//   xvfb-run -a env GTK_OVERLAY_SCROLLING=0 bench_gui_main_window

#include <fstream>
#include <string>

#include <wx/grid.h>

#include "bench/gui/gui_bench.h"
#include "bench/logic/logic_items.h"

namespace {

constexpr std::size_t ITEMS = 10'000;
constexpr std::int64_t NOW = 1'700'000'000;

using pandrel::bench::pump;

std::int64_t clock_now = NOW;

// The real main window, started offline, with the items listed.
pandrel::guimain& window() {
    static pandrel::guimain* main = [] {
        pandrel::guimain* created = pandrel::bench::open_offline_main_window([](tenvik1::SettingsTable& settings) {
            settings.set("windowsize_x", "1000");
            settings.set("windowsize_y", "700");
        });
        created->now_seconds = [] { return clock_now; };
        pandrel::process().items = pandrel::bench::make_items(ITEMS, NOW);
        created->populatedata_items();
        pump(50);
        return created;
    }();
    return *main;
}

void BM_CountdownPass(benchmark::State& state) {
    pandrel::guimain& main = window();
    for (auto _ : state) {
        ++clock_now;  // every time text changes
        main._updatetime();
    }
    pump();
}
BENCHMARK(BM_CountdownPass)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The pass and the repaint of what it invalidated.
void BM_CountdownPassAndPaint(benchmark::State& state) {
    pandrel::guimain& main = window();
    for (auto _ : state) {
        ++clock_now;
        main._updatetime();
        main.grid_1->GetGridWindow()->Update();
    }
}
BENCHMARK(BM_CountdownPassAndPaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Filling an empty grid: every row appended and painted.
void BM_FillGrid(benchmark::State& state) {
    pandrel::guimain& main = window();
    pandrel::ProcessState& process = pandrel::process();
    const tenvik1::ItemTable all = process.items;
    for (auto _ : state) {
        state.PauseTiming();
        process.items.clear();
        main.populatedata_items();
        process.items = all;
        state.ResumeTiming();
        main.populatedata_items();
    }
    pump();
}
BENCHMARK(BM_FillGrid)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Refilling after a sort: the rows stay, every cell is compared.
void BM_RefillGrid(benchmark::State& state) {
    pandrel::guimain& main = window();
    pandrel::ProcessState& process = pandrel::process();
    bool ascending = true;
    for (auto _ : state) {
        state.PauseTiming();
        ascending = !ascending;
        main._dosort("endtimeleft", ascending);
        state.ResumeTiming();
        main.populatedata_items();
    }
    benchmark::DoNotOptimize(process.listed_items.size());
    pump();
}
BENCHMARK(BM_RefillGrid)->Unit(benchmark::kMillisecond)->MinTime(2.0);

long resident_kib() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

// The process with the items listed and counted down once.
void BM_ResidentMemory(benchmark::State& state) {
    pandrel::guimain& main = window();
    for (auto _ : state) {
        main._updatetime();
        pump();
    }
    state.counters["resident_MB"] = static_cast<double>(resident_kib()) / 1024.0;
}
BENCHMARK(BM_ResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return pandrel::bench::run_gui_benchmarks(argc, argv); }
