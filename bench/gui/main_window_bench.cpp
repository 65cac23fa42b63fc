// The main window's items grid with 10,000 listed items, shown on screen:
// one countdown pass (alone, and with the repaint it causes), filling the
// grid, and the resident memory of the process. Run under Xvfb:
//   xvfb-run -a env GTK_OVERLAY_SCROLLING=0 bench_gui_main_window

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/grid.h>

#include "app/guimain.h"
#include "app/process_state.h"
#include "app/startup.h"
#include "bench/logic/logic_items.h"

namespace {

constexpr std::size_t ITEMS = 10'000;
constexpr std::int64_t NOW = 1'700'000'000;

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

std::int64_t clock_now = NOW;

// The real main window, started offline, with the items listed.
pandrel::guimain& window() {
    static pandrel::guimain* main = [] {
        pandrel::reset_process_state();
        pandrel::process().settings.set("autologin", "0");
        pandrel::process().settings.set("windowsize_x", "1000");
        pandrel::process().settings.set("windowsize_y", "700");
        pandrel::init_image_handlers();
        pandrel::hand_tables_to_core();
        auto* created = new pandrel::guimain(nullptr, wxID_ANY, wxEmptyString);
        wxTheApp->SetTopWindow(created);
        created->Show();
        created->start();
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

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new BenchApp);
    int wx_argc = 1;
    char name[] = "bench_gui_main_window";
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
