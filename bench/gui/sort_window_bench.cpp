// Sorting 10,000 items through the main window, as a column click or a
// refill does: by a number (Cur.Bid), by a text (Title), and Time Left with
// the ending-soonest order. Each round starts from the same unsorted table.
// Run under Xvfb:
//   xvfb-run -a env GTK_OVERLAY_SCROLLING=0 bench_gui_sort_window

#include <benchmark/benchmark.h>

#include <cstdio>

#include <wx/app.h>
#include <wx/evtloop.h>

#include "app/guimain.h"
#include "app/process_state.h"
#include "app/startup.h"
#include "bench/logic/logic_items.h"

namespace {

constexpr std::size_t ITEMS = 10'000;

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

void pump(int rounds = 20) {
    for (int i = 0; i < rounds; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
    }
}

// The real main window, started offline.
pandrel::guimain& window() {
    static pandrel::guimain* main = [] {
        pandrel::reset_process_state();
        pandrel::process().settings.set("autologin", "0");
        pandrel::init_image_handlers();
        pandrel::hand_tables_to_core();
        auto* created = new pandrel::guimain(nullptr, wxID_ANY, wxEmptyString);
        wxTheApp->SetTopWindow(created);
        created->Show();
        created->start();
        pump(50);
        return created;
    }();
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

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new BenchApp);
    int wx_argc = 1;
    char name[] = "bench_gui_sort_window";
    char* wx_argv[] = {name, nullptr};
    if (!wxEntryStart(wx_argc, wx_argv)) {
        std::fprintf(stderr, "cannot open the display (run under xvfb-run -a)\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    pandrel::install_translator();
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        benchmark::RunSpecifiedBenchmarks();
        for (wxWindow* top : wxTopLevelWindows) top->Destroy();
        pump();
    }
    benchmark::Shutdown();
    wxEntryCleanup();
    return 0;
}
