// Results of ended auctions arrive without the user asking: one request for
// endings close together, the rows repainted, one notification that lists
// the settled snipes, and a click on it that opens their details windows.

#include <algorithm>

#include "details/details_window.h"
#include "tests/gui/autorefresh_fixture.h"

namespace pandrel::test {
namespace {

// The sandbox's demo: 104 is sniped to win, 105 to lose to a higher bidder,
// 106 with a bid below the price; moved to end within a second of each other.
constexpr const char* WON = "110000000104";
constexpr const char* LOST = "110000000105";
constexpr const char* UNDERBID = "110000000106";

// Titles and results as the sandbox's auctions come out for these numbers.
constexpr const char* WON_TITLE = "Rare Omega Model Railway Set No. 53";
constexpr const char* WON_REASON = "Won for AU $ 1097.82";

class AutorefreshResults : public AutorefreshTest {
protected:
    void SetUp() override {
        AutorefreshTest::SetUp();
        service->populate_demo(USER);
    }
};

TEST_F(AutorefreshResults, ThreeSnipesEndingWithinASecondCauseOneRequestAndOneNotification) {
    ASSERT_TRUE(service->set_end_time(USER, LOST, T + 120));
    ASSERT_TRUE(service->set_end_time(USER, UNDERBID, T + 121));
    open_on_clock();
    sign_in_on_clock();
    const std::size_t signed_in = biddings();

    EXPECT_TRUE(tick_until(T + 125).empty());
    // Ended, but the results are not in yet.
    EXPECT_EQ(background(row_of(WON), MYBID_COL), named("LIGHT BLUE"));
    EXPECT_TRUE(notices.empty());

    // The last of them ended at +121; the service had five seconds to settle it.
    EXPECT_EQ(tick_until(T + 240), (std::vector<std::int64_t>{126}));
    EXPECT_EQ(biddings(), signed_in + 1);

    EXPECT_EQ(background(row_of(WON), MYBID_COL), named("AQUAMARINE"));
    EXPECT_EQ(background(row_of(WON), 0), named("LIGHT BLUE"));
    for (const char* lost : {LOST, UNDERBID}) {
        EXPECT_EQ(background(row_of(lost), MYBID_COL), named("LIGHT BLUE")) << lost;
        EXPECT_EQ(background(row_of(lost), 0), named("LIGHT BLUE")) << lost;
    }
    EXPECT_EQ(cell(row_of(WON), CURBID_COL), "AU $ 1097.82");
    EXPECT_EQ(cell(row_of(LOST), CURBID_COL), "US $ 57.39");
    EXPECT_EQ(cell(row_of(UNDERBID), CURBID_COL), "EUR 140.48");

    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].heading, "3 auction results");
    EXPECT_EQ(notices[0].body,
              "Rare Omega Model Railway Set No. 53: Won for AU $ 1097.82\n"
              "Rare M\xc3\xa4rklin Flash Unit No. 700: Outbid: the price was above your bid when the snipe was due\n"
              "Boxed M\xc3\xa4rklin Pocket Watch No. 922: Outbid: the price was above your bid when the snipe was due");
    EXPECT_EQ(notices[0].ebayids, (std::vector<std::string>{WON, LOST, UNDERBID}));

    // A click opens the three items' details windows.
    clicks[0]();
    std::vector<std::string> shown;
    for (const details* window : open_windows<details>()) shown.push_back(window->myitem->get(tenvik1::ItemField::ebayid));
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{WON, LOST, UNDERBID}));
}

// The user looks at one group with one item selected: the fetch keeps both,
// and a click on the notification raises the details window it opened
// rather than opening another.
TEST_F(AutorefreshResults, OneResultNamesItsItemAndTheGroupAndSelectionStay) {
    open_on_clock();
    sign_in_on_clock();
    const std::vector<std::string> groups = list_entries();
    const auto cameras = std::find(groups.begin(), groups.end(), "Cameras");
    ASSERT_NE(cameras, groups.end());
    window->list_box_1->SetSelection(static_cast<int>(cameras - groups.begin()));
    window->group_click();
    const int rows = window->grid_1->GetNumberRows();
    ASSERT_LT(rows, 12);
    window->grid_1->SelectRow(row_of(WON));

    EXPECT_EQ(tick_until(T + 200), (std::vector<std::int64_t>{125}));
    EXPECT_EQ(window->grid_1->GetNumberRows(), rows);
    EXPECT_EQ(window->getselectedgroup(), std::optional<std::string>("1"));
    EXPECT_EQ(window->GetSelectedRows(window->grid_1), (std::vector<int>{row_of(WON)}));
    EXPECT_EQ(background(row_of(WON), MYBID_COL), named("AQUAMARINE"));

    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].heading, WON_TITLE);
    EXPECT_EQ(notices[0].body, WON_REASON);
    clicks[0]();
    clicks[0]();
    ASSERT_EQ(open_windows<details>().size(), 1u);
    EXPECT_EQ(open_windows<details>().front()->myitem->get(tenvik1::ItemField::ebayid), WON);
}

// Not a check: the README's picture of the results arriving, the desktop's
// own notification (the toolkit's pop-up where no notification service
// runs) over the window. Run with --gtest_also_run_disabled_tests and
// PANDREL_DOCS_PICTURES=<repo>/docs to refresh docs/autorefresh.png.
TEST_F(AutorefreshResults, DISABLED_Picture) {
    ASSERT_TRUE(service->set_end_time(USER, LOST, T + 120));
    ASSERT_TRUE(service->set_end_time(USER, UNDERBID, T + 121));
    set_result_notifier({});
    open_on_clock();
    sign_in_on_clock();
    window->Move(0, 0);
    window->Raise();
    tick_until(T + 130);
    wxWindow* note = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        for (wxWindow* top : wxTopLevelWindows)
            if (top != window && top->IsShownOnScreen()) note = top;
        return note != nullptr;
    }));
    pump_for(std::chrono::milliseconds(500));
    wxRect area = window->GetScreenRect();
    area.Union(note->GetScreenRect());
    const wxImage picture = screen_image(area.Inflate(8));
    ASSERT_TRUE(picture.IsOk());
    EXPECT_TRUE(picture.SaveFile(wxString(docs_picture_path("autorefresh.png").string()), wxBITMAP_TYPE_PNG));

    // The pop-up's click is the toolkit's: it opens the three details windows.
    click_on(note);
    EXPECT_TRUE(PumpUntil([] { return open_windows<details>().size() == 3; }));
}

}  // namespace
}  // namespace pandrel::test
