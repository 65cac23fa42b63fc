#pragma once
// Every command that talks to the service, run against each fault the
// sandbox can put into a reply, on a window signed in to the demo account.
// Every modal dialog the command opens goes through one recorder: message
// boxes are kept and confirmed, the command's own dialogs are answered by
// the test. A second service stands for "another server" that a redirect
// points at.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/progdlg.h>

#include "service/core/records.h"
#include "service/core/webclient2.h"
#include "tests/gui/item_commands_fixture.h"
#include "tests/support/widget_clicks.h"

namespace pandrel::test {

// Asked before the harness's hook, so it sees every modal dialog first.
class DialogRecorder : public wxModalDialogHook {
public:
    std::vector<std::string> messages;            // the text of every message box, in order
    std::function<int(wxDialog& dialog)> answer;  // other dialogs; wxID_NONE leaves one to the harness

protected:
    int Enter(wxDialog* dialog) override {
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
            messages.push_back(to_utf8(box->GetMessage()));
            // Questions are confirmed, so that the command goes on to its request.
            return (box->GetMessageDialogStyle() & wxYES_NO) != 0 ? wxID_YES : wxID_OK;
        }
        return answer ? answer(*dialog) : wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

// The fields of both tables, the countdown's fields aside, as plain text.
struct TablesCopy {
    std::vector<std::vector<std::string>> items, groups;
    bool operator==(const TablesCopy&) const = default;
};

// The first difference, for the failure message.
inline std::string first_difference(const TablesCopy& before, const TablesCopy& after) {
    const auto compare = [](const char* table, const std::vector<std::vector<std::string>>& a,
                            const std::vector<std::vector<std::string>>& b) -> std::string {
        if (a.size() != b.size())
            return std::string(table) + ": " + std::to_string(a.size()) + " records, now " + std::to_string(b.size());
        for (std::size_t r = 0; r < a.size(); ++r)
            for (std::size_t f = 0; f < a[r].size() && f < b[r].size(); ++f)
                if (a[r][f] != b[r][f])
                    return std::string(table) + " record " + std::to_string(r) + ": " + a[r][f] + ", now " + b[r][f];
        return {};
    };
    const std::string items = compare("items", before.items, after.items);
    return items.empty() ? compare("groups", before.groups, after.groups) : items;
}

inline TablesCopy copy_tables() {
    using tenvik1::ItemField;
    TablesCopy copy;
    for (const tenvik1::ItemPtr& item : process().items) {
        std::vector<std::string> fields;
        for (std::size_t f = 0; f < tenvik1::ITEM_FIELD_COUNT; ++f) {
            const auto field = static_cast<ItemField>(f);
            if (field == ItemField::timeleft || field == ItemField::endtimeleft || field == ItemField::mytimeleft)
                continue;
            fields.push_back(std::string(tenvik1::item_field_name(field)) + "=" + item->get(field));
        }
        copy.items.push_back(std::move(fields));
    }
    for (const tenvik1::GroupPtr& group : process().groups) {
        std::vector<std::string> fields;
        for (const std::string& name : tenvik1::GROUP_FIELDS()) fields.push_back(name + "=" + group->get(name));
        copy.groups.push_back(std::move(fields));
    }
    return copy;
}

class FaultSweepFixture : public ItemCommandsTest {
public:
    // For the table of commands, which drives the window from outside.
    using ItemCommandsTest::add_box;
    using ItemCommandsTest::item;
    using ItemCommandsTest::show_tab;
    using ItemCommandsTest::row_of;
    using ItemCommandsTest::select;
    using MainWindowTest::cell;
    using MainWindowTest::service;
    using MainWindowTest::status_text;
    using MainWindowTest::window;

    // The fault's own timeout: a stall costs one whole wait, so it is short.
    static constexpr std::chrono::milliseconds STALL_TIMEOUT{500};

    void SetUp() override {
        ItemCommandsTest::SetUp();
        if (HasFatalFailure()) return;
        // The auctions stand still, so that a reload brings back what was read.
        const std::int64_t now = service->now();
        service->set_clock([now] { return now; });
        ASSERT_GT(elsewhere.start(0), 0);
        service->set_redirect_target(elsewhere.base_url());
        // Repeated waits of the import would be the whole run's time.
        window->import_retry_wait = std::chrono::milliseconds(0);
        window->import_reload_wait = std::chrono::milliseconds(0);
        recorder.Register();
    }
    void TearDown() override {
        recorder.Unregister();
        ItemCommandsTest::TearDown();
        elsewhere.stop();
    }

    std::map<std::string, std::string> settings() const override {
        // My Bid at a known column for the in-place edit.
        return {{"gridfields", "ebayid|title|timeleft|mybid|myqnty|mytime"}, {"autorefresh", "0"}};
    }
    static constexpr int MYBID_COLUMN = 3;

    // A web client whose requests give up after `total` (none: the
    // program's own timeouts), signed in again when it is a new one.
    void use_timeout(std::optional<std::chrono::milliseconds> total) {
        webclient2::Options options = webclient2::options_from_settings(*window->config);
        if (total) options.total_timeout = *total;
        if (process().web_client && process().web_client->options().total_timeout == options.total_timeout) return;
        process().web_client = std::make_shared<webclient2::WebClient>(options);
        window->wc = process().web_client;
        window->logout_timeout = total.value_or(std::chrono::milliseconds(10000));
        sign_in_again();
    }
    void sign_in_again() {
        service->clear_faults();
        ASSERT_TRUE(window->go_online2(window->config->get("password"), false)) << status_text();
    }


    // Opens a grid cell's editor, types `text` into it and leaves the cell.
    static void type_into(wxGrid* grid, int row, int col, const std::string& text) {
        grid->SetGridCursor(row, col);
        grid->EnableCellEditControl();
        ASSERT_TRUE(grid->IsCellEditControlShown()) << row << "," << col;
        wxGridCellEditor* editor = grid->GetCellEditor(row, col);
        auto* box = dynamic_cast<wxTextCtrl*>(editor->GetWindow());
        editor->DecRef();
        ASSERT_NE(box, nullptr);
        box->ChangeValue(to_wx(text));
        grid->DisableCellEditControl();
    }

    // A progress window still open, or any top-level window shown but the
    // main window and `allowed`.
    static std::vector<std::string> windows_left(const wxWindow* main, const wxWindow* allowed = nullptr) {
        std::vector<std::string> left;
        for (const wxWindow* top : wxTopLevelWindows) {
            if (top == main || top == allowed || top->IsBeingDeleted()) continue;
            const bool progress = dynamic_cast<const wxGenericProgressDialog*>(top) != nullptr;
            if (progress || top->IsShown())
                left.push_back(to_utf8(top->GetClassInfo()->GetClassName()) + " \"" + to_utf8(top->GetLabel()) + "\"");
        }
        return left;
    }

    DialogRecorder recorder;
    sandbox::SandboxService elsewhere;  // the other server of a redirect
};

}  // namespace pandrel::test
