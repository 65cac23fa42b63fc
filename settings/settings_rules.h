#pragma once
// What the settings dialog does with the settings table, without any window:
// the widgets' values as plain data, how they are filled from the table and
// written back, which changes make a new web client and when the service
// is told about the profile.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "service/core/settings_table.h"

namespace pandrel {

// Shown in the password box in place of a stored password; never translated.
inline constexpr const char* PASSWORD_PLACEHOLDER = "saved password";

// What the dialog's widgets hold; the boxes' texts as shown, untrimmed.
struct SettingsForm {
    std::string username, password, email, snipetime, grouptowin;
    std::string proxy_host, proxy_port, proxy_user, proxy_pass;
    bool autologin = false, cert = false, keepalive = false;
    bool proxy = false, proxy_auth = false;
    bool autotime = false, autoupdate = false, systray = false, minimized = false;
    bool sortendingsoonest = false, asksnipe = false, askok = false;
    bool autorefresh = false;
    // The site name chosen in the country choice; none when nothing is chosen.
    std::optional<std::string> country;
};

// The widgets' values for the settings: the placeholder for a stored
// password, an empty items-to-win box for "0", the site name of the
// country code (`codes`: code to name, "" included).
SettingsForm form_from_settings(const tenvik1::SettingsTable& settings,
                                const std::map<std::string, std::string>& codes);

// What reading the form changed beyond the table.
struct FormRead {
    bool empty_grouptowin_box = false;  // the items-to-win text was refused
};
// Writes the form into the settings (`countries`: site name to code). The
// password is kept when the box still shows the placeholder; `passwordf`
// always takes the protected form of the box's text.
FormRead loadfromform(const SettingsForm& form, tenvik1::SettingsTable& settings,
                      const std::map<std::string, std::string>& countries);

// The snipe time box as stored: a whole number (blanks and a sign allowed)
// as its decimal text, anything else BIDTIME "5".
std::string snipetime_from_text(std::string_view text);
// The items-to-win box as stored: its trimmed digits, or nothing when it is
// empty or holds anything else (then "0" is stored).
std::optional<std::string> grouptowin_from_text(std::string_view text);

// The site names in ascending order of their characters' codes (bytes of
// UTF-8, which is the order of the code points).
std::vector<std::string> sorted_country_names(const std::map<std::string, std::string>& countries);

// The connection settings that make a new web client when Apply finds one
// changed since the dialog opened, in this order. `cert` is among them: a
// client made while checking was off must not outlive a switch back on.
inline constexpr std::array<const char*, 8> WATCHED_FIELDS{
    "keepalive", "proxy", "proxy_host", "proxy_port", "proxy_auth", "proxy_user", "proxy_pass", "cert"};

// In WATCHED_FIELDS order; the flags as "1" or "0" by what they mean.
using WatchedValues = std::vector<std::string>;
WatchedValues watched_values(const tenvik1::SettingsTable& settings);
bool connection_changed(const WatchedValues& at_opening, const tenvik1::SettingsTable& settings);

// Whether Apply tells the service about the profile: online, and the e-mail
// or the items to win differ from the remembered ones.
bool profile_due(bool online, std::string_view old_email, std::string_view old_grouptowin,
                 const tenvik1::SettingsTable& settings);

}  // namespace pandrel
