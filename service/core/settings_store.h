#pragma once
// Where the settings live and how the settings file is read and written.
// The file is gzip-compressed XML, owner-only; writes never lose the previous
// file: a temporary file beside it is written, flushed and synced, then
// renamed over the old one. A settings file that is a symbolic link is
// written through to the file it points to, and the link stays.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "settings_table.h"

namespace tenvik1 {

inline constexpr const char* CONFIG_FILE = "tenvik.cfg";
inline constexpr const char* CONFIG_DIR = ".tenvik";

// The application-data folder: APPDATA when set (any system), else on
// Windows the registry's Shell Folders "AppData" value, else the home
// directory.
std::filesystem::path application_data_folder();
std::filesystem::path settings_directory();  // application_data_folder() / CONFIG_DIR

// Creates the directory (one level) if missing and sets it to 0700, also when
// it already existed; the settings and key files in it are set to 0600, and
// what interrupted writes of them left behind is removed
// (remove_leftover_temporaries). Returns false with "dir: reason" when that
// fails.
bool prepare_settings_directory(const std::filesystem::path& dir, std::string* error = nullptr);

// Removes the temporary files ".<name>.XXXXXX" that a write_file_atomic of
// `file` killed halfway left beside it (and beside the file a link points
// to): only regular files of this user that no write in progress holds.
// Returns how many were removed.
std::size_t remove_leftover_temporaries(const std::filesystem::path& file);

// Moves an old plain settings file into place once: only when `target` does
// not exist and `old_file` does. The content is copied unchanged, compressed;
// the old file is deleted only after the new one is safely written. Returns
// whether a migration happened.
bool migrate_old_settings(const std::filesystem::path& old_file, const std::filesystem::path& target);

// What reading a settings file found.
enum class FileState {
    missing,     // nothing there (a link to nothing, too)
    read,        // `text` holds the whole content
    damaged,     // gzip data that is cut short, fails its check or inflates without bound
    unreadable,  // the system refused (permissions, I/O) or it is not a regular file
};
struct SettingsFileText {
    FileState state = FileState::missing;
    std::string text;
    std::string reason;  // "path: reason" when damaged or unreadable
};

// Reads a whole file as gzip, or as plain bytes when it is not gzip data.
// A damaged gzip file never yields a shorter text.
SettingsFileText read_settings_file(const std::filesystem::path& path);
// The text of read_settings_file when it was read, else nothing.
std::optional<std::string> read_settings_text(const std::filesystem::path& path);

// Moves a settings file that cannot be read out of the way of the next save,
// so that the user's bytes survive: the file (the one a link points to) is
// renamed to "<file>.damaged", the copies kept before become ".damaged.1"
// and ".damaged.2", and an older one is dropped. The kept file is
// owner-only. Returns its path, or nothing with "path: reason".
std::optional<std::filesystem::path> keep_damaged_file(const std::filesystem::path& file,
                                                       std::string* error = nullptr);

// gzip member of `content` (the format `gzip -dc` reads).
std::string gzip_compress(std::string_view content);

// Who may read what write_file_atomic writes: the owner alone, or, for a
// document the user hands on, whoever the umask lets (a file replaced keeps
// its mode).
enum class FileMode { owner_only, document };
// Replaces `path` with `bytes` atomically, mode 0600 unless `mode` says
// otherwise: a temporary file in the same directory, synced, then renamed. A
// link is followed to its file, which is replaced instead. On failure `path`
// is untouched and `error` gets "path: reason".
bool write_file_atomic(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr,
                       FileMode mode = FileMode::owner_only);
// Same, gzip-compressed.
bool write_compressed_atomic(const std::filesystem::path& path, const std::string& content,
                             std::string* error = nullptr);

// The settings document for a table: passwords protected with mycrypt where
// the table holds them plain (proxy_pass); `password`/`passwordf` are stored
// as the table holds them (already protected).
std::string settings_document(const SettingsTable& settings);

// save_settings: the whole table to `path`. On failure the previous file
// stays intact and `error` gets "path: reason" (no secret in it); the caller
// words the sentence.
bool save_settings(const SettingsTable& settings, const std::filesystem::path& path,
                   std::string* error = nullptr);

}  // namespace tenvik1
