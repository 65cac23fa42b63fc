#pragma once
// The main window's menu bar for the menu tests: entries chosen as a click
// chooses them, and the settings file read back.

#include <optional>
#include <string>

#include <wx/menu.h>

#include "service/core/record_parser.h"
#include "service/core/settings_store.h"
#include "tests/gui/main_window_fixture.h"

namespace pandrel::test {

class MenusTest : public MainWindowTest {
protected:
    wxMenuBar& bar() const { return *window->frame_1_menubar; }
    // Chooses an enabled entry as a click does: a check entry's mark flips
    // and a radio entry is ticked first.
    void choose(int entry) {
        wxMenuItem* item = bar().FindItem(entry);
        ASSERT_NE(item, nullptr) << entry;
        ASSERT_TRUE(item->IsEnabled()) << entry;
        if (item->IsCheckable()) item->Check(item->IsRadio() || !item->IsChecked());
        item->GetMenu()->SendEvent(entry, item->IsCheckable() && item->IsChecked() ? 1 : -1);
    }
    // The settings as the settings file holds them now.
    tenvik1::SettingsTable saved_settings() const {
        tenvik1::SettingsTable table = tenvik1::make_default_settings();
        const std::optional<std::string> text = tenvik1::read_settings_text(appdata.settings_file());
        EXPECT_TRUE(text.has_value());
        if (text) tenvik1::_parsedata(*text, table, {}, {});
        return table;
    }
};

}  // namespace pandrel::test
