#include "parse_buffer.h"

namespace tenvik1::fast_read {
namespace {

std::array<NameWords, ITEM_FIELD_COUNT> make_name_words() {
    std::array<NameWords, ITEM_FIELD_COUNT> table{};
    for (std::size_t f = 0; f < ITEM_FIELD_COUNT; ++f) {
        const std::string_view name = item_field_names()[f];
        char bytes[PADDING] = {};
        char mask[PADDING] = {};
        std::memcpy(bytes, name.data(), std::min(name.size(), PADDING - 1));
        std::memset(mask, 0xFF, std::min(name.size() + 1, PADDING));
        for (int w = 0; w < 2; ++w) {
            std::memcpy(&table[f].word[w], bytes + 8 * w, 8);
            std::memcpy(&table[f].mask[w], mask + 8 * w, 8);
        }
    }
    return table;
}

constexpr std::size_t ITEMS_PER_THREAD = 2000;
constexpr std::size_t MAX_THREADS = 4;

}  // namespace

const std::array<NameWords, ITEM_FIELD_COUNT>& name_words() {
    static const std::array<NameWords, ITEM_FIELD_COUNT> words = make_name_words();
    return words;
}

std::size_t reading_threads(std::size_t items) {
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp<std::size_t>(items / ITEMS_PER_THREAD, 1, std::min(cores, MAX_THREADS));
}

}  // namespace tenvik1::fast_read
