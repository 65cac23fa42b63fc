#include "translate.h"

#include <utility>

namespace tenvik1 {
namespace {

Translator& translator() {
    static Translator instance;
    return instance;
}

std::uint64_t generation = 0;

}  // namespace

void set_translator(Translator t) {
    translator() = std::move(t);
    ++generation;
}

std::string tr(const char* source) {
    if (source == nullptr) return {};
    const Translator& t = translator();
    return t ? t(source) : std::string(source);
}

std::uint64_t translator_generation() { return generation; }

}  // namespace tenvik1
