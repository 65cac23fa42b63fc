#pragma once
// The translation lookup through which every user-visible text of the core
// passes. Start-up installs the toolkit's catalogue lookup; until then (and in
// tests without a catalogue) texts stay in English.

#include <cstdint>
#include <functional>
#include <string>

namespace tenvik1 {

using Translator = std::function<std::string(const char* source)>;
void set_translator(Translator translator);  // empty: identity again
std::string tr(const char* source);
// Changes whenever the translator does, so callers may cache translations.
std::uint64_t translator_generation();

}  // namespace tenvik1
