#pragma once
// How many items a benchmark program works on: PANDREL_BENCH_ITEMS when set
// (bench/run runs each program at 100 to 100,000 for the scaling table),
// else the count its targets name.

#include <cstddef>
#include <cstdlib>
#include <string>

namespace pandrel::bench {

inline std::size_t item_count(std::size_t fallback = 10'000) {
    const char* text = std::getenv("PANDREL_BENCH_ITEMS");
    if (text == nullptr || *text == '\0') return fallback;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    return end != nullptr && *end == '\0' && value > 0 ? static_cast<std::size_t>(value) : fallback;
}

}  // namespace pandrel::bench
