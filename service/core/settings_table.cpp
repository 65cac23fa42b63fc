#include "settings_table.h"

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

bool SettingsTable::flag(std::string_view key) const { return get(key) > "0"; }

bool is_password_key(std::string_view key) {
    return key == "password" || key == "passwordf" || key == "proxy_pass";
}

SettingsTable make_default_settings() {
    SettingsTable t;
    t.set("username", "");
    t.set("password", "");
    t.set("passwordf", "");
    t.set("autologin", "1");
    t.set("proxy", "0");
    t.set("proxy_host", "");
    t.set("proxy_port", "");
    t.set("proxy_auth", "");
    t.set("proxy_user", "");
    t.set("proxy_pass", "");
    t.set("email", "");
    t.set("autotime", "1");
    t.set("autoupdate", "1");
    t.set("systray", "1");
    t.set("toolbar", "1");
    t.set("keepalive", "1");
    t.set("viewgroups", "1");
    t.set("minimized", "0");
    t.set("gridfields", GRIDFIELDS_DEFAULT);
    t.set("sortendingsoonest", "0");
    t.set("snipetime", "5");
    t.set("country", "");
    t.set("lang", "English");
    t.set("grouptowin", "0");
    t.set("utmcc", webclient2::makeutmcc());
    t.set("asksnipe", "0");
    t.set("maximized", "0");
    t.set("windowsize_x", "1000");
    t.set("windowsize_y", "550");
    t.set("askok", "0");
    t.set("gridsizes", GRIDSIZES_DEFAULT);
    t.set("autoresize", "1");
    t.set("cert", "1");
    return t;
}

}  // namespace tenvik1
