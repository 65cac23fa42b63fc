// Refreshing the selected items: one without a question, several after one
// (unless askok), quick adds but the last, the abort button and the summary.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/progdlg.h>

#include "items/command_progress.h"
#include "tests/gui/item_commands_fixture.h"

using namespace std::chrono_literals;
using pandrel::CommandProgress;
using pandrel::test::ExpectText;
using pandrel::test::ItemCommandsTest;
using pandrel::test::PumpUntil;

namespace {

// Runs item_refresh on selected rows and compares three traces of it: the message boxes that open,
// the addnew requests the service logged and the steps the progress dialog showed. The steps
// arrive through the CommandProgress::after_update hook, which the fixture installs before each
// test and removes afterwards. The same hook presses the abort button when abort_at matches the
// step just shown. The derived fixture starts with askok set, so its tests reach the refresh
// without answering the question.
const std::vector<std::string> THREE = {"110000000104", "110000000107", "110000000109"};

// Comparable as a whole, so a test can check a run's steps, order included, in one expectation.
struct Step {
    std::string title;
    int value;
    std::string message;
    bool operator==(const Step&) const = default;
};

class ItemRefreshTest : public ItemCommandsTest {
protected:
    void SetUp() override {
        ItemCommandsTest::SetUp();
        // Records every step the progress dialog shows; a test may click
        // its abort button at one of them.
        CommandProgress::after_update() = [this](wxProgressDialog& dialog, int value) {
            // Recorded before any click, so the step at which the abort is pressed is in the list
            // too.
            steps.push_back({to_utf8(dialog.GetTitle()), value, to_utf8(dialog.GetMessage())});
            if (abort_at && *abort_at == value) {
                wxWindow* abort = dialog.FindWindow(wxID_CANCEL);
                // A failed ASSERT here leaves only this lambda: the test is marked failed, but the
                // refresh goes on.
                ASSERT_NE(abort, nullptr) << "the dialog has no abort button";
                ASSERT_TRUE(PumpUntil([&] { return abort->IsShownOnScreen() && abort->IsEnabled(); }, 2s));
                pandrel::test::click_on(abort);
                // Holds the refresh back until the dialog knows of the click; otherwise it could
                // move on before the abort is noticed.
                EXPECT_TRUE(PumpUntil([&] { return dialog.WasCancelled(); }, 2s));
            }
        };
    }
    void TearDown() override {
        // The hook captured this fixture, so it has to go before the fixture does.
        CommandProgress::after_update() = nullptr;
        ItemCommandsTest::TearDown();
    }

    // The addnew requests as (number, quick).
    std::vector<std::pair<std::string, bool>> adds() const {
        // A request without newid shows as an empty number. Only q=1 counts as quick, so a missing
        // q reads as a full add.
        std::vector<std::pair<std::string, bool>> sent;
        for (const auto& request : requests_to("addnew"))
            sent.emplace_back(request.value("newid").value_or(""), request.value("q") == "1");
        return sent;
    }

    std::vector<Step> steps;
    // Optional because 0 is a real step, the first of several items; empty means no abort.
    std::optional<int> abort_at;
};

class ItemRefreshAskOkTest : public ItemRefreshTest {
protected:
    std::map<std::string, std::string> settings() const override { return {{"askok", "1"}}; }
};

}  // namespace

TEST_F(ItemRefreshTest, OneItemIsRefreshedInFullWithoutAQuestion) {
    // The box needs some text first, or the last check would pass without the refresh doing
    // anything.
    window->text_addnew->ChangeValue("left over");
    wxTEST_DIALOG(window->item_refresh(select({"110000000107"})), ExpectText("Item #110000000107 has been updated"));
    EXPECT_EQ(adds(), (std::vector<std::pair<std::string, bool>>{{"110000000107", false}}));
    // A single item counts 1, then 2 with "Done"; several items count from 0 with one step each.
    EXPECT_EQ(steps, (std::vector<Step>{{"Refresh progress", 1, "Refreshing"}, {"Refresh progress", 2, "Done"}}));
    EXPECT_EQ(add_box(), "") << "a refresh empties the add box";
}

TEST_F(ItemRefreshTest, SeveralItemsAreAskedAboutAndAllButTheLastAddedQuickly) {
    wxTEST_DIALOG(window->item_refresh(select(THREE)),
                  ExpectText("Refresh 3 items in your list?\nThis will take some time...", wxID_CANCEL));
    EXPECT_TRUE(adds().empty()) << "cancel sends nothing";
    EXPECT_TRUE(steps.empty());

    // The cancelled round recorded nothing, so the requests and steps checked below belong to this
    // round alone.
    wxTEST_DIALOG(window->item_refresh(select(THREE)),
                  ExpectText("Refresh 3 items in your list?\nThis will take some time..."),
                  ExpectText("3 items updated"));
    EXPECT_EQ(adds(), (std::vector<std::pair<std::string, bool>>{
                          {THREE[0], true}, {THREE[1], true}, {THREE[2], false}}));
    // Has to stop the test on a wrong count, since the next lines index into steps.
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0], (Step{"Refresh progress", 0, "Refreshing 110000000104 .."}));
    EXPECT_EQ(steps[2].value, 2);
}

TEST_F(ItemRefreshAskOkTest, AskOkSkipsTheQuestion) {
    wxTEST_DIALOG(window->item_refresh(select(THREE)), ExpectText("3 items updated"));
    EXPECT_EQ(adds().size(), 3u);
}

TEST_F(ItemRefreshAskOkTest, AnAbortSendsTheNextItemInFullAndStops) {
    abort_at = 0;  // pressed while the first item is being refreshed
    // Two requests go out, one quick and one full, yet the report counts one item. The third item
    // gets neither a request nor a step.
    wxTEST_DIALOG(window->item_refresh(select(THREE)), ExpectText("1 item updated"));
    EXPECT_EQ(adds(), (std::vector<std::pair<std::string, bool>>{{THREE[0], true}, {THREE[1], false}}));
    EXPECT_EQ(steps.size(), 2u);
}

// Only an item whose request the service answered counts as updated; with
// none answered there is no report, and the status line keeps the failure.
TEST_F(ItemRefreshAskOkTest, OnlyAnsweredItemsAreReportedUpdated) {
    using pandrel::sandbox::Fault;
    struct Case {
        const char* name;
        std::vector<std::string> items;
        // Fault::delay only fills a place in the queue: {delay, delay, http_500} lets two items
        // through and fails the third. An empty body counts as a failure, so {http_500, delay,
        // empty_body} leaves one item updated.
        std::vector<Fault> faults;  // for the addnew requests in order
        std::optional<std::string> report;
    };
    const std::vector<Case> cases = {
        {"first of three fails", THREE, {Fault::http_500}, "2 items updated"},
        {"last of three fails", THREE, {Fault::delay, Fault::delay, Fault::http_500}, "2 items updated"},
        {"two of three fail", THREE, {Fault::http_500, Fault::delay, Fault::empty_body}, "1 item updated"},
        {"all three fail", THREE, {Fault::http_500, Fault::http_500, Fault::http_500}, std::nullopt},
        {"the one fails", {"110000000107"}, {Fault::http_500}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Fault fault : c.faults) service->inject_fault(fault);
        // Emptied so that a failure text found below comes from this case and not from the one
        // before.
        window->SetStatusText("");
        if (c.report) {
            wxTEST_DIALOG(window->item_refresh(select(c.items)), ExpectText(*c.report));
        } else {
            window->item_refresh(select(c.items));  // a box here fails the test
            EXPECT_EQ(status_text(), "Request failed: HTTP 500 Internal Server Error");
        }
        // A fault left in the queue would hit the next case's requests.
        service->clear_faults();
    }

    // Comes last because the service is not started again here: from now on requests fail to
    // connect instead of getting an HTTP error.
    service->stop();
    for (const auto& items : {std::vector<std::string>{"110000000107"}, THREE}) {
        SCOPED_TRACE(items.size());
        window->item_refresh(select(items));  // a box here fails the test
        // rfind from position 0 is a prefix test, which leaves the rest of the message free to
        // vary.
        EXPECT_EQ(status_text().rfind("Request failed: Could not connect", 0), 0u) << status_text();
    }
}
