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

// Creates the settings directory (owner-only, also when it existed), moves an
// old settings file in once, points the password key and the process's
// settings path there. A directory that cannot be prepared leaves start-up
// going with the defaults and a line in process().startup_problem.
SettingsLocation prepare_settings_disk(const std::filesystem::path& program_dir);

// Reads the settings file at process().config_path into the tables.
void load_settings();

}  // namespace pandrel
