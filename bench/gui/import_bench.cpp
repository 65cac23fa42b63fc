// The watch-list import against a sandbox service in this process: the
// count, the question answered, one quick add per watched item and the
// reload (item by item), or the service importing them on one request; each
// run into an account of its own that tracks nothing yet, so that every item
// is new. The 5 and 3 second waits follow only failed attempts, and none
// fails here. range(0) is the number of watched items. Run under Xvfb:
//   xvfb-run -a env GTK_OVERLAY_SCROLLING=0 bench_gui_import

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include <wx/grid.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "bench/gui/gui_bench.h"
#include "sandbox/sandbox_service.h"
#include "service/core/links.h"
#include "service/core/password.h"

namespace {

const std::string PASSWORD = "bench password";

using pandrel::bench::pump;

pandrel::sandbox::SandboxService& service() {
    static auto* sandbox = [] {
        auto* created = new pandrel::sandbox::SandboxService();
        created->start(0);
        return created;
    }();
    return *sandbox;
}

pandrel::guimain& window() {
    static pandrel::guimain* main = [] {
        tenvik1::set_service_base(service().base_url());
        tenvik1::set_password_key_for_tests(std::string(tenvik1::PASSWORD_KEY_SIZE, 'i'));
        pandrel::guimain* created = pandrel::bench::open_offline_main_window([](tenvik1::SettingsTable& settings) {
            settings.set("windowsize_x", "1000");
            settings.set("windowsize_y", "700");
        });
        created->import_retry_wait = {};
        created->import_reload_wait = {};
        return created;
    }();
    return *main;
}

// A new account watching `count` items that nobody tracks yet, signed in.
bool sign_in_to_new_account(pandrel::guimain& main, int count, bool listed) {
    static int accounts = 0;
    const std::string user = "import" + std::to_string(++accounts);
    service().add_account(user, PASSWORD);
    std::vector<pandrel::sandbox::WatchItem> watched;
    for (int i = 0; i < count; ++i) {
        const std::string number = std::to_string(130000000000ULL + static_cast<unsigned long long>(accounts) * 1'000'000 + i);
        watched.push_back({number, "Watched " + number});
    }
    service().set_watch_list(user, std::move(watched), listed);
    pandrel::process().settings.set("username", user);
    const bool online = main.go_online2(tenvik1::mycrypt(PASSWORD), false);
    pump();
    return online;
}

void import(benchmark::State& state, bool listed) {
    pandrel::guimain& main = window();
    const int count = static_cast<int>(state.range(0));
    std::size_t imported = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!sign_in_to_new_account(main, count, listed)) {
            state.SkipWithError("cannot sign in to the sandbox");
            return;
        }
        state.ResumeTiming();
        // The question, then "Import completed".
        wxTEST_DIALOG(main.click_import(), wxExpectModal<wxMessageDialog>(wxID_OK),
                      wxExpectModal<wxMessageDialog>(wxID_OK));
        main.grid_1->GetGridWindow()->Update();
        imported = pandrel::process().items.size();
    }
    if (imported != static_cast<std::size_t>(count)) state.SkipWithError("not every item came in");
    state.SetItemsProcessed(state.iterations() * count);
    pump();
}

void BM_ImportItemByItem(benchmark::State& state) { import(state, true); }
BENCHMARK(BM_ImportItemByItem)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportOnOneRequest(benchmark::State& state) { import(state, false); }
BENCHMARK(BM_ImportOnOneRequest)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return pandrel::bench::run_gui_benchmarks(argc, argv, [] {
        pandrel::process().web_client.reset();
        service().stop();
    });
}
