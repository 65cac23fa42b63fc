#pragma once
// Where the settings live and how the settings file is read and written.
// The file is gzip-compressed XML, owner-only; writes never lose the previous
// file: a temporary file in the same directory is written, flushed and synced,
// then renamed over the old one.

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
// it already existed; the settings and key files in it are set to 0600.
// Returns false (with a reason) when that fails.
bool prepare_settings_directory(const std::filesystem::path& dir, std::string* error = nullptr);

// Moves an old plain settings file into place once: only when `target` does
// not exist and `old_file` does. The content is copied unchanged, compressed;
// the old file is deleted only after the new one is safely written. Returns
// whether a migration happened.
bool migrate_old_settings(const std::filesystem::path& old_file, const std::filesystem::path& target);

// Reads a whole file as gzip, or as plain bytes when it is not gzip data.
// Gives nothing when the file is missing, unreadable, truncated or corrupt.
std::optional<std::string> read_settings_text(const std::filesystem::path& path);

// gzip member of `content` (the format `gzip -dc` reads).
std::string gzip_compress(std::string_view content);

// Replaces `path` with `bytes` atomically, mode 0600: a temporary file in the
// same directory, synced, then renamed. On failure `path` is untouched and
// `error` gets one line.
bool write_file_atomic(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);
// Same, gzip-compressed.
bool write_compressed_atomic(const std::filesystem::path& path, const std::string& content,
                             std::string* error = nullptr);

// The settings document for a table: passwords protected with mycrypt where
// the table holds them plain (proxy_pass); `password`/`passwordf` are stored
// as the table holds them (already protected).
std::string settings_document(const SettingsTable& settings);

// save_settings: the whole table to `path`. On failure the previous file
// stays intact and `error` says why in one line (no secret in it).
bool save_settings(const SettingsTable& settings, const std::filesystem::path& path,
                   std::string* error = nullptr);

}  // namespace tenvik1
