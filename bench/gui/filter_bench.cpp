// The search box over 50,000 items in the main window shown on screen: what
// one typed letter costs, from the filter's text to the grid refilled (with
// the countdown pass the filter runs for rows new to the list), and with the
// repaint that follows. Run under Xvfb:
//   xvfb-run -a env GTK_OVERLAY_SCROLLING=0 bench_gui_filter

#include <string>

#include <wx/grid.h>

#include "bench/bench_items.h"
#include "bench/gui/gui_bench.h"
#include "bench/logic/logic_items.h"

namespace {

const std::size_t ITEMS = pandrel::bench::item_count(50'000);
constexpr std::int64_t NOW = 1'700'000'000;

using pandrel::bench::pump;

// The real main window, started offline, with all items listed.
pandrel::guimain& window() {
    static pandrel::guimain* main = [] {
        pandrel::guimain* created = pandrel::bench::open_offline_main_window([](tenvik1::SettingsTable& settings) {
            settings.set("windowsize_x", "1000");
            settings.set("windowsize_y", "700");
        });
        created->now_seconds = [] { return NOW; };
        pandrel::process().items = pandrel::bench::make_items(ITEMS, NOW);
        created->populatedata_items();
        pump(50);
        return created;
    }();
    return *main;
}

// `from` is in the box; one more letter makes it `to`. `cold` drops the
// folded texts first, as after a refresh that replaced every record.
void type_letter(benchmark::State& state, const char* from, const char* to, bool cold, bool paint) {
    pandrel::guimain& main = window();
    std::size_t listed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        main.apply_filter(from);
        if (cold) main.item_filter = pandrel::ItemFilter{};
        main.item_filter.set_text(from);
        main.grid_1->GetGridWindow()->Update();
        state.ResumeTiming();
        main.apply_filter(to);
        if (paint) main.grid_1->GetGridWindow()->Update();
        listed = pandrel::process().listed_items.size();
    }
    state.counters["listed"] = static_cast<double>(listed);
    main.apply_filter("");
    pump();
}

// The first letter: most titles hold an "e", so nearly every row changes.
void BM_FilterFirstLetter(benchmark::State& state) { type_letter(state, "", "e", false, false); }
void BM_FilterFirstLetterAndPaint(benchmark::State& state) { type_letter(state, "", "e", false, true); }
// The same with no folded text kept yet.
void BM_FilterFirstLetterCold(benchmark::State& state) { type_letter(state, "", "e", true, false); }
// A letter that narrows a list already narrowed.
void BM_FilterNextLetter(benchmark::State& state) { type_letter(state, "lei", "leic", false, false); }
// Backspace: the list grows again.
void BM_FilterBackspace(benchmark::State& state) { type_letter(state, "e", "", false, false); }
// A needle that finds one item among all.
void BM_FilterOneItem(benchmark::State& state) {
    type_letter(state, "11001234567", "110012345678", false, false);
}

// A fixed number of letters typed: each one's set-up repaints the whole grid,
// which at a few hundred items costs far more than the filter itself, so a
// minimum measured time would run the set-up for minutes there.
constexpr int LETTERS = 100;
BENCHMARK(BM_FilterFirstLetter)->Unit(benchmark::kMillisecond)->Iterations(LETTERS);
BENCHMARK(BM_FilterFirstLetterAndPaint)->Unit(benchmark::kMillisecond)->Iterations(LETTERS);
BENCHMARK(BM_FilterFirstLetterCold)->Unit(benchmark::kMillisecond)->Iterations(LETTERS);
BENCHMARK(BM_FilterNextLetter)->Unit(benchmark::kMillisecond)->Iterations(LETTERS);
BENCHMARK(BM_FilterBackspace)->Unit(benchmark::kMillisecond)->Iterations(LETTERS);
BENCHMARK(BM_FilterOneItem)->Unit(benchmark::kMillisecond)->Iterations(LETTERS);

}  // namespace

int main(int argc, char** argv) { return pandrel::bench::run_gui_benchmarks(argc, argv); }
