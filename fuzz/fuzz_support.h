#pragma once
// What the fuzz targets share: a failed property stops the run like a crash,
// so that libFuzzer keeps the input; and reference models worked out from
// the documented rules, independent of the code they check.

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#define FUZZ_CHECK(condition, ...)                                                            \
    do {                                                                                      \
        if (!(condition)) {                                                                   \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition); \
            std::fprintf(stderr, __VA_ARGS__);                                                \
            std::fputc('\n', stderr);                                                         \
            std::abort();                                                                     \
        }                                                                                     \
    } while (0)

namespace fuzz {

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Printable for a report: the first bytes, escaped.
inline std::string shown(std::string_view text, std::size_t max = 200) {
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < max; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
            out += buffer;
        }
    }
    if (text.size() > max) out += "...";
    return out;
}

// The time-left text by its rules: "Ended" at zero or below, then "42s",
// "5m 07s", "3h 05m 07s", "2d 03h 15m".
inline std::string reference_time_left(std::int64_t seconds) {
    if (seconds <= 0) return "Ended";
    const long long s = seconds;
    char buffer[64];
    if (s >= 86400)
        std::snprintf(buffer, sizeof buffer, "%lldd %02lldh %02lldm", s / 86400, s / 3600 % 24, s / 60 % 60);
    else if (s >= 3600)
        std::snprintf(buffer, sizeof buffer, "%lldh %02lldm %02llds", s / 3600, s / 60 % 60, s % 60);
    else if (s >= 60)
        std::snprintf(buffer, sizeof buffer, "%lldm %02llds", s / 60, s % 60);
    else
        std::snprintf(buffer, sizeof buffer, "%llds", s);
    return buffer;
}

// A directory of its own for the files a target writes, removed at exit:
// on tmpfs where there is one, so that the writes and syncs of every input
// cost no disk.
inline const std::filesystem::path& scratch_directory() {
    namespace fs = std::filesystem;
    // Never destroyed: the removal at exit still needs it.
    static const fs::path* dir = [] {
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "pandrel-fuzz.XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        return new fs::path(pattern);
    }();
    static const bool removed_at_exit = std::atexit([] {
        std::error_code ignored;
        fs::remove_all(*dir, ignored);
    }) == 0;
    (void)removed_at_exit;
    return *dir;
}

// Puts `bytes` into `path` as they are: how an input becomes a file to read.
inline void put_file(const std::filesystem::path& path, std::string_view bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const bool ok = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (file == nullptr || std::fclose(file) != 0 || !ok) {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
        std::abort();
    }
}

inline std::string decimal(std::int64_t value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
    return buffer;
}

}  // namespace fuzz
