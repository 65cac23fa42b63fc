#pragma once
// The main window as the program opens it, against a sandbox service of the
// test's own, with a settings file written first and records that a test can
// hand in as a service reply.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>

#include "app/guimain.h"
#include "app/process_state.h"
#include "app/startup.h"
#include "app/startup_steps.h"
#include "items/items_grid_table.h"
#include "sandbox/sandbox_service.h"
#include "service/core/links.h"
#include "service/core/password.h"
#include "service/core/settings_store.h"
#include "service/windows/wx_strings.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/widget_clicks.h"

namespace pandrel::test {

inline constexpr const char* USER = "sniper";
inline constexpr const char* PASSWORD = "s3cret pass";

class MainWindowTest : public AppDataTest {
protected:
    void SetUp() override {
        AppDataTest::SetUp();
        tenvik1::set_password_key_for_tests(std::string(tenvik1::PASSWORD_KEY_SIZE, 'k'));
        sandbox::Config config;
        config.accounts = {{USER, PASSWORD}};
        service = std::make_unique<sandbox::SandboxService>(std::move(config));
        ASSERT_GT(service->start(0), 0);
        previous_base = tenvik1::service_base();
        tenvik1::set_service_base(service->base_url());
        program_dir = tenvik1::program_directory();
        prepare_settings_disk(program_dir);
    }
    void TearDown() override {
        destroy_top_level_windows();
        process().web_client.reset();
        tenvik1::set_service_base(previous_base);
        service->stop();
        tenvik1::reset_password_key();
    }

    // The stored account and offline start unless `changes` say otherwise.
    static tenvik1::SettingsTable settings_with(const std::map<std::string, std::string>& changes) {
        tenvik1::SettingsTable table = tenvik1::make_default_settings();
        table.set("username", USER);
        table.set("password", tenvik1::mycrypt(PASSWORD));
        table.set("autologin", "0");
        for (const auto& [key, value] : changes) table.set(key, value);
        return table;
    }

    // Writes the settings file and opens the main window as the program
    // does (start included); dialogs it raises are the caller's to expect.
    guimain* open(const std::map<std::string, std::string>& changes = {}) {
        std::string error;
        EXPECT_TRUE(tenvik1::save_settings(settings_with(changes), appdata.settings_file(), &error)) << error;
        window = open_main_window(program_dir);
        if (!window->systray) {
            EXPECT_TRUE(PumpUntil([&] { return window->IsShownOnScreen(); }));
        }
        pump_for(std::chrono::milliseconds(50));
        return window;
    }

    // Signs in without messages, which loads groups and items.
    void sign_in() {
        ASSERT_TRUE(window->go_online2(window->config->get("password"), false)) << status_text();
    }

    std::string status_text() const { return to_utf8(window->GetStatusBar()->GetStatusText()); }
    std::string cell(int row, int col) const { return to_utf8(window->grid_1->GetCellValue(row, col)); }
    std::vector<std::string> list_entries() const {
        std::vector<std::string> entries;
        for (unsigned i = 0; i < window->list_box_1->GetCount(); ++i)
            entries.push_back(to_utf8(window->list_box_1->GetString(i)));
        return entries;
    }
    // The paths of the requests the sandbox received, in order.
    std::vector<std::string> request_paths() const {
        std::vector<std::string> paths;
        for (const auto& request : service->requests()) paths.push_back(request.path);
        return paths;
    }
    static std::string path_of(const char* key) {
        const std::string address = tenvik1::links(key);
        return address.substr(address.find("/client/"));
    }
    bool menu_enabled(int id) const { return window->GetMenuBar()->IsEnabled(id); }

    // Clicks the tab's label, as a user switches tabs.
    void show_tab(int tab) {
        if (window->currenttab == tab) return;
        const wxRect label = tab_rect(*window->main_tabs, tab);
        ASSERT_FALSE(label.IsEmpty()) << "tab " << tab << " is not on screen";
        click_at(label.GetPosition() + label.GetSize() / 2);
        ASSERT_TRUE(PumpUntil([&] { return window->currenttab == tab; }, std::chrono::seconds(2))) << "tab " << tab;
    }

    // Hands `items_xml` (item elements) and `groups_xml` (group elements) to
    // the record parser as a service reply would, then lists all items.
    void load_records(const std::string& items_xml, const std::string& groups_xml = {}) {
        ASSERT_TRUE(parsedata("<tenvik><items>" + items_xml + "</items><groups>" + groups_xml +
                              "</groups></tenvik>"));
        window->populatedata();
    }

    std::unique_ptr<sandbox::SandboxService> service;
    std::string previous_base;
    std::filesystem::path program_dir;
    guimain* window = nullptr;
};

// A message box whose text is `text`, answered with `answer`; `meanwhile`
// runs while it is open.
class ExpectText : public wxExpectModalBase<wxMessageDialog, ExpectText> {
public:
    explicit ExpectText(std::string text, int answer = wxID_OK, std::function<void()> meanwhile = {})
        : text_(std::move(text)), answer_(answer), meanwhile_(std::move(meanwhile)) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override {
        EXPECT_EQ(to_utf8(dialog->GetMessage()), text_);
        if (meanwhile_) meanwhile_();
        return answer_;
    }
    wxString GetDefaultDescription() const override { return "message box \"" + to_wx(text_) + "\""; }

private:
    std::string text_;
    int answer_;
    std::function<void()> meanwhile_;
};

}  // namespace pandrel::test
