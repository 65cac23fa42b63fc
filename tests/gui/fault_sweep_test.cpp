// Each command that talks to the service meets each fault a reply can have:
// HTTP 500, a connection closed mid-reply, a stall past the timeout, broken
// XML, an empty body, a well-formed page that is not the service's, a 50 MiB
// reply that never ends and a redirect to another server. Whatever the
// fault, the program keeps the tables as they were, closes its progress
// windows, takes input again, claims no success and, where the command
// reports failures at all, says that it failed.

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choicdlg.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include "app/command_ids.h"
#include "details/details_window.h"
#include "groups/group_edit.h"
#include "settings/settings_dialog.h"
#include "tests/gui/fault_sweep_fixture.h"

namespace pandrel::test {
namespace {

using namespace std::chrono_literals;
using sandbox::Fault;
using tenvik1::ItemField;

// One round of the sweep. The name goes into the SCOPED_TRACE of the round, so a failed check says
// which fault it met; the fault itself is what the sandbox is told to inject.
struct FaultCase {
    const char* name;
    Fault fault;
};

// The stall comes last: it alone needs the short timeout, and with it a new
// sign-in.
const std::vector<FaultCase> FAULTS = {
    {"http_500", Fault::http_500},
    {"closed_mid_reply", Fault::close_connection},
    {"malformed_xml", Fault::malformed_xml},
    {"empty_body", Fault::empty_body},
    {"foreign_document", Fault::foreign_document},
    {"huge_reply", Fault::huge_reply},
    {"redirect_elsewhere", Fault::redirect},
    {"stall", Fault::stall},
};

// How the command tells the user that it failed.
enum class Told {
    status,       // "Request failed: ..." in the main window's status line
    sign_in_box,  // "Sign-in failed: ..." in a box and the status line
    diagnostics,  // "FAILED" in the connection test's report
    nothing,      // a direct request whose failure is not reported
};

// Declared ahead because the two types need each other: Command holds functions that take the
// fixture, and the fixture derives from WithParamInterface<Command>, which needs Command complete.
class FaultSweepTest;

// A row of the table below. The test calls prepare, copies the tables, injects the fault, calls
// run, makes the general checks and then calls kept. An empty prepare or kept is skipped, but run
// is called without a check, so a row without one would throw std::bad_function_call.
struct Command {
    std::string name;
    // Used twice: as the key for the injected fault, and behind "/client/" as the path whose
    // requests are counted. "login" therefore counts requests to "/client/login".
    std::string operation;  // the sandbox operation whose requests meet the fault
    // RefreshSeveral sets 3 because it refreshes the three items of THREE. A command may send
    // fewer requests than this: the check asks for one at least, and clear_faults ends the round.
    int faulted = 1;        // how many of them do
    // The status line must not equal one of these texts, and a message box must not contain one.
    // "Done" thus catches a box saying "Done, 3 items", but not a status line with that longer
    // text.
    std::vector<std::string> success = {};  // texts that must not show, in a box or the status line
    Told told = Told::status;
    // Before the tables are copied.
    std::function<void(FaultSweepTest&)> prepare = {};
    std::function<void(FaultSweepTest&)> run;
    // After the general checks: what this command must have kept.
    std::function<void(FaultSweepTest&)> kept = {};
    // Logout empties the lists whatever the service says.
    bool tables_kept = true;
};

// GoogleTest finds this by argument-dependent lookup and prints the command's name for the
// parameter; otherwise it would dump the bytes of the struct.
void PrintTo(const Command& command, std::ostream* out) { *out << command.name; }

const std::vector<std::string> THREE = {"110000000104", "110000000107", "110000000109"};
// The number typed for Add. Were it to reach the tables in spite of the fault, the comparison of
// the two copies would show it.
const std::string NEW_NUMBER = "110000000199";
const std::string CAMERA = "110000000104";  // has a bid, in Cameras
const std::string TYPED_NOTES = "Typed, not yet saved";

class FaultSweepTest : public FaultSweepFixture, public testing::WithParamInterface<Command> {
public:
    // The command's dialogs: the group choice, the group editor and the
    // settings dialog, each given to `act`.
    template <typename Dialog>
    void answer_with(std::function<int(Dialog&)> act) {
        // The lambda keeps its own copy of act, since it stays in the recorder after this method
        // has returned. A dialog of another type gets wxID_NONE. The test empties recorder.answer
        // at the start of a round, so a command has to call this from prepare or run, before the
        // call that opens the dialog.
        recorder.answer = [act](wxDialog& dialog) {
            auto* typed = dynamic_cast<Dialog*>(&dialog);
            return typed ? act(*typed) : wxID_NONE;
        };
    }

    // The settings dialog shown and raised as go_settings shows it, `act`
    // done in it, then closed.
    void in_settings(std::function<void(pandrel::settings&)> act) {
        answer_with<pandrel::settings>([act](pandrel::settings& dialog) {
            dialog.Show();
            dialog.Raise();
            // EXPECT and not ASSERT: a failed ASSERT does a plain return, which does not compile
            // in a lambda that returns an int. After a timeout act therefore still runs, with the
            // failure on record.
            EXPECT_TRUE(PumpUntil([&] { return dialog.IsShownOnScreen() && dialog.IsActive(); }, 3s));
            act(dialog);
            // An act that ends with settings_cancel() may have closed the dialog already, so it is
            // hidden here just when it still shows.
            if (dialog.IsShown()) dialog.Hide();
            return wxID_OK;
        });
        // Comes after the answer is installed, because the dialog is answered while this call
        // runs.
        window->go_settings();
    }

    // The first open details window, or nullptr when there is none. The loop body returns at once,
    // so with several open the others are ignored.
    pandrel::details* details_window() const {
        for (auto* details : open_windows<pandrel::details>()) return details;
        return nullptr;
    }

    // Filled inside the settings dialog's answer, as the text control is out of reach once the
    // dialog is gone. The test clears it before a run, so the "FAILED" of an earlier fault cannot
    // satisfy a later round.
    std::string diagnostics_report;
};

// Built at the first call and then shared by the tests. That works because the functions stored in
// the rows capture nothing and get the fixture of the running test as their argument. Designated
// initializers must keep the order in which Command declares its members.
const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {.name = "SignIn", .operation = "login",
         .success = {"Data refreshed from server", "Signed in"}, .told = Told::sign_in_box,
         .prepare = [](FaultSweepTest& t) { t.window->get_offline(); },
         .run = [](FaultSweepTest& t) { t.window->go_online(nullptr, true); },
         .kept = [](FaultSweepTest& t) { EXPECT_FALSE(t.window->Online); }},
        {.name = "RefreshFromServer", .operation = "groups", .success = {"Data refreshed from server"},
         .run = [](FaultSweepTest& t) { t.window->loaddata_server(); }},
        {.name = "RefreshFromServerItems", .operation = "bidding", .success = {"Data refreshed from server"},
         .run = [](FaultSweepTest& t) { t.window->loaddata_server(); }},
        {.name = "Add", .operation = "addnew",
         .success = {"Item #" + NEW_NUMBER + " has been added", "Item #" + NEW_NUMBER + " has been updated", "Done"},
         .run =
             [](FaultSweepTest& t) {
                 // ChangeValue sets the text without sending a text event, so the click below is
                 // the one thing that starts the command.
                 t.window->text_addnew->ChangeValue(to_wx(NEW_NUMBER));
                 wxCommandEvent click(wxEVT_BUTTON, t.window->button_addnew->GetId());
                 t.window->click_addnew(click);
             },
         .kept = [](FaultSweepTest& t) { EXPECT_EQ(t.add_box(), NEW_NUMBER) << "the typed number is kept"; }},
        {.name = "RefreshOne", .operation = "addnew", .success = {"Item #110000000107 has been updated", "Done"},
         .run = [](FaultSweepTest& t) { t.window->item_refresh(t.select({"110000000107"})); }},
        {.name = "RefreshSeveral", .operation = "addnew", .faulted = 3, .success = {"items updated", "item updated", "Done"},
         .run = [](FaultSweepTest& t) { t.window->item_refresh(t.select(THREE)); }},
        {.name = "Move", .operation = "groups", .success = {"Done"},
         .run =
             [](FaultSweepTest& t) {
                 t.answer_with<wxSingleChoiceDialog>([](wxSingleChoiceDialog& choice) {
                     // The dialog does not hand out its list box, so it is looked for among the
                     // children; FindString then turns the group's name into the index
                     // SetSelection wants. The item moved is in Cameras, so choosing Watches asks
                     // for a real change.
                     for (wxWindow* child : choice.GetChildren())
                         if (auto* list = dynamic_cast<wxListBox*>(child)) choice.SetSelection(list->FindString("Watches"));
                     return wxID_OK;
                 });
                 t.window->item_movegroup(t.select({CAMERA}));
             }},
        {.name = "Delete", .operation = "update", .success = {"Done"},
         .run = [](FaultSweepTest& t) { t.window->item_delete(t.select({"110000000107"})); }},
        {.name = "InlineEdit", .operation = "sched", .success = {"Done"},
         .run =
             [](FaultSweepTest& t) {
                 // The row is looked up by item number at the time of typing, as its position
                 // depends on how the grid is sorted.
                 FaultSweepTest::type_into(t.window->grid_1, t.row_of("110000000107"), FaultSweepTest::MYBID_COLUMN,
                                           "12.50");
             },
         .kept =
             [](FaultSweepTest& t) {
                 // Searches within the cell's text, so the typed amount would also be found with a
                 // currency in front of it.
                 EXPECT_EQ(t.cell(t.row_of("110000000107"), FaultSweepTest::MYBID_COLUMN).find("12.50"),
                           std::string::npos)
                     << "the cell shows the stored bid again";
             }},
        {.name = "DetailsApply", .operation = "sched", .success = {"Done"},
         .prepare =
             [](FaultSweepTest& t) {
                 // The window is opened in prepare so that whatever opening it sends or shows is
                 // cleared before the fault is injected; the requests counted later are those of
                 // Apply.
                 t.window->selectRow(t.row_of(CAMERA));
                 pandrel::details* details = t.details_window();
                 // A failed ASSERT leaves this lambda alone. The test asks HasFatalFailure() after
                 // prepare and stops there, so run does not meet a null window.
                 ASSERT_NE(details, nullptr);
                 ASSERT_TRUE(PumpUntil([&] { return details->IsShownOnScreen(); }));
             },
         .run =
             [](FaultSweepTest& t) {
                 pandrel::details* details = t.details_window();
                 details->text_mybid->ChangeValue("999.00");
                 wxCommandEvent click(wxEVT_BUTTON, details->button_apply->GetId());
                 click.SetEventObject(details->button_apply);
                 // Sent through the button instead of calling the handler, so the event travels up
                 // to the window by the same route as a user's click.
                 details->button_apply->ProcessWindowEvent(click);
             },
         .kept =
             [](FaultSweepTest& t) {
                 pandrel::details* details = t.details_window();
                 ASSERT_NE(details, nullptr) << "Apply keeps the window open";
                 EXPECT_EQ(details->myitem, t.item(CAMERA));
                 // The typed 999.00 must be gone again: the box has to show the bid that the item
                 // in the tables still holds.
                 EXPECT_EQ(to_utf8(details->text_mybid->GetValue()), t.item(CAMERA)->get(ItemField::mybid0));
             }},
        {.name = "GroupAdd", .operation = "groups", .success = {"Done"},
         .run =
             [](FaultSweepTest& t) {
                 t.answer_with<pandrel::group_edit>([](pandrel::group_edit& editor) {
                     // Set to a value that is neither OK nor Cancel, so that a wxID_OK read after
                     // click_save() can come from the save alone.
                     editor.SetReturnCode(wxID_NONE);
                     editor.text_grpname->ChangeValue("Bicycles");
                     editor.text_grptowin->ChangeValue("1");
                     editor.click_save();
                     return editor.GetReturnCode() == wxID_OK ? wxID_OK : wxID_CANCEL;
                 });
                 t.window->click_addgroup();
             }},
        {.name = "GroupSave", .operation = "groups", .success = {"Done"},
         .prepare = [](FaultSweepTest& t) { t.show_tab(ID_TAB_GROUPS); },
         .run =
             [](FaultSweepTest& t) {
                 FaultSweepTest::type_into(t.window->grid_2, 0, 3, TYPED_NOTES);
                 t.window->click_group_save();
             },
         .kept =
             [](FaultSweepTest& t) {
                 // Column 3 holds the notes. The general checks compare the tables; this one looks
                 // at the grid, where the unsaved text must have survived the failure.
                 EXPECT_EQ(to_utf8(t.window->grid_2->GetCellValue(0, 3)), TYPED_NOTES) << "the edit is kept";
                 EXPECT_TRUE(t.window->button_savegrp->IsEnabled()) << "and can be saved again";
             }},
        {.name = "GroupDelete", .operation = "groups", .success = {"Done"},
         .prepare = [](FaultSweepTest& t) { t.show_tab(ID_TAB_GROUPS); },
         .run =
             [](FaultSweepTest& t) {
                 // The rounds share one window, so a row still selected from the round before is
                 // dropped first. group_delete() takes no argument and has to go by the selection.
                 t.window->grid_2->ClearSelection();
                 t.window->grid_2->SelectRow(2);
                 t.window->group_delete();
             }},
        {.name = "GroupEdit", .operation = "groups", .success = {"Done"},
         .prepare = [](FaultSweepTest& t) { t.show_tab(ID_TAB_GROUPS); },
         .run =
             [](FaultSweepTest& t) {
                 t.window->grid_2->ClearSelection();
                 t.window->grid_2->SelectRow(0);
                 // Starts as false, so the check after group_edit() also fails when the editor
                 // never came up and the answer was never asked for.
                 bool stayed_open = false;
                 t.answer_with<pandrel::group_edit>([&](pandrel::group_edit& editor) {
                     editor.SetReturnCode(wxID_NONE);
                     editor.text_grpnotes->ChangeValue(to_wx(TYPED_NOTES));
                     editor.click_save();
                     stayed_open = editor.GetReturnCode() != wxID_OK;
                     // Still open: the user gives up with Cancel.
                     return stayed_open ? wxID_CANCEL : wxID_OK;
                 });
                 t.window->group_edit();
                 EXPECT_TRUE(stayed_open) << "a failed save leaves the editor open";
             }},
        {.name = "ImportEachItem", .operation = "preimport", .success = {"Import completed", "Done"},
         .prepare =
             [](FaultSweepTest& t) {
                 t.service->set_watch_list(USER, {{"110000000201", "A lens"}, {"110000000202", "A flash"}});
             },
         .run = [](FaultSweepTest& t) { t.window->click_import(); }},
        {.name = "ImportInOneRequest", .operation = "import", .faulted = 5, .success = {"Import completed", "Done"},
         .prepare =
             [](FaultSweepTest& t) {
                 // Differs from ImportEachItem in the last argument, false here, and in the
                 // request that meets the fault: "import" instead of "preimport".
                 t.service->set_watch_list(USER, {{"110000000201", "A lens"}, {"110000000202", "A flash"}}, false);
             },
         .run = [](FaultSweepTest& t) { t.window->click_import(); }},
        {.name = "SettingsProfile", .operation = "profile", .told = Told::nothing,
         .run =
             [](FaultSweepTest& t) {
                 t.in_settings([](pandrel::settings& dialog) {
                     dialog.text_email->ChangeValue("changed@example.org");
                     dialog.apply_active();
                     click_on(dialog.button_apply);
                     EXPECT_TRUE(PumpUntil([&] { return !dialog.button_apply->IsEnabled(); }, 10s)) << "Apply";
                     dialog.settings_cancel();
                 });
             },
         .kept =
             [](FaultSweepTest& t) {
                 EXPECT_EQ(t.window->config->get("email"), "changed@example.org") << "saved locally all the same";
                 // The eight rounds run in one fixture with one config. Without this, the address
                 // saved in one round would satisfy the check of the next even if nothing had been
                 // saved there.
                 t.window->config->set("email", "");
             }},
        {.name = "Diagnostics", .operation = "test", .success = {"Login... passed"}, .told = Told::diagnostics,
         .run =
             [](FaultSweepTest& t) {
                 t.in_settings([&t](pandrel::settings& dialog) {
                     click_on(dialog.button_diag);
                     EXPECT_TRUE(PumpUntil(
                         [&] {
                             // The report is taken as complete once it has its first step and ends
                             // with a line break. "Connecting... " alone ends in a space, so the
                             // wait goes on; "Connecting... FAILED" followed by a line break ends
                             // it.
                             const std::string report = to_utf8(dialog.text_diag->GetValue());
                             return report.ends_with("\n") && report.find("Connecting... ") != std::string::npos;
                         },
                         10s));
                     t.diagnostics_report = to_utf8(dialog.text_diag->GetValue());
                     dialog.settings_cancel();
                 });
             }},
        {.name = "UpdateCheck", .operation = "checkupdate", .success = {"No new version available", "New version"},
         .told = Told::nothing,
         .run =
             [](FaultSweepTest& t) {
                 const wxCommandEvent menu(wxEVT_MENU, ID_CHECKUPDATE);
                 t.window->timecheckupdate(&menu);
             }},
        {.name = "Ping", .operation = "ping", .told = Told::nothing,
         .run = [](FaultSweepTest& t) { t.window->ping(); }},
        {.name = "Logout", .operation = "logout", .told = Told::nothing,
         .run = [](FaultSweepTest& t) { t.window->go_offline(); },
         .kept = [](FaultSweepTest& t) { EXPECT_FALSE(t.window->Online) << "offline all the same"; },
         .tables_kept = false},
        {.name = "ResultRefresh", .operation = "bidding",
         .run = [](FaultSweepTest& t) { t.window->refresh_results(); }},
    };
    return table;
}

// rfind with position 0 can match at the very start and nowhere else, so the text is not searched
// further: "Request failed: timeout" gives 0, "Last: Request failed: " gives npos.
bool starts_with(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// One test per command, with the faults as rounds on the same window and sandbox. A round must
// therefore undo what it leaves behind: signed out, an open details window, the groups tab, faults
// not yet met.
TEST_P(FaultSweepTest, EveryFaultLeavesTheProgramAsItWas) {
    const Command& command = GetParam();
    const std::string path = "/client/" + command.operation;
    int round = 0;
    for (const FaultCase& fault : FAULTS) {
        SCOPED_TRACE(std::string("fault ") + fault.name);
        use_timeout(fault.fault == Fault::stall ? std::optional(STALL_TIMEOUT) : std::nullopt);
        // SignIn and Logout end their rounds offline, so from the second fault on they come
        // through here.
        if (!window->Online) sign_in_again();
        ASSERT_TRUE(window->Online);
        recorder.answer = nullptr;
        if (command.prepare) command.prepare(*this);
        // ASSERT inside prepare ends the lambda and not the test, which is why the test has to ask
        // for itself. The same goes for the checks after run and at the end of the round.
        if (HasFatalFailure()) return;
        // Copied after prepare, so that what prepare does to the tables does not count as a change
        // made by the command.
        const TablesCopy before = copy_tables();
        // Signing in again leaves texts such as "Signed in" behind. Boxes, report and status line
        // are emptied here so that the checks below see what the command itself said.
        recorder.messages.clear();
        diagnostics_report.clear();
        window->GetStatusBar()->SetStatusText(wxString());
        service->clear_requests();
        // Last step before the run: injected any earlier, the fault could be used up by the
        // requests of the sign-in or of prepare.
        service->inject_fault_on(command.operation, fault.fault, command.faulted);

        command.run(*this);
        pump_for(20ms);
        if (HasFatalFailure()) return;

        // Shows that the command really asked the faulty operation. Without this, a command that
        // sent nothing would pass the other checks for the wrong reason.
        std::size_t sent = 0;
        for (const auto& request : service->requests()) sent += request.path == path ? 1 : 0;
        EXPECT_GE(sent, 1u) << "the fault was met";
        EXPECT_TRUE(elsewhere.requests().empty()) << "the redirect to another server was followed";

        if (command.tables_kept) {
            const TablesCopy after = copy_tables();
            EXPECT_TRUE(after == before) << "the tables changed: " << first_difference(before, after);
        }
        // Apply is meant to leave its details window open, so that window is passed as the
        // exception for this one command. The comparison goes by name: renaming the row means
        // changing it here too.
        EXPECT_EQ(windows_left(window, command.name == "DetailsApply" ? details_window() : nullptr),
                  std::vector<std::string>{});
        EXPECT_FALSE(tenvik1::modal_dialog_open());
        EXPECT_FALSE(tenvik1::window_request_running());
        EXPECT_TRUE(window->IsEnabled()) << "the main window is left disabled";

        const std::string status = status_text();
        for (const std::string& text : command.success) {
            EXPECT_NE(status, text) << "a success in the status line";
            for (const std::string& message : recorder.messages)
                EXPECT_EQ(message.find(text), std::string::npos) << "a success message: " << message;
        }
        switch (command.told) {
            case Told::status:
                EXPECT_TRUE(starts_with(status, "Request failed: ")) << "status line: " << status;
                break;
            case Told::sign_in_box:
                EXPECT_TRUE(starts_with(status, "Sign-in failed: ")) << "status line: " << status;
                // Exactly one box, with the same words as the status line; a second box or a
                // different wording fails.
                EXPECT_EQ(recorder.messages, std::vector<std::string>{status});
                break;
            case Told::diagnostics:
                EXPECT_NE(diagnostics_report.find("FAILED"), std::string::npos) << diagnostics_report;
                break;
            case Told::nothing:
                // Looks at the message boxes alone. What the status line says is left open here,
                // apart from the success texts ruled out above.
                EXPECT_EQ(recorder.messages, std::vector<std::string>{}) << "a direct request reports nothing";
                break;
        }
        // Runs before the clean-up below, because some of these checks need the details window
        // still open or the edits still in the grid.
        if (command.kept) command.kept(*this);

        // Input again: a real click on the items tab (the groups tab's edits
        // dropped first), or on the groups list's first entry.
        recorder.answer = nullptr;
        if (pandrel::details* details = details_window()) {
            details->Destroy();
            // Destroy() on a top-level window is carried out later by the event loop, so events
            // are pumped until the window has really gone.
            PumpUntil([&] { return details_window() == nullptr; }, 2s);
        }
        if (window->currenttab == ID_TAB_GROUPS) {
            window->click_group_cancel();
            show_tab(ID_TAB_ITEMS);
        } else {
            // Clears the selection first. With entry 0 already selected, the wait below would
            // succeed without the click having arrived.
            window->list_box_1->SetSelection(wxNOT_FOUND);
            const wxPoint entry = list_entry_point(*window->list_box_1, 0);
            ASSERT_NE(entry, wxDefaultPosition);
            // Clicks at one spot in quick succession would make a double click.
            click_at(entry + wxPoint(++round % 2 == 0 ? -20 : 20, 0));
            EXPECT_TRUE(PumpUntil([&] { return window->list_box_1->GetSelection() == 0; }, 2s))
                << "the window takes no input";
        }
        // Drops faults the command did not use up, which would otherwise hit the sign-in or the
        // prepare of the next round.
        service->clear_faults();
        if (HasFatalFailure()) return;
    }
}

// The row's name becomes the last part of the test's name, as in
// Commands/FaultSweepTest.EveryFaultLeavesTheProgramAsItWas/SignIn. GoogleTest wants these names
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Commands, FaultSweepTest, testing::ValuesIn(commands()),
                         [](const testing::TestParamInfo<Command>& info) { return info.param.name; });

}  // namespace
}  // namespace pandrel::test
