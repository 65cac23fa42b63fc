#include "app/sandbox_setup.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include <openssl/rand.h>

#include "app/process_state.h"
#include "app/startup_steps.h"
#include "service/core/password.h"
#include "service/core/settings_store.h"
#include "service/core/translate.h"

namespace pandrel {

std::filesystem::path sandbox_state_directory() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') return std::filesystem::path(state) / "pandrel-sandbox";
    std::filesystem::path home;
    if (const char* h = std::getenv("HOME"); h != nullptr && h[0] != '\0') {
        home = h;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
        home = pw->pw_dir;
    }
    return home / ".local" / "state" / "pandrel-sandbox";
}

std::string random_password(std::size_t length) {
    constexpr std::string_view ALPHABET = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    // Bytes at or above this bound are dropped so that every letter is
    // equally likely.
    constexpr unsigned BOUND = 256 - 256 % ALPHABET.size();
    std::string password;
    while (password.size() < length) {
        unsigned char bytes[32];
        if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
        for (unsigned char b : bytes) {
            if (b >= BOUND) continue;
            password += ALPHABET[b % ALPHABET.size()];
            if (password.size() == length) break;
        }
    }
    return password;
}

void store_demo_account(tenvik1::SettingsTable& settings, const std::string& user,
                        const std::string& password) {
    settings.set("username", user);
    settings.set("password", tenvik1::mycrypt(password));
    settings.set("autologin", "1");
}

bool store_demo_account_in_settings(const std::string& user, const std::string& password, std::string* error) {
    load_settings();
    ProcessState& state = process();
    store_demo_account(state.settings, user, password);
    if (state.config_path.empty()) {
        // load_settings found a file it must not write over.
        if (error != nullptr) *error = tenvik1::tr("the settings file is not written in this run");
        return false;
    }
    return tenvik1::save_settings(state.settings, state.config_path, error);
}

}  // namespace pandrel
