// Saving and opening a snapshot of 10,000 items: the document alone, the
// whole save (document, temporary file synced, rename) and the whole open
// (read, parse), plain and gzip-compressed.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_items.h"
#include "exchange/snapshot.h"
#include "service/core/record_parser.h"
#include "service/core/settings_store.h"
#include "service/core/settings_table.h"

namespace {

namespace fs = std::filesystem;

const int ITEMS = static_cast<int>(pandrel::bench::item_count());
constexpr int GROUPS = 12;

// A reply as the service sends it, parsed into the tables a snapshot holds;
// every fifth note has two lines.
const tenvik1::ParseResult& tables() {
    static const tenvik1::ParseResult result = [] {
        std::string xml = "<tenvik><items>";
        for (int i = 0; i < ITEMS; ++i) {
            const std::string n = std::to_string(i);
            const std::string end = std::to_string(1700000000 + i * 37);
            xml += "<item id=\"" + std::to_string(100000 + i) + "\" ebayid=\"1100" + std::to_string(12345678 + i) +
                   "\" title=\"Vintage film camera body no. " + n + " with lens &amp; case, tested\" seller=\"seller_" +
                   std::to_string(i % 97) + "\" sellerfb=\"" + std::to_string(i % 5000) + "\" currentbid=\"" +
                   std::to_string(10 + i % 300) + ".50\" currency=\"US $\" bids=\"" + std::to_string(i % 25) +
                   "\" qnty=\"1\" timeleft=\"2d 03h 15m\" endtime=\"" + end + "\" endtimeleft=\"" +
                   std::to_string(i * 37) + "\" stageid=\"" + std::to_string(1 + i % 4) +
                   "\" paymentid=\"3\" schedule=\"1\" mybid0=\"25\" myqnty0=\"1\" myqntyX=\"\" mytime0=\"" +
                   std::to_string(1700000000 + i * 37 - 8) +
                   "\" mybid=\"25.00\" myqnty=\"1\" mytime=\"8\" mycurrency=\"US $\" bidderid=\"b" + n +
                   "\" won=\"0\" groupid=\"" + std::to_string(i % GROUPS) + "\" groupname=\"Group " +
                   std::to_string(i % GROUPS) + "\" buyitnow=\"" + (i % 4 ? "" : "99.00") +
                   "\" ship=\"4.95\" notes=\"" + (i % 5 ? "" : "Ask about the shutter&#10;and the &quot;case&quot;") +
                   "\" reason=\"\"/>";
        }
        xml += "</items><groups>";
        for (int g = 0; g < GROUPS; ++g)
            xml += "<group groupid=\"" + std::to_string(g) + "\" groupname=\"Group " + std::to_string(g) +
                   "\" grouptowin=\"1\" groupitems=\"833\" groupnotes=\"\"/>";
        xml += "</groups></tenvik>";
        tenvik1::SettingsTable settings;
        return tenvik1::_parsedata(xml, settings, {}, {});
    }();
    return result;
}

fs::path scratch_dir() {
    static const fs::path dir = [] {
        std::string pattern = (fs::temp_directory_path() / "pandrel-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        return fs::path(pattern);
    }();
    return dir;
}

void BM_SnapshotDocument(benchmark::State& state) {
    const auto& t = tables();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string document = pandrel::snapshot_document(t.items, t.groups);
        bytes = document.size();
        benchmark::DoNotOptimize(document.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * ITEMS));
    state.counters["file_MB"] = static_cast<double>(bytes) / (1 << 20);
}
BENCHMARK(BM_SnapshotDocument)->Unit(benchmark::kMillisecond);

void BM_SaveSnapshot(benchmark::State& state) {
    const auto& t = tables();
    const fs::path path = scratch_dir() / "save.xml";
    for (auto _ : state) {
        if (!pandrel::write_snapshot(path, t.items, t.groups)) state.SkipWithError("not written");
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * ITEMS));
}
BENCHMARK(BM_SaveSnapshot)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opens the snapshot; range(0) 1 reads it gzip-compressed.
void BM_OpenSnapshot(benchmark::State& state) {
    const auto& t = tables();
    const bool compressed = state.range(0) == 1;
    const fs::path path = scratch_dir() / (compressed ? "open.xml.gz" : "open.xml");
    const std::string document = pandrel::snapshot_document(t.items, t.groups);
    if (!tenvik1::write_file_atomic(path, compressed ? tenvik1::gzip_compress(document) : document)) {
        state.SkipWithError("no file");
        return;
    }
    for (auto _ : state) {
        const auto read = pandrel::read_snapshot(path);
        if (!read || read->items.size() != static_cast<std::size_t>(ITEMS)) state.SkipWithError("not read");
        benchmark::DoNotOptimize(read);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * ITEMS));
}
BENCHMARK(BM_OpenSnapshot)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(scratch_dir(), ec);
    return 0;
}
