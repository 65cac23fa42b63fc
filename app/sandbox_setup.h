#pragma once
// What the sandbox launcher prepares before the client starts: a settings
// folder of its own and a demo account with a fresh random password.

#include <cstddef>
#include <filesystem>
#include <string>

#include "service/core/settings_table.h"

namespace pandrel {

inline constexpr const char* SANDBOX_DEMO_USER = "demo";

// $XDG_STATE_HOME/pandrel-sandbox when XDG_STATE_HOME is an absolute path,
// else ~/.local/state/pandrel-sandbox. Never the user's own settings folder.
std::filesystem::path sandbox_state_directory();

// Letters and digits without look-alikes, from the system's secure random
// source. Empty when that source fails.
std::string random_password(std::size_t length = 16);

// The account's user name, its password in protected form and sign-in at
// start. Needs the password key, i.e. a prepared settings directory.
void store_demo_account(tenvik1::SettingsTable& settings, const std::string& user,
                        const std::string& password);

// The launcher's step between preparing the settings directory and start-up:
// the settings file read as start-up reads it (what the user chose in earlier
// runs stays; a damaged file is kept aside first), the demo account stored in
// the process's table and the file written. False with "path: reason" when
// the file could not be written.
bool store_demo_account_in_settings(const std::string& user, const std::string& password,
                                    std::string* error = nullptr);

}  // namespace pandrel
