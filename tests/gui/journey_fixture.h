#pragma once
// A new user's whole session against a sandbox of the test's own: nothing on
// disk at the start, the program started as it starts, the service's clock
// and the window's clock moved by the test. Each step leaves a picture in
// <screenshots>/journey/.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "app/guimain.h"
#include "app/process_state.h"
#include "app/startup.h"
#include "app/startup_steps.h"
#include "desktop/notifier.h"
#include "sandbox/sandbox_service.h"
#include "service/core/links.h"
#include "service/core/password.h"
#include "service/core/settings_store.h"
#include "service/windows/sign_in_dialog.h"
#include "service/windows/wx_strings.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/widget_clicks.h"

namespace pandrel::test::journey {

using namespace std::chrono_literals;

inline constexpr const char* USER = "newcomer";
inline constexpr const char* PASSWORD = "first day, 2 snipes";

// The sign-in dialog filled in as a user fills it.
class AnswerSignIn : public wxExpectModalBase<tenvik1::SignInDialog, AnswerSignIn> {
protected:
    int OnInvoked(tenvik1::SignInDialog* dialog) const override {
        EXPECT_EQ(to_utf8(dialog->text_username->GetValue()), "") << "nobody is known yet";
        dialog->text_username->SetValue(to_wx(USER));
        dialog->text_password->SetValue(to_wx(PASSWORD));
        dialog->check_remember->SetValue(true);
        return wxID_OK;
    }
    wxString GetDefaultDescription() const override { return "the sign-in dialog"; }
};

// A message box with this text, answered with OK.
class ExpectBox : public wxExpectModalBase<wxMessageDialog, ExpectBox> {
public:
    explicit ExpectBox(std::string text, std::function<void()> meanwhile = {})
        : text_(std::move(text)), meanwhile_(std::move(meanwhile)) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override {
        EXPECT_EQ(to_utf8(dialog->GetMessage()), text_);
        if (meanwhile_) meanwhile_();
        return wxID_OK;
    }
    wxString GetDefaultDescription() const override { return "message box \"" + to_wx(text_) + "\""; }

private:
    std::string text_;
    std::function<void()> meanwhile_;
};

// A file dialog with this title, answered with `path`.
class ChooseFile : public wxExpectModalBase<wxFileDialog, ChooseFile> {
public:
    ChooseFile(std::string title, std::filesystem::path path) : title_(std::move(title)), path_(std::move(path)) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override {
        EXPECT_EQ(to_utf8(dialog->GetMessage()), title_);
        dialog->SetPath(to_wx(path_.string()));
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (to_utf8(dialog->GetPath()) != path_.string() && std::chrono::steady_clock::now() < deadline) {
            turn_gtk_loop();
            std::this_thread::sleep_for(5ms);
        }
        EXPECT_EQ(to_utf8(dialog->GetPath()), path_.string());
        return wxID_OK;
    }
    wxString GetDefaultDescription() const override { return "file dialog \"" + to_wx(title_) + "\""; }

private:
    std::string title_;
    std::filesystem::path path_;
};

// A modal dialog shown, given the keyboard and handed to `act`, which closes
// it. Without a window manager the keyboard goes to the window under the
// pointer, so the pointer is moved into it first.
template <typename Dialog>
class InDialog : public wxExpectModalBase<Dialog, InDialog<Dialog>> {
public:
    explicit InDialog(std::function<void(Dialog&)> act) : act_(std::move(act)) {}

protected:
    int OnInvoked(Dialog* dialog) const override {
        dialog->Show();
        dialog->Raise();
        EXPECT_TRUE(PumpUntil([&] { return dialog->IsShownOnScreen(); }, 3s));
        const wxRect area = dialog->GetScreenRect();
        mouse_input().MouseMove(area.GetPosition() + area.GetSize() / 2);
        EXPECT_TRUE(PumpUntil([&] { return dialog->IsActive(); }, 3s)) << "no keyboard";
        pump_for(30ms);
        act_(*dialog);
        if (dialog->IsShown()) dialog->Hide();
        return wxID_OK;
    }
    wxString GetDefaultDescription() const override { return "a dialog"; }

private:
    std::function<void(Dialog&)> act_;
};

class JourneyTest : public AppDataTest {
protected:
    // The clocks start together; the test moves both.
    const std::int64_t T =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();

    void SetUp() override {
        AppDataTest::SetUp();
        sandbox::Config config;
        config.accounts = {{USER, PASSWORD}};
        config.clock = [this] { return clock.load(); };
        service = std::make_unique<sandbox::SandboxService>(std::move(config));
        ASSERT_GT(service->start(0), 0);
        previous_base = tenvik1::service_base();
        tenvik1::set_service_base(service->base_url());
        program_dir = tenvik1::program_directory();
        set_result_notifier([this](const ResultNotice& notice, std::function<void()>) { notices.push_back(notice); });
        std::error_code ec;
        std::filesystem::remove_all(pictures(), ec);
        std::filesystem::create_directories(pictures(), ec);
    }
    void TearDown() override {
        set_result_notifier({});
        destroy_top_level_windows();
        process().web_client.reset();
        tenvik1::set_service_base(previous_base);
        service->stop();
        tenvik1::reset_password_key();
    }

    // The program's start from the settings directory on: what start() does
    // once the toolkit runs.
    guimain* start_program() {
        prepare_settings_disk(program_dir);
        window = open_main_window(program_dir);
        return window;
    }
    // What the next start finds: the process as a new one has it.
    void forget_the_process() {
        reset_process_state();
        tenvik1::reset_password_key();
        window = nullptr;
    }
    // The window counts by the test's clock, one tick at a time.
    void take_over_the_clock() {
        window->timer.Stop();
        window->now_seconds = [this] { return clock.load(); };
        window->timediff = 0;
        window->_updatetime();
    }
    void tick_until(std::int64_t until) {
        while (clock.load() < until) {
            ++clock;
            window->timeupdate();
        }
    }

    std::filesystem::path pictures() const { return screenshot_directory() / "journey"; }
    void picture(const std::string& name, wxTopLevelWindow* of = nullptr) {
        wxTopLevelWindow* shown = of ? of : window;
        shown->Raise();
        shown->Refresh();
        shown->Update();
        pump_for(150ms);
        EXPECT_TRUE(save_window_screenshot(shown, pictures() / (name + ".png"))) << name;
    }

    std::string status_text() const { return to_utf8(window->GetStatusBar()->GetStatusText()); }
    std::string title() const { return to_utf8(window->GetTitle()); }
    std::string cell(int row, int col) const { return to_utf8(window->grid_1->GetCellValue(row, col)); }
    int rows() const { return window->grid_1->GetNumberRows(); }
    // The ID column, row by row.
    std::vector<std::string> shown_ids() const {
        std::vector<std::string> ids;
        for (int row = 0; row < rows(); ++row) ids.push_back(cell(row, 0));
        return ids;
    }
    int row_of(const std::string& ebayid) const {
        for (int row = 0; row < rows(); ++row)
            if (cell(row, 0) == ebayid) return row;
        return -1;
    }
    std::vector<std::string> list_entries() const {
        std::vector<std::string> entries;
        for (unsigned i = 0; i < window->list_box_1->GetCount(); ++i)
            entries.push_back(to_utf8(window->list_box_1->GetString(i)));
        return entries;
    }
    static std::string path_of(const char* key) {
        const std::string address = tenvik1::links(key);
        return address.substr(address.find("/client/"));
    }
    std::vector<std::string> request_paths() const {
        std::vector<std::string> paths;
        for (const auto& request : service->requests()) paths.push_back(request.path);
        return paths;
    }
    std::vector<sandbox::LoggedRequest> requests_to(const char* key) const {
        std::vector<sandbox::LoggedRequest> found;
        for (const auto& request : service->requests())
            if (request.path == path_of(key)) found.push_back(request);
        return found;
    }
    static std::string read_file(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The centre of a cell, or of a row's label, on the screen.
    wxPoint cell_point(int row, int col) const {
        wxGrid* grid = window->grid_1;
        grid->MakeCellVisible(row, col);
        const wxRect rect = grid->CellToRect(row, col);
        return grid->GetGridWindow()->ClientToScreen(
            grid->CalcScrolledPosition(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2)));
    }
    wxPoint row_label_point(int row) const {
        wxGrid* grid = window->grid_1;
        wxWindow* labels = grid->GetGridRowLabelWindow();
        const wxRect rect = grid->CellToRect(row, 0);
        return labels->ClientToScreen(
            wxPoint(labels->GetClientSize().x / 2, grid->CalcScrolledPosition(rect.GetPosition()).y + rect.height / 2));
    }
    // A click on the label of column `col`; alternate sides, so that two
    // clicks make no double click.
    void click_column_label(int col) {
        wxGrid* grid = window->grid_1;
        int left = 0;
        for (int c = 0; c < col; ++c) left += grid->GetColSize(c);
        const int side = (label_clicks_++ % 2 == 0 ? -1 : 1) * std::min(8, grid->GetColSize(col) / 4);
        click_at(grid->GetGridColLabelWindow()->ClientToScreen(
            wxPoint(left + grid->GetColSize(col) / 2 + side, grid->GetColLabelSize() / 2)));
        pump_for(30ms);
    }
    // A click on the tab's label, as a user switches tabs.
    bool show_tab(int tab) {
        const wxRect label = tab_rect(*window->main_tabs, tab);
        if (label.IsEmpty()) return false;
        click_at(label.GetPosition() + label.GetSize() / 2);
        return PumpUntil([&] { return window->currenttab == tab; }, 2s);
    }
    bool choose_group(const std::string& name) {
        const int entry = window->list_box_1->FindString(to_wx(name), true);
        if (entry == wxNOT_FOUND) return false;
        click_at(list_entry_point(*window->list_box_1, entry));
        return PumpUntil([&] { return window->list_box_1->GetSelection() == entry; });
    }

    std::atomic<std::int64_t> clock{T};
    std::unique_ptr<sandbox::SandboxService> service;
    std::string previous_base;
    std::filesystem::path program_dir;
    guimain* window = nullptr;
    std::vector<ResultNotice> notices;

private:
    int label_clicks_ = 0;
};

}  // namespace pandrel::test::journey
