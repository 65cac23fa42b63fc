// Time-left texts as the countdown makes them: 10,000 rows into reused
// buffers, and the lenient number reading the sort uses.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "service/core/text_format.h"

namespace {

void BM_Timeconvert10000(benchmark::State& state) {
    std::vector<std::string> cells(10000);
    for (auto _ : state)
        for (std::size_t i = 0; i < cells.size(); ++i)
            tenvik1::timeconvert_into(static_cast<std::int64_t>(i * 97) - 500, cells[i]);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * cells.size()));
}
BENCHMARK(BM_Timeconvert10000)->Unit(benchmark::kMicrosecond);

void BM_Myfloat(benchmark::State& state) {
    const std::vector<std::string> texts = {"US $1,234.50", "12.50", "", "0.00", "EUR 7", "abc"};
    for (auto _ : state)
        for (const auto& text : texts) benchmark::DoNotOptimize(tenvik1::myfloat(text));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * texts.size()));
}
BENCHMARK(BM_Myfloat);

}  // namespace

BENCHMARK_MAIN();
