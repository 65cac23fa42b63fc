#include "translate.h"

#include <utility>

namespace tenvik1 {
namespace {

Translator& translator() {
    static Translator instance;
    return instance;
}

PluralTranslator& plural_translator() {
    static PluralTranslator instance;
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

void set_plural_translator(PluralTranslator t) {
    plural_translator() = std::move(t);
    ++generation;
}

std::string tr_plural(const char* singular, const char* plural, std::uint64_t n) {
    if (singular == nullptr || plural == nullptr) return {};
    const PluralTranslator& t = plural_translator();
    return t ? t(singular, plural, n) : std::string(n == 1 ? singular : plural);
}

std::string substitute(std::string_view format, std::initializer_list<std::string_view> values) {
    std::string text;
    text.reserve(format.size());
    auto next = values.begin();
    for (std::size_t at = 0; at < format.size();) {
        const auto mark = format.find("%s", at);
        if (mark == std::string_view::npos || next == values.end()) {
            text.append(format.substr(at));
            break;
        }
        text.append(format.substr(at, mark - at)).append(*next++);
        at = mark + 2;
    }
    return text;
}

std::uint64_t translator_generation() { return generation; }

}  // namespace tenvik1
