// The main window's items grid with 10,000 listed items, shown on screen:
// one countdown pass (alone, and with the repaint it causes), filling the
// grid, the resident memory of the process, and last the countdown of a list
// sorted by Time Left whose visible rows all change each second. Run under
// Xvfb:
//   xvfb-run -a env GTK_OVERLAY_SCROLLING=0 bench_gui_main_window

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <wx/grid.h>

#include "bench/bench_items.h"
#include "bench/gui/gui_bench.h"
#include "bench/logic/logic_items.h"

namespace {

const std::size_t ITEMS = pandrel::bench::item_count();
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

// Items that all end between 4 and 20 hours from NOW: every countdown text
// shows seconds, so each tick changes every row's Time Left.
tenvik1::ItemTable ending_within_hours() {
    using tenvik1::ItemField;
    tenvik1::ItemTable items = pandrel::bench::make_items(ITEMS, NOW);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::int64_t left = 4 * 3600 + static_cast<std::int64_t>(i * 7919 % (16 * 3600));
        tenvik1::ItemRecord& item = *items[i];
        item.endtime_value = NOW + left;
        item.endtimeleft_value = left;
        item.set(ItemField::endtime, std::to_string(NOW + left));
        item.set(ItemField::endtimeleft, std::to_string(left));
        item.set(ItemField::timeleft, tenvik1::timeconvert(left));
    }
    return items;
}

// The 90th percentile of the repetitions (nearest rank).
double percentile_90(const std::vector<double>& values) {
    if (values.empty()) return 0;
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const auto rank = static_cast<std::size_t>(std::ceil(0.9 * static_cast<double>(sorted.size())));
    return sorted[std::max<std::size_t>(rank, 1) - 1];
}

// The usual view: the list sorted by Time Left, the auctions ending soonest
// at the top, every visible row's countdown changing each second. One tick
// (the pass and its repaint) per repetition, so that the median and the 90th
// percentile are those of single ticks. It replaces the listed items, so it
// runs after the others.
void BM_CountdownSortedByTimeLeft(benchmark::State& state) {
    pandrel::guimain& main = window();
    static const bool listed = [&] {
        pandrel::process().items = ending_within_hours();
        main._dosort("endtimeleft", true);
        main.populatedata_items();
        clock_now = NOW;
        main._updatetime();
        pump(50);
        return true;
    }();
    benchmark::DoNotOptimize(listed);
    static std::int64_t tick = 0;
    for (auto _ : state) {
        // Within the first hour, so that no item ends.
        clock_now = NOW + ++tick % 3600;
        main._updatetime();
        main.grid_1->GetGridWindow()->Update();
    }
}
BENCHMARK(BM_CountdownSortedByTimeLeft)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(500)
    ->ComputeStatistics("p90", percentile_90)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) { return pandrel::bench::run_gui_benchmarks(argc, argv); }
