// The settings-file reader on arbitrary file contents, gzip and plain, and a
// save/load round trip of whatever table it gives:
// - a file that is not gzip data is read as its bytes, whole;
// - gzip data is read or found damaged, never unreadable, and what is read
//   comes back unchanged when compressed again and read;
// - a table read from the file is saved, read and parsed again into the
//   same table (protected passwords included), but for the characters XML
//   cannot carry, which the writer leaves out.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "fuzz/fuzz_support.h"
#include "service/core/password.h"
#include "service/core/record_parser.h"
#include "service/core/settings_store.h"

namespace {

namespace fs = std::filesystem;
using tenvik1::FileState;

fs::path* dir = nullptr;
tenvik1::SettingsTable* defaults = nullptr;

const char* state_name(FileState s) {
    switch (s) {
    case FileState::missing: return "missing";
    case FileState::read: return "read";
    case FileState::damaged: return "damaged";
    case FileState::unreadable: return "unreadable";
    }
    return "?";
}

std::string carried(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') continue;
        if (c == 0xEF && (text.substr(i, 3) == "\xEF\xBF\xBE" || text.substr(i, 3) == "\xEF\xBF\xBF")) {
            i += 2;
            continue;
        }
        out += text[i];
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    dir = new fs::path(fuzz::scratch_directory());
    tenvik1::set_password_key_for_tests(std::string(tenvik1::PASSWORD_KEY_SIZE, 'k'));
    defaults = new tenvik1::SettingsTable(tenvik1::make_default_settings());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::as_text(data, size);
    // The input is put in place plainly; the writer is checked on the saves
    // below.
    const fs::path file = *dir / "tenvik.cfg";
    fuzz::put_file(file, bytes);

    const tenvik1::SettingsFileText got = tenvik1::read_settings_file(file);
    const bool gzip = bytes.size() >= 2 && bytes[0] == '\x1f' && bytes[1] == '\x8b';
    if (!gzip) {
        FUZZ_CHECK(got.state == FileState::read && got.text == bytes, "plain file: %s, %zu of %zu bytes",
                   state_name(got.state), got.text.size(), bytes.size());
    } else {
        FUZZ_CHECK(got.state == FileState::read || got.state == FileState::damaged, "gzip file: %s (%s)",
                   state_name(got.state), got.reason.c_str());
        FUZZ_CHECK(got.state == FileState::read || got.text.empty(), "a damaged file gave text");
    }
    if (got.state != FileState::read) {
        FUZZ_CHECK(!tenvik1::read_settings_text(file), "read_settings_text gave the text of a %s file",
                   state_name(got.state));
        return 0;
    }

    if (gzip) {
        const fs::path again = *dir / "again.cfg";
        FUZZ_CHECK(tenvik1::write_compressed_atomic(again, got.text), "could not write compressed");
        const auto back = tenvik1::read_settings_file(again);
        FUZZ_CHECK(back.state == FileState::read && back.text == got.text, "compressed again: %s, %zu of %zu bytes",
                   state_name(back.state), back.text.size(), got.text.size());
    }

    tenvik1::SettingsTable loaded = *defaults;
    if (!tenvik1::_parsedata(got.text, loaded, {}, {}).ok) return 0;

    const fs::path saved = *dir / "saved.cfg";
    std::string error;
    FUZZ_CHECK(tenvik1::save_settings(loaded, saved, &error), "save failed: %s", error.c_str());
    // Read back by the short form, which must give the text of a file that
    // reads (one read of the file less for each input).
    const std::optional<std::string> reread = tenvik1::read_settings_text(saved);
    FUZZ_CHECK(reread, "saved file: %s", state_name(tenvik1::read_settings_file(saved).state));
    // What the file can carry: everything but the characters XML cannot
    // (names and values came from a document, so they are UTF-8); the
    // protected proxy password whole.
    tenvik1::SettingsTable expected = *defaults;
    for (const auto& [key, value] : loaded.entries()) {
        const std::string name = carried(key);
        if (!name.empty()) expected.set(name, key == "proxy_pass" && !value.empty() ? value : carried(value));
    }
    tenvik1::SettingsTable again = *defaults;
    FUZZ_CHECK(tenvik1::_parsedata(*reread, again, {}, {}).ok, "the saved file does not parse");
    if (again != expected) {
        for (const auto& [key, value] : expected.entries())
            if (again.get(key) != value)
                std::fprintf(stderr, "%s: \"%s\" came back as \"%s\"\n", fuzz::shown(key).c_str(),
                             fuzz::shown(value).c_str(), fuzz::shown(again.get(key)).c_str());
        FUZZ_CHECK(false, "the settings changed in a save and load");
    }
    return 0;
}
