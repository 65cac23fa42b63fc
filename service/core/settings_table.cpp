#include "settings_table.h"

#include <iterator>

#include "webclient2.h"

namespace tenvik1 {

const std::string& SettingsTable::get(std::string_view key) const {
    static const std::string empty;
    const auto it = values_.find(key);
    return it == values_.end() ? empty : it->second;
}

void SettingsTable::set(std::string_view key, std::string value) {
    const auto it = values_.find(key);
    if (it != values_.end())
        it->second = std::move(value);
    else
        values_.emplace(std::string(key), std::move(value));
}

bool SettingsTable::contains(std::string_view key) const { return values_.find(key) != values_.end(); }

namespace {

struct Default {
    std::string_view key;
    std::string_view value;
};

// Every key and its default, in the order the settings file lists them;
// `utmcc` is drawn fresh at every start.
constexpr Default DEFAULTS[] = {
    {"username", ""},
    {"password", ""},
    {"passwordf", ""},
    {"autologin", "1"},
    {"proxy", "0"},
    {"proxy_host", ""},
    {"proxy_port", ""},
    {"proxy_auth", ""},
    {"proxy_user", ""},
    {"proxy_pass", ""},
    {"email", ""},
    {"autotime", "1"},
    {"autoupdate", "1"},
    {"systray", "1"},
    {"toolbar", "1"},
    {"keepalive", "1"},
    {"viewgroups", "1"},
    {"minimized", "0"},
    {"gridfields", GRIDFIELDS_DEFAULT},
    {"sortendingsoonest", "0"},
    {"snipetime", "5"},
    {"country", ""},
    {"lang", "English"},
    {"grouptowin", "0"},
    {"utmcc", ""},
    {"asksnipe", "0"},
    {"maximized", "0"},
    {"windowsize_x", "1000"},
    {"windowsize_y", "550"},
    {"askok", "0"},
    {"gridsizes", GRIDSIZES_DEFAULT},
    {"autoresize", "1"},
    {"cert", "1"},
    // Keys added later come after the first ones.
    {"autorefresh", "1"},
};
constexpr std::size_t FIRST_KEYS = 33;  // the keys before the later ones

}  // namespace

bool SettingsTable::flag(std::string_view key) const {
    const std::string& value = get(key);
    if (value == "1") return true;
    if (value == "0") return false;
    if (key == "autotime" || key == "autoupdate") return value > "0";
    for (const Default& d : DEFAULTS)
        if (d.key == key) return d.value == "1";
    return false;
}

bool is_later_key(std::string_view key) {
    for (std::size_t i = FIRST_KEYS; i < std::size(DEFAULTS); ++i)
        if (DEFAULTS[i].key == key) return true;
    return false;
}

bool is_password_key(std::string_view key) {
    return key == "password" || key == "passwordf" || key == "proxy_pass";
}

SettingsTable make_default_settings() {
    SettingsTable t;
    for (const Default& d : DEFAULTS) t.set(d.key, std::string(d.value));
    t.set("utmcc", webclient2::makeutmcc());
    return t;
}

}  // namespace tenvik1
