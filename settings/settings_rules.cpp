/*
 * Turns the settings table's text values into the dialog's plain form data and back, and decides
 * from the table what an Apply has to set off. form_from_settings fills the form and loadfromform
 * writes it back, so the two have to agree on the placeholder, the "0" for no items to win and the
 * flag texts. watched_values takes a snapshot that connection_changed later compares with a fresh
 * one. Nothing is remembered here between calls: the caller holds the snapshot and the old profile
 * values and passes them in.
 */
#include "settings/settings_rules.h"

#include <algorithm>

#include "service/core/password.h"
#include "service/core/text_format.h"

namespace pandrel {

namespace {

// Stored when the snipe time box does not parse; held as text because the table takes text.
constexpr const char* BIDTIME_TEXT = "5";

const char* flag_text(bool on) { return on ? "1" : "0"; }

}  // namespace

SettingsForm form_from_settings(const tenvik1::SettingsTable& settings,
                                const std::map<std::string, std::string>& codes) {
    SettingsForm form;
    form.username = settings.get("username");
    // The stored value itself never reaches the box. Without a stored password the box stays
    // empty, so the placeholder always means that there is one.
    if (!settings.get("password").empty()) form.password = PASSWORD_PLACEHOLDER;
    form.email = settings.get("email");
    form.snipetime = settings.get("snipetime");
    // The boxes show what the program acts on: a damaged flag reads as its
    // default there too, so Apply never switches a check off unseen.
    form.autologin = settings.flag("autologin");
    form.cert = settings.flag("cert");
    form.keepalive = settings.flag("keepalive");
    form.proxy = settings.flag("proxy");
    form.proxy_auth = settings.flag("proxy_auth");
    form.proxy_host = settings.get("proxy_host");
    form.proxy_port = settings.get("proxy_port");
    form.proxy_user = settings.get("proxy_user");
    form.proxy_pass = settings.get("proxy_pass");
    form.autotime = settings.flag("autotime");
    form.autoupdate = settings.flag("autoupdate");
    form.systray = settings.flag("systray");
    form.minimized = settings.flag("minimized");
    form.sortendingsoonest = settings.flag("sortendingsoonest");
    form.asksnipe = settings.flag("asksnipe");
    form.askok = settings.flag("askok");
    form.autorefresh = settings.flag("autorefresh");
    const std::string& towin = settings.get("grouptowin");
    // The box stays empty for "0", and loadfromform stores "0" for an empty box, so opening and
    // applying leaves the value as it was.
    if (towin != "0") form.grouptowin = towin;
    // An unknown code leaves the country unset, and loadfromform then keeps the stored code
    // instead of overwriting it.
    if (const auto name = codes.find(settings.get("country")); name != codes.end()) form.country = name->second;
    return form;
}

std::string snipetime_from_text(std::string_view text) {
    // The number is written out again rather than copied: " 7 " is stored as "7", while "abc"
    // gives "5".
    const auto value = tenvik1::parse_whole(text);
    return value ? tenvik1::to_text(*value) : BIDTIME_TEXT;
}

std::optional<std::string> grouptowin_from_text(std::string_view text) {
    const std::string_view trimmed = tenvik1::trim_view(text);
    if (!tenvik1::is_digits(trimmed)) return std::nullopt;
    // The digits are kept as typed: " 3 " gives "3" and "007" stays "007", while "-3" and "3a" are
    // refused above.
    return std::string(trimmed);
}

FormRead loadfromform(const SettingsForm& form, tenvik1::SettingsTable& settings,
                      const std::map<std::string, std::string>& countries) {
    FormRead read;
    settings.set("username", tenvik1::trim(form.username));
    const std::string password = tenvik1::trim(form.password);
    const std::string protected_password = tenvik1::mycrypt(password);
    settings.set("passwordf", protected_password);
    settings.set("email", tenvik1::trim(form.email));
    // Compared after trimming, so blanks around the placeholder still count as an untouched box.
    if (password != PASSWORD_PLACEHOLDER) settings.set("password", protected_password);
    settings.set("snipetime", snipetime_from_text(form.snipetime));
    settings.set("proxy", flag_text(form.proxy));
    settings.set("proxy_auth", flag_text(form.proxy_auth));
    settings.set("autologin", flag_text(form.autologin));
    settings.set("cert", flag_text(form.cert));
    settings.set("keepalive", flag_text(form.keepalive));
    settings.set("proxy_host", tenvik1::trim(form.proxy_host));
    settings.set("proxy_port", tenvik1::trim(form.proxy_port));
    settings.set("proxy_user", tenvik1::trim(form.proxy_user));
    settings.set("proxy_pass", tenvik1::trim(form.proxy_pass));
    settings.set("autotime", flag_text(form.autotime));
    settings.set("autoupdate", flag_text(form.autoupdate));
    settings.set("systray", flag_text(form.systray));
    settings.set("minimized", flag_text(form.minimized));
    settings.set("sortendingsoonest", flag_text(form.sortendingsoonest));
    settings.set("asksnipe", flag_text(form.asksnipe));
    settings.set("askok", flag_text(form.askok));
    settings.set("autorefresh", flag_text(form.autorefresh));
    if (const auto towin = grouptowin_from_text(form.grouptowin)) {
        settings.set("grouptowin", *towin);
    } else {
        settings.set("grouptowin", "0");
        // Tells the caller that the box shows a text other than the one stored, so that it can be
        // emptied.
        read.empty_grouptowin_box = true;
    }
    if (form.country) {
        if (const auto code = countries.find(*form.country); code != countries.end())
            settings.set("country", code->second);
    }
    return read;
}

std::vector<std::string> sorted_country_names(const std::map<std::string, std::string>& countries) {
    std::vector<std::string> names;
    names.reserve(countries.size());
    for (const auto& [name, code] : countries) names.push_back(name);
    // By unsigned byte: a plain char comparison would put every accented
    // name, whose UTF-8 bytes are above 127, before "A".
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            // As a signed char the first byte of "É", 0xC3, is -61 and would sort before "A" (65);
            // as unsigned it is 195 and sorts after "z" (122).
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        });
    });
    return names;
}

WatchedValues watched_values(const tenvik1::SettingsTable& settings) {
    WatchedValues values;
    values.reserve(WATCHED_FIELDS.size());
    // Flags by what they mean: Apply writes an empty proxy_auth back as "0",
    // which is no change of the connection.
    for (const char* key : WATCHED_FIELDS) {
        // Needed for the comparisons below: == between two const char* would compare addresses,
        // not texts.
        const std::string_view name = key;
        const bool flag = name == "keepalive" || name == "proxy" || name == "proxy_auth" || name == "cert";
        values.push_back(flag ? flag_text(settings.flag(name)) : settings.get(name));
    }
    return values;
}

bool connection_changed(const WatchedValues& at_opening, const tenvik1::SettingsTable& settings) {
    // Compares position by position, so at_opening has to come from watched_values as well.
    return watched_values(settings) != at_opening;
}

bool profile_due(bool online, std::string_view old_email, std::string_view old_grouptowin,
                 const tenvik1::SettingsTable& settings) {
    // Offline nothing is due, whatever has changed; online, one differing value is enough.
    if (!online) return false;
    return settings.get("email") != old_email || settings.get("grouptowin") != old_grouptowin;
}

}  // namespace pandrel
