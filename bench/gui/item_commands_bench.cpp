// Item commands on a list of 10,000 items, against a sandbox service in this
// process: adding one item (the request, parse, sort, refills, countdown and
// the groups reload) and deleting 100 selected items. Run under Xvfb:
//   xvfb-run -a env GTK_OVERLAY_SCROLLING=0 bench_gui_item_commands

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <wx/grid.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "bench/bench_items.h"
#include "bench/gui/gui_bench.h"
#include "app/routing_rules.h"
#include "items/item_selection.h"
#include "sandbox/sandbox_service.h"
#include "service/core/links.h"
#include "service/core/password.h"

namespace {

const std::size_t ITEMS = pandrel::bench::item_count();
constexpr std::size_t DELETED = 100;
const std::string USER = "bench";
const std::string PASSWORD = "bench password";

using pandrel::bench::pump;

std::string number(std::size_t i) { return std::to_string(120000000000ULL + i); }

pandrel::sandbox::SandboxService& service() {
    static auto* sandbox = [] {
        pandrel::sandbox::Config config;
        config.accounts = {{USER, PASSWORD}};
        auto* created = new pandrel::sandbox::SandboxService(std::move(config));
        created->start(0);
        std::vector<std::string> numbers;
        for (std::size_t i = 0; i < ITEMS; ++i) numbers.push_back(number(i));
        created->track_items(USER, numbers);
        created->populate_demo(USER);  // the groups
        return created;
    }();
    return *sandbox;
}

// The real main window, signed in to the sandbox with its items listed.
pandrel::guimain& window() {
    static pandrel::guimain* main = [] {
        const pandrel::sandbox::SandboxService& sandbox = service();
        tenvik1::set_service_base(sandbox.base_url());
        tenvik1::set_password_key_for_tests(std::string(tenvik1::PASSWORD_KEY_SIZE, 'b'));
        pandrel::guimain* created = pandrel::bench::open_offline_main_window([](tenvik1::SettingsTable& settings) {
            settings.set("username", USER);
            settings.set("windowsize_x", "1000");
            settings.set("windowsize_y", "700");
        });
        if (!created->go_online2(tenvik1::mycrypt(PASSWORD), false))
            std::fprintf(stderr, "cannot sign in to the sandbox\n");
        pump(50);
        return created;
    }();
    return *main;
}

// Answers the information box an add ends with.
void add(pandrel::guimain& main, const std::string& ebayid) {
    wxTEST_DIALOG(main.click_addnew(ebayid), wxExpectModal<wxMessageDialog>(wxID_OK));
}

void BM_AddOneItem(benchmark::State& state) {
    pandrel::guimain& main = window();
    static std::size_t next = ITEMS + 1'000'000;  // new numbers in every run
    for (auto _ : state) {
        add(main, number(next++));
        // The repaint of what the add changed.
        main.grid_1->GetGridWindow()->Update();
    }
    state.counters["items"] = static_cast<double>(pandrel::process().items.size());
    pump();
}
// Every add makes the list longer: a tenth of the list at most, so that the
// figure stays one of about ITEMS items; ten runs of a second each at 100,000.
const int ADDS = ITEMS >= 100'000 ? 10 : static_cast<int>(std::clamp<std::size_t>(ITEMS / 10, 10, 40));
BENCHMARK(BM_AddOneItem)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(ADDS);

// 100 rows spread over the list, selected and collected as the dispatcher
// does for a command.
pandrel::ItemSelection spread_selection(pandrel::guimain& main) {
    const pandrel::ProcessState& state = pandrel::process();
    main.grid_1->ClearSelection();
    const std::size_t step = state.listed_items.size() / DELETED;
    for (std::size_t i = 0; i < DELETED; ++i) main.grid_1->SelectRow(static_cast<int>(i * step), true);
    return pandrel::collect_selection(main.GetSelectedRows(main.grid_1), state.listed_items, state.items);
}

void BM_DeleteHundredItems(benchmark::State& state) {
    pandrel::guimain& main = window();
    static std::size_t next = ITEMS + 2'000'000;
    for (auto _ : state) {
        state.PauseTiming();
        // Back to 10,000 items before each delete.
        std::vector<std::string> refill;
        for (std::size_t i = 0; i < DELETED; ++i) refill.push_back(number(next++));
        service().track_items(USER, refill);
        main.loaddata_server_items();
        const pandrel::ItemSelection selection = spread_selection(main);
        pump();
        state.ResumeTiming();
        wxTEST_DIALOG(main.item_delete(selection), wxExpectModal<wxMessageDialog>(wxID_OK));
        // The repaint of what the delete changed.
        main.grid_1->GetGridWindow()->Update();
    }
    state.counters["items"] = static_cast<double>(pandrel::process().items.size());
    pump();
}
BENCHMARK(BM_DeleteHundredItems)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(ADDS);

}  // namespace

int main(int argc, char** argv) {
    return pandrel::bench::run_gui_benchmarks(argc, argv, [] {
        // The client's kept-alive connection would hold the service's stop up.
        pandrel::process().web_client.reset();
        service().stop();
    });
}
