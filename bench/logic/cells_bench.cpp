// Cell texts and colours of 10,000 rows, as the countdown and a full repaint
// need them every second. Allocations are counted to show that a warm buffer
// needs none.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/bench_items.h"
#include "items/columns.h"
#include "items/listing.h"
#include "logic_items.h"

namespace {

std::atomic<std::int64_t> allocations{0};

}  // namespace

// GCC cannot see that the replaced operator new below is malloc-based.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using pandrel::GridColumn;
const std::size_t ITEMS = pandrel::bench::item_count();

void report(benchmark::State& state, std::int64_t allocations_before, std::size_t cells_per_iteration) {
    state.counters["allocs/iter"] = benchmark::Counter(
        static_cast<double>(allocations.load() - allocations_before) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * cells_per_iteration));
}

void BM_RenderAllColumns(benchmark::State& state) {
    const auto items = pandrel::bench::make_items(ITEMS);
    std::string cell;
    cell.reserve(256);
    const auto before = allocations.load();
    for (auto _ : state) {
        for (const auto& item : items) {
            for (std::size_t c = 0; c < pandrel::GRID_COLUMN_COUNT; ++c) {
                pandrel::render_cell(static_cast<GridColumn>(c), *item, cell);
                benchmark::DoNotOptimize(cell.data());
            }
        }
    }
    report(state, before, ITEMS * pandrel::GRID_COLUMN_COUNT);
}

void BM_RenderTimeLeft(benchmark::State& state) {
    const auto items = pandrel::bench::make_items(ITEMS);
    std::string cell;
    cell.reserve(64);
    const auto before = allocations.load();
    for (auto _ : state) {
        for (const auto& item : items) {
            pandrel::render_cell(GridColumn::timeleft, *item, cell);
            benchmark::DoNotOptimize(cell.data());
        }
    }
    report(state, before, ITEMS);
}

// One countdown pass: new time left, its text, the Time Left cell and the
// row's colours.
void BM_CountdownPass(benchmark::State& state) {
    const std::int64_t now = 1'700'000'000;
    const auto items = pandrel::bench::make_items(ITEMS, now);
    std::string cell;
    cell.reserve(64);
    std::int64_t tick = 0;
    pandrel::count_down(items, now, 0);
    const auto before = allocations.load();
    for (auto _ : state) {
        ++tick;
        pandrel::count_down(items, now + tick, 0);
        for (const auto& item : items) {
            pandrel::render_cell(GridColumn::timeleft, *item, cell);
            benchmark::DoNotOptimize(cell.data());
            benchmark::DoNotOptimize(pandrel::row_colour(*item));
            benchmark::DoNotOptimize(pandrel::mybid_colour(*item));
        }
    }
    report(state, before, ITEMS);
}

BENCHMARK(BM_RenderAllColumns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderTimeLeft)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CountdownPass)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
