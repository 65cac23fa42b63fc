// Sorting the item table of 10,000 items, as every refill does.

#include <benchmark/benchmark.h>

#include "items/sorting.h"
#include "logic_items.h"

namespace {

constexpr std::size_t ITEMS = 10'000;

void sort_by(benchmark::State& state, const char* key, bool ascending, bool ending_soonest) {
    const tenvik1::ItemTable original = pandrel::bench::make_items(ITEMS);
    tenvik1::ItemTable items;
    for (auto _ : state) {
        state.PauseTiming();
        items = original;
        state.ResumeTiming();
        pandrel::_dosort(items, key, ascending, ending_soonest);
        benchmark::DoNotOptimize(items.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * ITEMS));
}

void BM_SortNumeric(benchmark::State& state) { sort_by(state, "currentbid", true, false); }
void BM_SortNumericDescending(benchmark::State& state) { sort_by(state, "currentbid", false, false); }
void BM_SortText(benchmark::State& state) { sort_by(state, "title", true, false); }
void BM_SortTextManyEqual(benchmark::State& state) { sort_by(state, "groupname", true, false); }
void BM_SortTimeLeftEndingSoonest(benchmark::State& state) { sort_by(state, "endtimeleft", true, true); }

BENCHMARK(BM_SortNumeric)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortNumericDescending)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortTextManyEqual)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortTimeLeftEndingSoonest)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
