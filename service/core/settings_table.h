#pragma once
// The process-wide settings table: setting key to text value. Every known key
// is always present (readers look keys up without checking); keys read from a
// settings file that the client does not know are kept and written back.

#include <map>
#include <string>
#include <string_view>

namespace tenvik1 {

class SettingsTable {
public:
    // Missing keys read as empty text.
    const std::string& get(std::string_view key) const;
    void set(std::string_view key, std::string value);
    bool contains(std::string_view key) const;
    // A flag setting: "1" is on, "0" is off. Any other value (empty, damaged)
    // reads as the key's default, except that autotime and autoupdate are on
    // whenever the value is greater than "0" as text. A key that has no
    // default is on only when "1".
    bool flag(std::string_view key) const;

    const std::map<std::string, std::string, std::less<>>& entries() const { return values_; }
    bool operator==(const SettingsTable&) const = default;

private:
    std::map<std::string, std::string, std::less<>> values_;
};

// Keys whose values are passwords: never logged or shown, protected on disk.
bool is_password_key(std::string_view key);
// A key that later versions added; the settings file lists these last.
bool is_later_key(std::string_view key);

// The table of defaults, `utmcc` drawn fresh from makeutmcc().
SettingsTable make_default_settings();

inline constexpr const char* GRIDFIELDS_DEFAULT = "ebayid|title|seller|currentbid|qnty|timeleft|mybid|group";
inline constexpr const char* GRIDSIZES_DEFAULT = "87|250|120|85|37|85|30|68|70|85|45|52|60|70|90|30";

}  // namespace tenvik1
