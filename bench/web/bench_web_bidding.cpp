// A `bidding` round trip of 10,000 items over loopback: the request, the
// sandbox building its reply, the transfer, the client's XML check, and the
// parse into the tables. The transfer alone is measured beside it.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_items.h"
#include "sandbox/sandbox_service.h"
#include "service/core/core_tables.h"
#include "service/core/links.h"
#include "service/core/password.h"
#include "service/core/record_parser.h"
#include "service/core/webclient2.h"
#include "service/requests.h"

namespace {

const int ITEMS = static_cast<int>(pandrel::bench::item_count());

struct Bench {
    pandrel::sandbox::SandboxService sandbox{[] {
        pandrel::sandbox::Config c;
        c.accounts = {{"bench", "bench-pass"}};
        return c;
    }()};
    std::unique_ptr<webclient2::WebClient> wc;

    Bench() {
        std::vector<std::string> numbers;
        for (int i = 0; i < ITEMS; ++i) numbers.push_back(std::to_string(110000000000 + i * 13));
        sandbox.track_items("bench", numbers);
        sandbox.start(0);
        tenvik1::set_service_base(sandbox.base_url());
        tenvik1::set_password_key_for_tests(std::string(tenvik1::PASSWORD_KEY_SIZE, '\x42'));
        wc = std::make_unique<webclient2::WebClient>(webclient2::Options{});
        auto login = pandrel::login_request("bench", tenvik1::mycrypt("bench-pass"), "", "Linux", "1.2.2");
        pandrel::send(*wc, *login);

        tenvik1::CoreTables tables;
        tables.payment_ids = {{"", "1"}, {"PayPal", "3"}, {"C/C", "8"}};
        tables.stage_ids["buyer"] = {{"", "1"}, {"Paid", "3"}, {"GotItem", "4"}, {"Feedback", "5"}};
        tenvik1::set_core_tables(std::move(tables));
    }
    ~Bench() {
        wc.reset();
        sandbox.stop();
    }
};

Bench& bench() {
    static Bench b;
    return b;
}

void BM_BiddingTransfer(benchmark::State& state) {
    auto& b = bench();
    const auto request = pandrel::bidding_request();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string reply = pandrel::send(*b.wc, request);
        bytes = reply.size();
        benchmark::DoNotOptimize(reply.data());
    }
    if (bytes == 0) state.SkipWithError(b.wc->err().c_str());
    state.counters["reply_MB"] = static_cast<double>(bytes) / (1 << 20);
}
BENCHMARK(BM_BiddingTransfer)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BiddingRoundTripAndParse(benchmark::State& state) {
    auto& b = bench();
    const auto request = pandrel::bidding_request();
    tenvik1::SettingsTable settings = tenvik1::make_default_settings();
    tenvik1::ItemTable items;
    tenvik1::GroupTable groups;
    for (auto _ : state) {
        std::string reply = pandrel::send(*b.wc, request);
        auto result = tenvik1::_parsedata(reply, settings, items, groups);
        items = std::move(result.items);
        groups = std::move(result.groups);
    }
    if (items.size() != static_cast<std::size_t>(ITEMS)) state.SkipWithError("wrong item count");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * ITEMS));
}
BENCHMARK(BM_BiddingRoundTripAndParse)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
