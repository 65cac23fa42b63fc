#pragma once
// The main window's menu bar for the menu tests: entries chosen by real
// clicks, and the settings file read back.

#include <optional>
#include <string>

#include <wx/menu.h>

#include "service/core/record_parser.h"
#include "service/core/settings_store.h"
#include "tests/gui/main_window_fixture.h"
#include "tests/support/menu_clicks.h"

namespace pandrel::test {

class MenusTest : public MainWindowTest {
protected:
    wxMenuBar& bar() const { return *window->frame_1_menubar; }
    // Chooses an entry by clicking through the menus: the toolkit flips a
    // check entry's mark and sends the command; a disabled entry fails.
    void choose(int entry) { ASSERT_TRUE(choose_menu_entry(bar(), entry)) << "menu entry " << entry; }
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
