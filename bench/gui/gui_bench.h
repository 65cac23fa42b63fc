#pragma once
// For the benchmarks of the real windows under Xvfb: a main that starts wx
// around Google Benchmark, the event pump, and the main window started
// offline the way the program starts it.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>

#include <wx/app.h>
#include <wx/evtloop.h>

#include "app/guimain.h"
#include "app/process_state.h"
#include "app/startup.h"

namespace pandrel::bench {

inline void pump(int rounds = 20) {
    for (int i = 0; i < rounds; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
    }
}

// A fresh process state with `autologin` off (and `prepare`'s settings),
// then the main window made, shown and started.
inline guimain* open_offline_main_window(const std::function<void(tenvik1::SettingsTable&)>& prepare = {}) {
    reset_process_state();
    process().settings.set("autologin", "0");
    if (prepare) prepare(process().settings);
    guimain* window = show_main_window();
    pump(50);
    return window;
}

// Runs the benchmarks inside wx; `before_exit` runs once they are done,
// before the windows are destroyed.
inline int run_gui_benchmarks(int argc, char** argv, const std::function<void()>& before_exit = {}) {
    class BenchApp : public wxApp {
    public:
        bool OnInit() override { return true; }
    };
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new BenchApp);
    int wx_argc = 1;
    char* wx_argv[] = {argv[0], nullptr};
    if (!wxEntryStart(wx_argc, wx_argv)) {
        std::fprintf(stderr, "cannot open the display (run under xvfb-run -a)\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    install_translator();
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        benchmark::RunSpecifiedBenchmarks();
        if (before_exit) before_exit();
        for (wxWindow* top : wxTopLevelWindows) top->Destroy();
        pump();
    }
    benchmark::Shutdown();
    wxEntryCleanup();
    return 0;
}

}  // namespace pandrel::bench
