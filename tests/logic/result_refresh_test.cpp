#include "desktop/result_refresh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/logic/logic_fixture.h"

namespace pandrel::test {
namespace {

// A timeline: the window signs in at `start`, then ticks once a second up to
// `stop`; the listed items end at `ends`. While `busy_from` <= t <
// `busy_until` a dialog or editor is open; the requests sent at the times in
// `failing` fail. Expected: the seconds at which a request goes out.
struct Timeline {
    const char* name;
    std::vector<std::int64_t> ends;
    std::int64_t stop;
    std::vector<std::int64_t> sent;
    std::int64_t busy_from = -1, busy_until = -1;
    std::vector<std::int64_t> failing = {};
    std::int64_t offline_from = -1, offline_until = -1;
    std::int64_t start = 0;
};

std::vector<std::int64_t> run(const Timeline& timeline) {
    ResultRefresh refresh;
    std::vector<std::int64_t> sent;
    for (std::int64_t t = timeline.start; t <= timeline.stop; ++t) {
        ResultRefresh::Window window;
        window.online = !(t >= timeline.offline_from && t < timeline.offline_until);
        window.busy = t >= timeline.busy_from && t < timeline.busy_until;
        if (!refresh.tick(t, timeline.ends, window)) continue;
        sent.push_back(t);
        const bool fails = std::find(timeline.failing.begin(), timeline.failing.end(), t) != timeline.failing.end();
        refresh.finished(!fails);
    }
    return sent;
}

TEST(ResultRefresh, SendsAtTheRightSecondsForEachTimeline) {
    const Timeline timelines[] = {
        {"nothing ends", {500}, 400, {}},
        {"one end, five seconds later", {100}, 200, {105}},
        {"three within a second share one request", {100, 100, 101}, 300, {106}},
        {"ended before signing in: in the list read then", {-50, -6}, 100, {}},
        {"ended just before signing in: fetched once settled", {-2}, 100, {3}},
        {"endings within ten seconds of the first wait for the last", {100, 104, 109}, 300, {114}},
        {"a later ending waits for the 30 seconds", {100, 112}, 300, {105, 135}},
        {"one request every 30 seconds through a minute of endings",
         {100, 105, 110, 115, 120, 125, 130, 135, 140, 145, 150, 155, 160}, 400, {115, 145, 175}},
        {"an end past the gathering, just before the request, comes with the next", {100, 105, 110, 112}, 300,
         {115, 145}},
        {"held while a dialog is open, sent once it closes", {100}, 300, {130}, 90, 130},
        {"a dialog that closes before it is due changes nothing", {100}, 300, {105}, 95, 104},
        {"a failure retries after a minute", {100}, 400, {105, 165}, -1, -1, {105}},
        {"two failures, then success", {100}, 400, {105, 165, 225}, -1, -1, {105, 165}},
        {"none while offline; ends meanwhile were read at signing in", {100}, 300, {}, -1, -1, {}, 50, 150},
        {"an end while offline, signed in just after it", {100}, 300, {105}, -1, -1, {}, 50, 101},
    };
    for (const Timeline& timeline : timelines) EXPECT_EQ(run(timeline), timeline.sent) << timeline.name;
}

TEST(ResultRefresh, TheSettingOffSendsNothingAndOnAgainStartsFromThen) {
    ResultRefresh refresh;
    const std::vector<std::int64_t> ends = {100, 200};
    ResultRefresh::Window off{false, true, false};
    ResultRefresh::Window on{true, true, false};
    for (std::int64_t t = 0; t <= 180; ++t) EXPECT_FALSE(refresh.tick(t, ends, off)) << t;
    // Turned on at 181: the end at 100 was long in the list; the one at 200 is not.
    std::vector<std::int64_t> sent;
    for (std::int64_t t = 181; t <= 300; ++t) {
        if (refresh.tick(t, ends, on)) {
            sent.push_back(t);
            refresh.finished(true);
        }
    }
    EXPECT_EQ(sent, (std::vector<std::int64_t>{205}));
}

TEST(ResultRefresh, NothingMoreIsSentUntilTheRequestHasEnded) {
    ResultRefresh refresh;
    const std::vector<std::int64_t> ends = {10, 50};
    ResultRefresh::Window window{true, true, false};
    for (std::int64_t t = 0; t < 15; ++t) EXPECT_FALSE(refresh.tick(t, ends, window));
    ASSERT_TRUE(refresh.tick(15, ends, window));
    for (std::int64_t t = 16; t < 100; ++t) EXPECT_FALSE(refresh.tick(t, ends, window)) << t;
    refresh.finished(true);
    EXPECT_EQ(refresh.covered_until(), 10);
    EXPECT_TRUE(refresh.tick(100, ends, window));
}

tenvik1::ItemPtr sniped(const std::string& ebayid, const std::string& title, const std::string& mybid,
                        const std::string& won, const std::string& reason) {
    return make_item({{ItemField::ebayid, ebayid},
                      {ItemField::title, title},
                      {ItemField::mybid, mybid},
                      {ItemField::won, won},
                      {ItemField::reason, reason}});
}

TEST(ResultRefresh, OnlyChangedOutcomesOfItemsWithABidAreTold) {
    const tenvik1::ItemTable before = {
        sniped("1", "Leica M3", "120.00", "0", "Snipe active"),
        sniped("2", "Omega watch", "80.00", "0", "Snipe active"),
        sniped("3", "Radio", "", "0", ""),                       // no bid: not the user's snipe
        sniped("4", "Turntable", "50.00", "0", "Snipe active"),  // nothing new
        sniped("5", "Lens", "30.00", "0", "Won for US $ 30.00"),  // the flag alone changes
        sniped("6", "Amplifier", "45.00", "0", "Snipe active"),  // the status goes blank
    };
    const tenvik1::ItemTable after = {
        sniped("2", "Omega watch", "80.00", "0", "Outbid: another bidder's maximum was higher"),
        sniped("3", "Radio", "", "0", "Auction ended"),
        sniped("7", "New item", "10.00", "0", "Bid placed: you are the highest bidder"),  // not there before
        sniped("4", "Turntable", "50.00", "0", "Snipe active"),
        sniped("1", "Leica M3", "120.00", "1", "Won for US $ 112.50"),
        sniped("5", "Lens", "30.00", "1", "Won for US $ 30.00"),
        sniped("6", "Amplifier", "45.00", "0", ""),
    };
    const std::vector<SnipeOutcome> outcomes = changed_outcomes(snipe_marks(before), after);
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(outcomes[0].ebayid, "2");
    EXPECT_EQ(outcomes[0].title, "Omega watch");
    EXPECT_EQ(outcomes[0].reason, "Outbid: another bidder's maximum was higher");
    EXPECT_EQ(outcomes[1].ebayid, "1");
    EXPECT_EQ(outcomes[1].reason, "Won for US $ 112.50");
    EXPECT_EQ(outcomes[2].ebayid, "5");
}

TEST(ResultRefresh, OneOutcomeIsTitleAndStatusSeveralAreListedUnderTheHeading) {
    const ResultNotice one = result_notice({{"1", "Leica M3", "Won for US $ 112.50"}}, "unused");
    EXPECT_EQ(one.heading, "Leica M3");
    EXPECT_EQ(one.body, "Won for US $ 112.50");
    EXPECT_EQ(one.ebayids, (std::vector<std::string>{"1"}));

    const ResultNotice two = result_notice(
        {{"1", "Leica M3", "Won for US $ 112.50"}, {"2", "Omega watch", "Outbid: another bidder's maximum was higher"}},
        "2 auction results");
    EXPECT_EQ(two.heading, "2 auction results");
    EXPECT_EQ(two.body, "Leica M3: Won for US $ 112.50\nOmega watch: Outbid: another bidder's maximum was higher");
    EXPECT_EQ(two.ebayids, (std::vector<std::string>{"1", "2"}));
}

}  // namespace
}  // namespace pandrel::test
