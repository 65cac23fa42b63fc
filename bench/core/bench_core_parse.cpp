// Parsing a `bidding` reply of 10,000 items (or PANDREL_BENCH_ITEMS) into the item table, next to
// pugixml alone on the same buffer, the same with titles and notes outside
// ASCII (which the UTF-8 check cannot pass over a word at a time), and the
// memory the records take.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <pugixml.hpp>

#include <string>
#include <string_view>

#include "bench/bench_items.h"
#include "service/core/core_tables.h"
#include "service/core/record_parser.h"
#include "service/core/text_format.h"

namespace {

const int ITEMS = static_cast<int>(pandrel::bench::item_count());

// `title` and `note` stand in every item's title and in every fifth note.
std::string bidding_reply(int count, const std::string& title = "Vintage film camera body no. ",
                          const std::string& note =
                              "Ask the seller about the shutter before bidding, and check the lens") {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<tenvik>\n\t<items>\n";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        const std::string end = std::to_string(1700000000 + i * 37);
        xml += "\t\t<item id=\"" + std::to_string(100000 + i) + "\" ebayid=\"1100" + std::to_string(12345678 + i) +
               "\" title=\"" + title + n +
               " with lens &amp; case, tested\" seller=\"seller_" + std::to_string(i % 97) +
               "\" sellerfb=\"" + std::to_string(i % 5000) + "\" currentbid=\"" + std::to_string(10 + i % 300) +
               ".50\" currency=\"US $\" bids=\"" + std::to_string(i % 25) + "\" qnty=\"1\" timeleft=\"2d 03h 15m\"" +
               " endtime=\"" + end + "\" endtimeleft=\"" + std::to_string(i * 37) + "\" stageid=\"" +
               std::to_string(1 + i % 4) + "\" paymentid=\"3\" schedule=\"" + (i % 3 ? "1" : "0") +
               "\" mybid0=\"25\" myqnty0=\"1\" myqntyX=\"\" mytime0=\"" + std::to_string(1700000000 + i * 37 - 8) +
               "\" mybid=\"25.00\" myqnty=\"1\" mytime=\"8\" mycurrency=\"US $\" bidderid=\"b" + n +
               "\" won=\"0\" groupid=\"" + std::to_string(i % 12) + "\" groupname=\"Group " +
               std::to_string(i % 12) + "\" buyitnow=\"" + (i % 4 ? "" : "99.00") + "\" ship=\"4.95\" notes=\"" +
               (i % 5 ? "" : note) +
               "\" reason=\"" + (i % 7 ? "" : "Outbid") + "\"/>\n";
    }
    xml += "\t</items>\n\t<groups/>\n</tenvik>\n";
    return xml;
}

const std::string& reply() {
    static const std::string text = bidding_reply(ITEMS);
    return text;
}

const std::string& non_ascii_reply() {
    static const std::string text =
        bidding_reply(ITEMS, "Spiegelreflexkamera f\xC3\xBCr Anf\xC3\xA4nger, gepr\xC3\xBC" "ft \xE2\x80\x93 "
                             "\xE3\x82\xAB\xE3\x83\xA1\xE3\x83\xA9 ",
                      "\xC3\x9C\xC3\xA4\xC3\xB6 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xA3\xBD "
                      "\xE3\x83\xAC\xE3\x83\xB3\xE3\x82\xBA\xE4\xBB\x98\xE3\x81\x8D");
    return text;
}

void set_tables() {
    tenvik1::CoreTables tables;
    tables.payment_ids = {{"", "1"}, {"PayPal", "3"}, {"C/C", "8"}, {"Money Order", "2"},
                          {"Check", "4"}, {"Cash", "5"}, {"Escrow", "6"}};
    tables.stage_ids["buyer"] = {{"", "1"}, {"Paid", "3"}, {"GotItem", "4"}, {"Feedback", "5"}};
    tenvik1::set_core_tables(std::move(tables));
}

void BM_PugixmlAlone(benchmark::State& state) {
    const std::string& xml = reply();
    for (auto _ : state) {
        pugi::xml_document doc;
        const auto result = doc.load_buffer(xml.data(), xml.size());
        benchmark::DoNotOptimize(result.status);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
    state.counters["reply_MB"] = static_cast<double>(xml.size()) / (1 << 20);
}
BENCHMARK(BM_PugixmlAlone)->Unit(benchmark::kMillisecond);

// Parses `xml`, a reply of ITEMS items, once per iteration.
void parse_reply(benchmark::State& state, const std::string& xml) {
    set_tables();
    tenvik1::SettingsTable settings;
    std::size_t count = 0;
    for (auto _ : state) {
        auto result = tenvik1::_parsedata(xml, settings, {}, {});
        count = result.items.size();
        benchmark::DoNotOptimize(result.items.data());
    }
    if (count != static_cast<std::size_t>(ITEMS)) state.SkipWithError("wrong item count");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * ITEMS));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
}

void BM_ParseBiddingReply(benchmark::State& state) { parse_reply(state, reply()); }
BENCHMARK(BM_ParseBiddingReply)->Unit(benchmark::kMillisecond);

void BM_ParseNonAsciiReply(benchmark::State& state) { parse_reply(state, non_ascii_reply()); }
BENCHMARK(BM_ParseNonAsciiReply)->Unit(benchmark::kMillisecond);

// The UTF-8 check alone, on either reply.
void BM_Utf8Check(benchmark::State& state) {
    const std::string& xml = state.range(0) == 0 ? reply() : non_ascii_reply();
    for (auto _ : state) benchmark::DoNotOptimize(tenvik1::valid_utf8(xml));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_Utf8Check)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

std::size_t heap_in_use() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;  // small blocks and mmapped ones
}

// Heap held by the item table once the document is gone.
void BM_RecordMemory(benchmark::State& state) {
    set_tables();
    const std::string& xml = reply();
    tenvik1::SettingsTable settings;
    double megabytes = 0;
    for (auto _ : state) {
        const std::size_t before = heap_in_use();
        tenvik1::ItemTable items = tenvik1::_parsedata(xml, settings, {}, {}).items;
        const std::size_t after = heap_in_use();
        megabytes = static_cast<double>(after - before) / (1 << 20);
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["records_MB"] = megabytes;
    state.counters["bytes_per_record"] = megabytes * (1 << 20) / ITEMS;
}
BENCHMARK(BM_RecordMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// By default glibc hands the megabytes freed by each iteration back to the
// kernel, and both parse figures then mostly measure page faults, which vary
// with the machine's load. Memory stays in the process unless
// --default_malloc is given.
int main(int argc, char** argv) {
    bool default_malloc = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--default_malloc")
            default_malloc = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    if (!default_malloc) {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
