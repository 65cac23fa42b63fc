#pragma once
// The translation lookup through which every user-visible text of the core
// passes. Start-up installs the toolkit's catalogue lookup; until then (and in
// tests without a catalogue) texts stay in English.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tenvik1 {

using Translator = std::function<std::string(const char* source)>;
void set_translator(Translator translator);  // empty: identity again
std::string tr(const char* source);
// Texts with a count choose their form by the language's plural rule.
using PluralTranslator = std::function<std::string(const char* singular, const char* plural, std::uint64_t n)>;
void set_plural_translator(PluralTranslator translator);  // empty: English forms
std::string tr_plural(const char* singular, const char* plural, std::uint64_t n);
// `format` with each "%s" replaced by the next of `values`, so that a
// translation can put the values where its language wants them.
std::string substitute(std::string_view format, std::initializer_list<std::string_view> values);
// Changes whenever the translator does, so callers may cache translations.
std::uint64_t translator_generation();

}  // namespace tenvik1
