// Item commands on a list of 10,000 items, against a sandbox service in this
// process: adding one item (the request, parse, sort, refills, countdown and
// the groups reload) and deleting 100 selected items. Run under Xvfb:
//   xvfb-run -a env GTK_OVERLAY_SCROLLING=0 bench_gui_item_commands

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/grid.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "app/guimain.h"
#include "app/process_state.h"
#include "app/startup.h"
#include "items/item_command_rules.h"
#include "items/item_selection.h"
#include "sandbox/sandbox_service.h"
#include "service/core/links.h"
#include "service/core/password.h"

namespace {

constexpr std::size_t ITEMS = 10'000;
constexpr std::size_t DELETED = 100;
const std::string USER = "bench";
const std::string PASSWORD = "bench password";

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
        pandrel::sandbox::SandboxService& sandbox = service();
        tenvik1::set_service_base(sandbox.base_url());
        tenvik1::set_password_key_for_tests(std::string(tenvik1::PASSWORD_KEY_SIZE, 'b'));
        pandrel::reset_process_state();
        tenvik1::SettingsTable& settings = pandrel::process().settings;
        settings.set("autologin", "0");
        settings.set("username", USER);
        settings.set("windowsize_x", "1000");
        settings.set("windowsize_y", "700");
        pandrel::init_image_handlers();
        pandrel::hand_tables_to_core();
        auto* created = new pandrel::guimain(nullptr, wxID_ANY, wxEmptyString);
        wxTheApp->SetTopWindow(created);
        created->Show();
        created->start();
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
BENCHMARK(BM_AddOneItem)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// 100 rows spread over the list, selected as the grid reports them.
pandrel::ItemSelection spread_selection(pandrel::guimain& main) {
    const tenvik1::ItemTable& listed = pandrel::process().listed_items;
    pandrel::ItemSelection selection;
    main.grid_1->ClearSelection();
    const std::size_t step = listed.size() / DELETED;
    for (std::size_t i = 0; i < DELETED; ++i) {
        const int row = static_cast<int>(i * step);
        main.grid_1->SelectRow(row, true);
        selection.rows.push_back(row);
        selection.ebayids.push_back(listed[static_cast<std::size_t>(row)]->get(tenvik1::ItemField::ebayid));
    }
    selection.current_row = selection.rows.back();
    selection.positions = pandrel::item_positions(pandrel::process().items, selection.ebayids);
    return selection;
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
BENCHMARK(BM_DeleteHundredItems)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new BenchApp);
    int wx_argc = 1;
    char name[] = "bench_gui_item_commands";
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
        pandrel::process().web_client.reset();
        service().stop();
    }
    benchmark::Shutdown();
    wxEntryCleanup();
    return 0;
}
