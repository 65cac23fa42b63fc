#pragma once
// The window-free steps of start-up, in the order the program runs them.

#include <filesystem>
#include <string>
#include <string_view>

namespace pandrel {

// Before start(): SYSTEM and VERSION for the core library, the user agent, the
// settings defaults and empty tables.
void init_program();

// "Pandrel/<version> (<system>; <platform>; <locale tag>)".
std::string user_agent(std::string_view version, std::string_view system,
                       std::string_view platform, std::string_view locale_tag);

struct SettingsLocation {
    std::filesystem::path old_file;   // a plain settings file beside the program
    std::filesystem::path directory;  // the per-user settings directory
    std::filesystem::path file;       // the settings file in it
};
SettingsLocation settings_location(const std::filesystem::path& program_dir);

// Makes the program's directory the working directory and returns it.
std::filesystem::path enter_program_directory();

// Creates the settings directory (owner-only, also when it existed; what
// interrupted writes left there removed), moves an old settings file in once,
// points the password key and the process's settings path there. A directory
// that cannot be prepared leaves start-up going with the defaults and a
// sentence in process().startup_problem.
SettingsLocation prepare_settings_disk(const std::filesystem::path& program_dir);

// Reads the settings file at process().config_path into the tables. A file
// that is there but damaged or not a settings document is kept aside
// (tenvik1::keep_damaged_file) before anything can be saved over it; one the
// system refuses to read, or one that cannot be kept, stays as it is and
// clears config_path, so that this run never writes over it. Either way
// process().startup_problem says so.
void load_settings();

}  // namespace pandrel
