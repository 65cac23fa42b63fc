// An `update` that deletes every tracked item, at 100 to 100,000 items:
// the client building the request and its body, the sandbox's handling
// alone, which holds its lock (every other client waits meanwhile), and the
// request over loopback, with the body's reading and parsing. The body is
// the one the client's request puts on the wire.

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <string>
#include <vector>

#include "bench/logic/logic_items.h"
#include "sandbox/form.h"
#include "sandbox/sandbox_service.h"
#include "sandbox/service_state.h"
#include "service/requests.h"

namespace {

const std::string USER = "bench", PASSWORD = "bench-pass";
constexpr std::int64_t NOW = 1'800'000'000;

std::vector<std::string> numbers(std::int64_t count) {
    std::vector<std::string> out;
    for (std::int64_t i = 0; i < count; ++i) out.push_back(std::to_string(110000000000 + i * 13));
    return out;
}

// The sandbox numbers items from 1001 on as they are tracked, never twice:
// round `round` of `count` items starts at 1001 + round * count.
std::string delete_body(std::int64_t count, std::int64_t round) {
    const std::int64_t first_id = 1001 + round * count;
    std::string body;
    for (std::int64_t n = 1; n <= count; ++n) body += "seq=" + std::to_string(n) + "&";
    for (std::int64_t n = 1; n <= count; ++n) {
        const std::string k = std::to_string(n);
        body += "id" + k + "=" + std::to_string(first_id + n - 1) + "&del" + k + "=on&stage" + k + "=1&pay" + k + "=1&";
    }
    body.pop_back();
    return body;
}

std::string session_of(const std::string& set_cookie) {
    const auto eq = set_cookie.find('=');
    return set_cookie.substr(eq + 1, set_cookie.find(';') - eq - 1);
}

// The request the client makes to delete all of `count` items, and the
// form text it sends.
void BM_UpdateRequestOfAll(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const tenvik1::ItemTable items = pandrel::bench::make_items(count);
    std::vector<std::size_t> positions(count);
    for (std::size_t i = 0; i < count; ++i) positions[i] = count - 1 - i;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const pandrel::ServiceRequest request = pandrel::update_request(items, positions);
        bytes = request.fields.encode().size();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
    state.counters["body_MB"] = static_cast<double>(bytes) / (1 << 20);
}
BENCHMARK(BM_UpdateRequestOfAll)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_UpdateDeletesAllInTheService(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    pandrel::sandbox::ServiceState service(1);
    service.add_account(USER, PASSWORD);
    const pandrel::sandbox::Call login{"POST", "login", {{"login", USER}, {"pass", PASSWORD}}, {}, "127.0.0.1"};
    const std::string session = session_of(service.handle(login, NOW).set_cookie);
    const auto items = numbers(count);

    std::int64_t round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        service.track_items(USER, items, NOW);
        const pandrel::sandbox::Call call{"POST", "update", pandrel::sandbox::parse_form(delete_body(count, round++)),
                                          session, "127.0.0.1"};
        state.ResumeTiming();
        benchmark::DoNotOptimize(service.handle(call, NOW));
        if (service.item_count(USER) != 0) {
            state.SkipWithError("items left");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_UpdateDeletesAllInTheService)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_UpdateDeletesAllOverLoopback(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    pandrel::sandbox::Config config;
    config.accounts = {{USER, PASSWORD}};
    pandrel::sandbox::SandboxService sandbox(std::move(config));
    sandbox.start(0);
    httplib::Client client("127.0.0.1", sandbox.port());
    client.set_read_timeout(60);
    auto login = client.Post("/client/login", httplib::Params{{"login", USER}, {"pass", PASSWORD}});
    if (!login || login->status != 200) {
        state.SkipWithError("no sign-in");
        return;
    }
    const httplib::Headers cookie = {
        {"Cookie", std::string(pandrel::sandbox::SESSION_COOKIE) + "=" + session_of(login->get_header_value("Set-Cookie"))}};
    const auto items = numbers(count);

    std::int64_t round = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sandbox.track_items(USER, items);
        const std::string body = delete_body(count, round++);
        bytes = body.size();
        state.ResumeTiming();
        auto result = client.Post("/client/update", cookie, body, "application/x-www-form-urlencoded");
        if (!result || result->status != 200 || sandbox.item_count(USER) != 0) {
            state.SkipWithError("items left");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["body_MB"] = static_cast<double>(bytes) / (1 << 20);
    sandbox.stop();
}
BENCHMARK(BM_UpdateDeletesAllOverLoopback)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
