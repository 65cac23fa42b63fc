// Sorting the item table of 10,000 items, as every refill does.

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "bench/bench_items.h"
#include "items/sorting.h"
#include "logic_items.h"

namespace {

const std::size_t ITEMS = pandrel::bench::item_count();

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

// Titles in scripts that the lower-casing table leaves to the C library, and
// in caseless ones that it passes over.
tenvik1::ItemTable other_script_items() {
    static const char* const WORDS[] = {"Ștefan", "ȚARĂ",  "Հայաստան", "ᲡᲐᲥᲐᲠᲗᲕᲔᲚᲝ", "საქართველო", "ＣＡＭＥＲＡ",
                                        "カメラ",  "東京",   "Ϙoppa",     "ꙀꙂ",          "שלום",        "Objektiv"};
    tenvik1::ItemTable items = pandrel::bench::make_items(ITEMS);
    std::mt19937 random(7);
    for (auto& item : items) {
        std::string title;
        for (int w = 0, words = 4 + static_cast<int>(random() % 8); w < words; ++w) {
            if (w) title += ' ';
            title += WORDS[random() % 12];
        }
        item->set(tenvik1::ItemField::title, title);
    }
    return items;
}

void BM_SortTextOtherScripts(benchmark::State& state) {
    const tenvik1::ItemTable original = other_script_items();
    tenvik1::ItemTable items;
    for (auto _ : state) {
        state.PauseTiming();
        items = original;
        state.ResumeTiming();
        pandrel::_dosort(items, "title", true, false);
        benchmark::DoNotOptimize(items.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * ITEMS));
}

// The sort keys of the titles alone, where the lower-casing shows.
void lower_titles(benchmark::State& state, const tenvik1::ItemTable& items) {
    std::string keys;
    for (auto _ : state) {
        keys.clear();
        for (const auto& item : items) pandrel::append_lower(item->get(tenvik1::ItemField::title), keys);
        benchmark::DoNotOptimize(keys.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * keys.size()));
}
void BM_LowerTitles(benchmark::State& state) { lower_titles(state, pandrel::bench::make_items(ITEMS)); }
void BM_LowerTitlesOtherScripts(benchmark::State& state) { lower_titles(state, other_script_items()); }

void BM_SortNumeric(benchmark::State& state) { sort_by(state, "currentbid", true, false); }
void BM_SortNumericDescending(benchmark::State& state) { sort_by(state, "currentbid", false, false); }
void BM_SortText(benchmark::State& state) { sort_by(state, "title", true, false); }
void BM_SortTextManyEqual(benchmark::State& state) { sort_by(state, "groupname", true, false); }
void BM_SortTimeLeftEndingSoonest(benchmark::State& state) { sort_by(state, "endtimeleft", true, true); }

BENCHMARK(BM_SortNumeric)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortNumericDescending)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortTextManyEqual)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortTextOtherScripts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LowerTitles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LowerTitlesOtherScripts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortTimeLeftEndingSoonest)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
