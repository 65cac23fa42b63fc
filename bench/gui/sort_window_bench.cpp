// Sorting 10,000 items through the main window, as a column click or a
// refill does: by a number (Cur.Bid), by a text (Title), and Time Left with
// the ending-soonest order. Each round starts from the same unsorted table.
// Run under Xvfb:
//   xvfb-run -a env GTK_OVERLAY_SCROLLING=0 bench_gui_sort_window

#include "bench/bench_items.h"
#include "bench/gui/gui_bench.h"
#include "bench/logic/logic_items.h"

namespace {

const std::size_t ITEMS = pandrel::bench::item_count();

// The real main window, started offline.
pandrel::guimain& window() {
    static pandrel::guimain* main = pandrel::bench::open_offline_main_window();
    return *main;
}

void sort_by(benchmark::State& state, const char* key, bool ascending, const char* ending_soonest) {
    pandrel::guimain& main = window();
    main.config->set("sortendingsoonest", ending_soonest);
    const tenvik1::ItemTable unsorted = pandrel::bench::make_items(ITEMS);
    tenvik1::ItemTable& items = pandrel::process().items;
    for (auto _ : state) {
        state.PauseTiming();
        items = unsorted;
        state.ResumeTiming();
        main._dosort(key, ascending);
        benchmark::DoNotOptimize(items.data());
    }
    items.clear();
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * ITEMS));
}

void BM_WindowSortNumeric(benchmark::State& state) { sort_by(state, "currentbid", true, "0"); }
void BM_WindowSortNumericDescending(benchmark::State& state) { sort_by(state, "currentbid", false, "0"); }
void BM_WindowSortText(benchmark::State& state) { sort_by(state, "title", true, "0"); }
void BM_WindowSortTextDescending(benchmark::State& state) { sort_by(state, "title", false, "0"); }
void BM_WindowSortEndingSoonest(benchmark::State& state) { sort_by(state, "endtimeleft", true, "1"); }

BENCHMARK(BM_WindowSortNumeric)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_WindowSortNumericDescending)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_WindowSortText)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_WindowSortTextDescending)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_WindowSortEndingSoonest)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) { return pandrel::bench::run_gui_benchmarks(argc, argv); }
