// The settings dialog's box for the automatic refresh of ended auctions: it
// shows the setting and a click on it, then OK, stores the other value.

#include "tests/gui/settings_fixture.h"

namespace pandrel::test {
namespace {

TEST_F(SettingsTest, RefreshOfEndedAuctionsIsTurnedOffAndOnAgainInTheDialog) {
    open();
    in_settings([&](pandrel::settings& dialog) {
        EXPECT_EQ(to_utf8(dialog.checkbox_autorefresh->GetLabel()), "Refresh ended auctions automatically");
        EXPECT_TRUE(dialog.checkbox_autorefresh->GetValue());
        toggle(dialog.checkbox_autorefresh);
        press_ok(dialog);
    });
    EXPECT_EQ(window->config->get("autorefresh"), "0");
    EXPECT_EQ(saved_settings().get("autorefresh"), "0");

    in_settings([&](pandrel::settings& dialog) {
        EXPECT_FALSE(dialog.checkbox_autorefresh->GetValue());
        toggle(dialog.checkbox_autorefresh);
        press_apply(dialog);
    });
    EXPECT_EQ(saved_settings().get("autorefresh"), "1");
}

}  // namespace
}  // namespace pandrel::test
