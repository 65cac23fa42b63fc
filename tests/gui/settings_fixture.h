#pragma once
// The settings dialog as Options > Settings opens it over the main window,
// against the fixture's sandbox; the test acts in it with real clicks and
// keys while the main window waits in go_settings.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "service/core/record_parser.h"
#include "service/core/settings_store.h"
#include "settings/settings_dialog.h"
#include "tests/gui/main_window_fixture.h"

namespace pandrel::test {

using namespace std::chrono_literals;

// Shows the dialog that go_settings opens, hands it to `act`, and lets
// go_settings go on once `act` has closed it (or closes it as Cancel would).
class InSettings : public wxExpectModalBase<pandrel::settings, InSettings> {
public:
    explicit InSettings(std::function<void(pandrel::settings&)> act) : act_(std::move(act)) {}

protected:
    int OnInvoked(pandrel::settings* dialog) const override {
        dialog->Show();
        // Without a window manager only a raised window gets the keyboard.
        dialog->Raise();
        EXPECT_TRUE(PumpUntil([&] { return dialog->IsShownOnScreen() && dialog->IsActive(); }, 3s)) << "not active";
        pump_for(30ms);
        act_(*dialog);
        if (dialog->IsShown()) dialog->Hide();
        return wxID_OK;
    }
    wxString GetDefaultDescription() const override { return "the settings dialog"; }

private:
    std::function<void(pandrel::settings&)> act_;
};

class SettingsTest : public MainWindowTest {
protected:
    // go_settings with `act` done in the dialog.
    void in_settings(const std::function<void(pandrel::settings&)>& act) {
        wxTEST_DIALOG(window->go_settings(), InSettings(act));
    }

    static std::string text(const wxTextCtrl* box) { return to_utf8(box->GetValue()); }

    // Clicks into the box, selects what it holds and types `typed` over it.
    static void type_into(wxTextCtrl* box, const std::string& typed) {
        click_on(box);
        ASSERT_TRUE(PumpUntil([&] { return box->HasFocus(); }, 2s)) << "no focus in the box";
        pump_for(50ms);  // the click's release, which places the cursor
        box->SelectAll();
        wxUIActionSimulator keys;
        keys.Char(WXK_DELETE);
        ASSERT_TRUE(PumpUntil([&] { return box->IsEmpty(); }, 2s)) << "[" << text(box) << "] not emptied";
        if (!typed.empty()) keys.Text(typed.c_str());
        ASSERT_TRUE(PumpUntil([&] { return text(box) == typed; }, 2s)) << "[" << text(box) << "] wanted [" << typed << "]";
    }

    // A real click on a check box; returns once its value has flipped.
    static void toggle(wxCheckBox* box) {
        const bool before = box->GetValue();
        click_on(box);
        ASSERT_TRUE(PumpUntil([&] { return box->GetValue() != before; }, 2s)) << "the click did not reach the box";
    }

    // OK or Apply, clicked; returns when the dialog has closed or Apply is done.
    static void press_ok(pandrel::settings& dialog) {
        click_on(dialog.button_ok);
        ASSERT_TRUE(PumpUntil([&] { return !dialog.IsShown(); }, 10s)) << "OK did not close the dialog";
    }
    static void press_apply(pandrel::settings& dialog) {
        ASSERT_TRUE(dialog.button_apply->IsEnabled()) << "nothing to apply";
        click_on(dialog.button_apply);
        ASSERT_TRUE(PumpUntil([&] { return !dialog.button_apply->IsEnabled(); }, 10s)) << "Apply did not finish";
    }

    // Chooses an entry of the country choice as its list would.
    static void choose_country(pandrel::settings& dialog, const std::string& name) {
        const int n = dialog.choice_country->FindString(to_wx(name), true);
        ASSERT_NE(n, wxNOT_FOUND) << name;
        dialog.choice_country->SetSelection(n);
        wxCommandEvent chosen(wxEVT_CHOICE, dialog.choice_country->GetId());
        chosen.SetEventObject(dialog.choice_country);
        chosen.SetInt(n);
        dialog.choice_country->GetEventHandler()->ProcessEvent(chosen);
    }

    std::vector<sandbox::LoggedRequest> requests_to(const char* key) const {
        std::vector<sandbox::LoggedRequest> found;
        for (const auto& request : service->requests())
            if (request.path == path_of(key)) found.push_back(request);
        return found;
    }

    // The settings file as the next start would read it.
    tenvik1::SettingsTable saved_settings() const {
        tenvik1::SettingsTable table = tenvik1::make_default_settings();
        const std::optional<std::string> saved = tenvik1::read_settings_text(appdata.settings_file());
        EXPECT_TRUE(saved.has_value());
        if (saved) tenvik1::_parsedata(*saved, table, {}, {});
        return table;
    }
};

}  // namespace pandrel::test
