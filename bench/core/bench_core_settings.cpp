// Building the settings file: the XML document, then document plus gzip,
// then the whole save with its synced write and rename.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "service/core/password.h"
#include "service/core/settings_store.h"

namespace {

tenvik1::SettingsTable sample_settings() {
    tenvik1::set_password_key_for_tests(std::string(tenvik1::PASSWORD_KEY_SIZE, '\x42'));
    tenvik1::SettingsTable table = tenvik1::make_default_settings();
    table.set("username", "someone@example.com");
    table.set("password", tenvik1::mycrypt("account password"));
    table.set("passwordf", table.get("password"));
    table.set("proxy_pass", "proxy password");
    table.set("email", "someone@example.com");
    return table;
}

void BM_SettingsDocument(benchmark::State& state) {
    const auto table = sample_settings();
    for (auto _ : state) benchmark::DoNotOptimize(tenvik1::settings_document(table));
}
BENCHMARK(BM_SettingsDocument)->Unit(benchmark::kMicrosecond);

void BM_SettingsDocumentGzip(benchmark::State& state) {
    const auto table = sample_settings();
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string bytes = tenvik1::gzip_compress(tenvik1::settings_document(table));
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["file_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_SettingsDocumentGzip)->Unit(benchmark::kMicrosecond);

void BM_SaveSettings(benchmark::State& state) {
    const auto table = sample_settings();
    std::string dir_pattern = (std::filesystem::temp_directory_path() / "pandrel-bench-XXXXXX").string();
    if (::mkdtemp(dir_pattern.data()) == nullptr) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const std::filesystem::path file = std::filesystem::path(dir_pattern) / tenvik1::CONFIG_FILE;
    for (auto _ : state)
        if (!tenvik1::save_settings(table, file)) state.SkipWithError("save failed");
    std::filesystem::remove_all(dir_pattern);
}
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
