// The watch-list import against the sandbox: the count and the question,
// the import item by item into the selected group, the single request with
// its five attempts, and the closing message.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/progdlg.h>
#include <wx/statusbr.h>

#include "exchange/watch_import.h"
#include "tests/gui/item_commands_fixture.h"

using namespace std::chrono_literals;
using pandrel::process;
using pandrel::sandbox::Fault;
using pandrel::sandbox::WatchItem;
using pandrel::test::click_on;
using pandrel::test::ExpectText;
using pandrel::test::ItemCommandsTest;
using pandrel::test::PumpUntil;
using pandrel::test::USER;
using tenvik1::ItemField;

namespace {

// Runs the import against the sandbox and checks the requests, the dialogs and each report of the
// progress dialog, kept as a Step. If the count's reply carries the watch items, an addnew request
// goes out for each and then the list reloads; if it doesn't, one import request covers them all
// and is tried up to five times. The third argument of set_watch_list chooses between the two.
// ImportTest collects the steps through a process-wide hook. Steps and logged requests pile up, so
// tests clear them before counting anew.
struct Step {
    std::string title, message;
    int value, range;
    bool cancel_button;
    // Compares member by member, which lets a test check a whole list of steps with one EXPECT_EQ.
    bool operator==(const Step&) const = default;
};

// GoogleTest finds this operator when a comparison fails and prints readable steps instead of raw
// bytes.
std::ostream& operator<<(std::ostream& out, const Step& s) {
    return out << "{" << s.title << ", \"" << s.message << "\", " << s.value << "/" << s.range
               << (s.cancel_button ? ", cancel" : "") << "}";
}

// Derives each title from its number, so tests need to state just the numbers. An empty list gives
// an empty watch list.
std::vector<WatchItem> watching(const std::vector<std::string>& numbers) {
    std::vector<WatchItem> items;
    for (const std::string& number : numbers) items.push_back({number, "Watched " + number});
    return items;
}

class ImportTest : public ItemCommandsTest {
protected:
    void SetUp() override {
        ItemCommandsTest::SetUp();
        // The hook is global and captures this fixture, so it must be cleared in TearDown; a later
        // import would otherwise call into a destroyed object.
        pandrel::import_progress_hook() = [this](wxProgressDialog& dialog, int value) {
            steps.push_back({to_utf8(dialog.GetTitle()), to_utf8(dialog.GetMessage()), value, dialog.GetRange(),
                             dialog.FindWindow(wxID_CANCEL) != nullptr});
        };
    }
    void TearDown() override {
        pandrel::import_progress_hook() = nullptr;
        ItemCommandsTest::TearDown();
    }

    // SetSelection sends no event, so group_click is called by hand to make the window act on the
    // choice as it does on a user's click.
    void select_group(const std::string& name) {
        const int entry = window->list_box_1->FindString(to_wx(name), true);
        ASSERT_NE(entry, wxNOT_FOUND) << name;
        window->list_box_1->SetSelection(entry);
        window->group_click();
    }

    std::vector<pandrel::sandbox::LoggedRequest> adds() const { return requests_to("addnew"); }

    std::vector<Step> steps;
    int paints_between_attempts = 0, paints_before_reload = 0;
};

}  // namespace

TEST_F(ImportTest, ACountOfZeroSaysSoAndSendsNothingMore) {
    service->set_watch_list(USER, {});
    wxTEST_DIALOG(window->click_import(), ExpectText("You don't have active items in Watching List"));
    EXPECT_EQ(request_paths(), std::vector<std::string>{path_of("preimport")});
    EXPECT_TRUE(steps.empty());

    // A failed count ends the import without a word of its own.
    service->clear_requests();
    // With an item waiting in the list, the import can't end because of a zero count; it is the
    // failed request that ends it.
    service->set_watch_list(USER, watching({"120000000001"}));
    service->inject_fault(Fault::http_500);
    // No dialog is expected here, so the call stands outside wxTEST_DIALOG.
    window->click_import();
    EXPECT_EQ(request_paths(), std::vector<std::string>{path_of("preimport")});
}

TEST_F(ImportTest, TheQuestionCountsOneItemInTheSingularAndDecliningSendsNothingMore) {
    struct Case {
        std::vector<std::string> numbers;
        const char* question;
    };
    const Case cases[] = {
        {{"120000000001"}, "You have 1 active item.\nImport/Update all?"},
        {{"120000000001", "120000000002", "120000000003", "120000000004", "120000000005", "120000000006",
          "120000000007"},
         "You have 7 active items.\nImport/Update all?"},
    };
    const std::size_t tracked = process().items.size();
    for (const Case& c : cases) {
        service->clear_requests();
        service->set_watch_list(USER, watching(c.numbers));
        // Answering with wxID_CANCEL declines the question, and the log then holds the count
        // request alone.
        wxTEST_DIALOG(window->click_import(), ExpectText(c.question, wxID_CANCEL));
        EXPECT_EQ(request_paths(), std::vector<std::string>{path_of("preimport")}) << c.question;
    }
    EXPECT_EQ(process().items.size(), tracked);
    EXPECT_TRUE(steps.empty());
}

TEST_F(ImportTest, WatchItemsAreAddedQuickIntoTheSelectedGroupInReplyOrderThenTheListReloads) {
    select_group("Watches");
    // Out of numerical order on purpose: sorted sending would go unnoticed with ascending numbers.
    const std::vector<std::string> numbers = {"120000000203", "120000000201", "120000000202"};
    service->set_watch_list(USER, watching(numbers));
    const std::size_t tracked = process().items.size();
    // Choosing the group comes before this point, so the log compared below starts with the count.
    service->clear_requests();

    // The expected dialogs are listed in the order they appear: the question, then the closing
    // message. The block clicks the real button and keeps the loop running until the reload is
    // logged and the status bar says "Done".
    wxTEST_DIALOG(
        {
            click_on(window->button_import);
            ASSERT_TRUE(PumpUntil([&] { return !requests_to("bidding").empty() && !steps.empty(); }, 10s));
            ASSERT_TRUE(PumpUntil([&] { return status_text() == "Done"; }, 5s)) << status_text();
        },
        ExpectText("You have 3 active items.\nImport/Update all?"), ExpectText("Import completed"));

    EXPECT_EQ(request_paths(), (std::vector<std::string>{path_of("preimport"), path_of("addnew"), path_of("addnew"),
                                                         path_of("addnew"), path_of("bidding")}));
    const auto sent = adds();
    ASSERT_EQ(sent.size(), 3u);
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].value("newid"), numbers[i]);
        EXPECT_EQ(sent[i].value("q"), "1");
        EXPECT_EQ(sent[i].value("cache"), "1");
        EXPECT_EQ(sent[i].value("group"), "Watches");
    }
    // The message is padded with 12 spaces to 24 characters, twice its own length; the single
    // request uses it without padding.
    const std::string importing = "Importing..." + std::string(12, ' ');
    // Three items give four reports, from 0 to 3, and the dialog offers no cancel button.
    EXPECT_EQ(steps, (std::vector<Step>{{"Import progress", importing, 0, 5, false},
                                        {"Import progress", importing, 1, 5, false},
                                        {"Import progress", importing, 2, 5, false},
                                        {"Import progress", importing, 3, 5, false}}));

    EXPECT_EQ(process().items.size(), tracked + 3);
    // The grid still shows the group, now with the imported items.
    EXPECT_EQ(to_utf8(window->list_box_1->GetStringSelection()), "Watches");
    for (const std::string& number : numbers) {
        ASSERT_NE(item(number), nullptr) << number;
        EXPECT_EQ(item(number)->get(ItemField::groupname), "Watches");
        EXPECT_GE(row_of(number), 0) << number;
    }
    // The group stays in force as a filter after the reload, so no item of another group may be
    // listed.
    for (const auto& listed : process().listed_items) EXPECT_EQ(listed->get(ItemField::groupname), "Watches");
}

TEST_F(ImportTest, ItemsAlreadyListedEndWithNoNewItemsAdded) {
    service->set_watch_list(USER, watching({"110000000104", "110000000111"}));
    const std::size_t tracked = process().items.size();
    service->clear_requests();
    // Known items are still sent, one request each, and the list still reloads. The number of
    // tracked items doesn't grow, and the closing message says so.
    wxTEST_DIALOG(window->click_import(), ExpectText("You have 2 active items.\nImport/Update all?"),
                  ExpectText("No new items added"));
    const auto sent = adds();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_FALSE(sent[0].has("group")) << "no group is selected";
    EXPECT_EQ(requests_to("bidding").size(), 1u);
    EXPECT_EQ(process().items.size(), tracked);
    EXPECT_EQ(status_text(), "Done");
}

TEST_F(ImportTest, ACountWithoutWatchItemsImportsInOneRequestWithTheGroupsListsText) {
    // This name contains an ampersand and spaces, which have to survive the encoding of the
    // request.
    select_group("Records & Radios");
    const std::vector<std::string> numbers = {"120000000301", "120000000302", "120000000303", "120000000304"};
    // The last argument keeps the items out of the count's reply, which leads to the single import
    // request.
    service->set_watch_list(USER, watching(numbers), false);
    const std::size_t tracked = process().items.size();
    service->clear_requests();

    wxTEST_DIALOG(window->click_import(), ExpectText("You have 4 active items.\nImport/Update all?"),
                  ExpectText("Import completed"));

    // No list reload follows, yet the new rows are in the grid below, so they come from the
    // import's own reply.
    EXPECT_EQ(request_paths(), (std::vector<std::string>{path_of("preimport"), path_of("import")}));
    EXPECT_EQ(requests_to("import")[0].value("group"), "Records & Radios");
    // The value is the number of the attempt out of five, not a count of items: four items, one
    // attempt, one step.
    EXPECT_EQ(steps, (std::vector<Step>{{"Import progress", "Importing...", 1, 5, false}}));
    EXPECT_EQ(process().items.size(), tracked + 4);
    for (const std::string& number : numbers) EXPECT_GE(row_of(number), 0) << number;
    EXPECT_EQ(status_text(), "Done");

    // Again, with the all-groups entry chosen: its text goes, and nothing is new.
    select_group(" All groups ");
    service->clear_requests();
    steps.clear();
    wxTEST_DIALOG(window->click_import(), ExpectText("You have 4 active items.\nImport/Update all?"),
                  ExpectText("No new items added"));
    ASSERT_EQ(requests_to("import").size(), 1u);
    // The text goes out as the list shows it, surrounding spaces included.
    EXPECT_EQ(requests_to("import")[0].value("group"), " All groups ");
}

TEST_F(ImportTest, FiveFailedImportsFiveSecondsApartThenTheListReloadsAfterThreeSeconds) {
    // The program's waits; the test shortens them through the window's setting.
    EXPECT_EQ(window->import_retry_wait, 5s);
    EXPECT_EQ(window->import_reload_wait, 3s);
    window->import_retry_wait = 300ms;
    window->import_reload_wait = 400ms;

    // The window keeps painting while it waits: the status bar asks for the
    // next frame whenever it has drawn one.
    wxStatusBar* bar = window->GetStatusBar();
    // Members, not locals: the bar may paint once more while it is destroyed.
    bar->Bind(wxEVT_PAINT, [this, bar](wxPaintEvent& event) {
        // Skip lets the bar's own painting go on; without it this handler would take its place.
        event.Skip();
        // A failed attempt is answered at once, so well after it and well
        // before the wait ends (when the progress dialog's update paints
        // anyway) the window is waiting.
        const auto imports = requests_to("import");
        if (imports.empty()) return;
        const auto since = std::chrono::steady_clock::now() - imports.back().received;
        // The wait is 300 ms here, so counting between 100 and 250 ms keeps clear of both the
        // answer and the next attempt.
        if (imports.size() < 5 && since > 100ms && since < 250ms) ++paints_between_attempts;
        // After the fifth attempt the wait is 400 ms, hence the later limit; a logged reload ends
        // the counting.
        if (imports.size() == 5 && since > 100ms && since < 350ms && requests_to("bidding").empty())
            ++paints_before_reload;
        // Asks for another paint, which arrives just if the event loop is running. The counters
        // would stay near zero if the wait blocked.
        bar->Refresh();
    });

    service->set_watch_list(USER, watching({"120000000401", "120000000402"}), false);
    // Five faults use up all five attempts, so none is answered with success.
    service->inject_fault_on("import", Fault::http_500, 5);
    const std::size_t tracked = process().items.size();
    service->clear_requests();

    const auto started = std::chrono::steady_clock::now();
    wxTEST_DIALOG(window->click_import(), ExpectText("You have 2 active items.\nImport/Update all?"),
                  ExpectText("No new items added"));
    const auto took = std::chrono::steady_clock::now() - started;

    // One count, five attempts and the closing reload make seven requests.
    const std::vector<std::string> expected = {path_of("preimport"), path_of("import"), path_of("import"),
                                               path_of("import"),    path_of("import"), path_of("import"),
                                               path_of("bidding")};
    EXPECT_EQ(request_paths(), expected);
    const auto sent = service->requests();
    ASSERT_EQ(sent.size(), expected.size());
    // Entries 1 to 5 are the attempts, so starting at 2 measures the four gaps between them.
    for (std::size_t i = 2; i <= 5; ++i)
        EXPECT_GE(sent[i].received - sent[i - 1].received, 300ms) << "between attempts " << i - 1 << " and " << i;
    EXPECT_GE(sent[6].received - sent[5].received, 400ms) << "before the list is reloaded";
    // The original waits alone would take 4 × 5 + 3 = 23 seconds, so staying under 20 shows that
    // the shortened ones were used.
    EXPECT_LT(took, 20s);

    std::vector<int> values;
    for (const Step& step : steps) values.push_back(step.value);
    // Each attempt reports once, failed ones included.
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_GT(paints_between_attempts, 2) << "the window must not freeze between attempts";
    EXPECT_GT(paints_before_reload, 2) << "the window must not freeze before the reload";
    EXPECT_EQ(process().items.size(), tracked);
    // The reload succeeds but must not replace the message of the last failure.
    EXPECT_EQ(status_text(), "Request failed: HTTP 500 Internal Server Error") << "no \"Done\" after five failures";

    // A fifth attempt that is answered ends the attempts; no reload follows.
    service->inject_fault_on("import", Fault::http_500, 4);
    service->clear_requests();
    steps.clear();
    wxTEST_DIALOG(window->click_import(), ExpectText("You have 2 active items.\nImport/Update all?"),
                  ExpectText("Import completed"));
    // Four failures and the answered attempt make five, the last one allowed.
    EXPECT_EQ(requests_to("import").size(), 5u);
    EXPECT_TRUE(requests_to("bidding").empty());
    EXPECT_EQ(process().items.size(), tracked + 2);
}
