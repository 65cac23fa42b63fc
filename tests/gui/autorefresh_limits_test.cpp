// When the results of ended auctions are not fetched: while offline, with
// the setting off, while a dialog or a cell editor is open; never more often
// than every 30 seconds, and after a failure not before a minute.

#include <string>

#include <wx/grid.h>

#include "tests/gui/autorefresh_fixture.h"

namespace pandrel::test {
namespace {

class AutorefreshLimits : public AutorefreshTest {
protected:
    // Tracks `count` items that end 5 seconds apart from `first` on.
    std::vector<std::string> track_ending(int count, std::int64_t first) {
        std::vector<std::string> numbers;
        for (int i = 0; i < count; ++i) numbers.push_back(std::to_string(130000000000LL + i));
        service->track_items(USER, numbers);
        for (int i = 0; i < count; ++i) EXPECT_TRUE(service->set_end_time(USER, numbers[static_cast<std::size_t>(i)], first + 5 * i));
        return numbers;
    }
};

TEST_F(AutorefreshLimits, WithTheSettingOffNothingIsSent) {
    service->populate_demo(USER);
    open_on_clock({{"autorefresh", "0"}});
    sign_in_on_clock();
    EXPECT_TRUE(tick_until(T + 400).empty());
    EXPECT_TRUE(notices.empty());
}

TEST_F(AutorefreshLimits, OfflineNothingIsSentForItemsThatEnd) {
    open_on_clock();
    // Items from a snapshot, say, listed while offline.
    load_records("<item ebayid=\"140000000001\" title=\"Radio\" endtime=\"" + std::to_string(T + 10) +
                 "\" mybid=\"5.00\" reason=\"Snipe active\"/>");
    ASSERT_EQ(window->grid_1->GetNumberRows(), 1);
    service->clear_requests();
    EXPECT_TRUE(tick_until(T + 120).empty());
    EXPECT_TRUE(service->requests().empty());
}

TEST_F(AutorefreshLimits, AMinuteOfEndingsGetsARequestEvery30Seconds) {
    track_ending(13, T + 100);  // the last at +160
    open_on_clock();
    sign_in_on_clock();
    EXPECT_EQ(tick_until(T + 300), (std::vector<std::int64_t>{115, 145, 175}));
    // The last request came after every end had had its time to settle.
    EXPECT_GE(window->result_refresh.covered_until(), T + 160);
}

TEST_F(AutorefreshLimits, AFailureIsToldInTheStatusLineAndTriedAgainAfterAMinute) {
    track_ending(1, T + 20);
    open_on_clock();
    sign_in_on_clock();
    service->inject_fault_on("bidding", sandbox::Fault::http_500);
    // No message box: the harness fails a test that opens one unasked.
    EXPECT_EQ(tick_until(T + 26), (std::vector<std::int64_t>{25}));
    EXPECT_EQ(status_text().rfind("Request failed: ", 0), 0u) << status_text();
    EXPECT_EQ(tick_until(T + 200), (std::vector<std::int64_t>{85}));
}

TEST_F(AutorefreshLimits, AnOpenCellEditorHoldsTheRequestUntilItCloses) {
    track_ending(1, T + 20);
    open_on_clock();
    sign_in_on_clock();
    window->grid_1->SetGridCursor(0, MYBID_COL);
    window->grid_1->EnableCellEditControl();
    ASSERT_TRUE(window->grid_1->IsCellEditControlEnabled());
    EXPECT_TRUE(tick_until(T + 60).empty());
    window->grid_1->DisableCellEditControl();
    EXPECT_EQ(tick_until(T + 61), (std::vector<std::int64_t>{61}));
}

TEST_F(AutorefreshLimits, AnOpenMessageBoxHoldsTheRequestUntilItCloses) {
    track_ending(1, T + 20);
    open_on_clock();
    sign_in_on_clock();
    std::vector<std::int64_t> while_open{-1};
    wxTEST_DIALOG(window->info_msg("Look here"),
                  ExpectText("Look here", wxID_OK, [&] { while_open = tick_until(T + 60); }));
    EXPECT_TRUE(while_open.empty());
    EXPECT_EQ(tick_until(T + 61), (std::vector<std::int64_t>{61}));
}

}  // namespace
}  // namespace pandrel::test
