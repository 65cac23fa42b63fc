// Balloons of the main window: their time, and a click that opens a further
// details window for the balloon's item (outside the main window's list) or
// nothing, and closes the balloon in either case.

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "desktop/item_balloon.h"
#include "details/details_window.h"
#include "tests/gui/main_window_fixture.h"

using namespace std::chrono_literals;
using pandrel::test::click_on;
using pandrel::test::MainWindowTest;
using pandrel::test::open_windows;
using pandrel::test::PumpUntil;
using tenvik1::ItemField;

namespace {

class TrayBalloonTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        tenvik1::identity().system = "Windows";
        open();
        load_records(R"(<item id="7" ebayid="110000000301" title="Brass telescope" currency="EUR" currentbid="30.00"
                         qnty="1" endtime="1900000000" endtimeleft="3600" reason=""/>)");
        ASSERT_EQ(pandrel::process().items.size(), 1u);
    }
};

}  // namespace

TEST_F(TrayBalloonTest, BalloonShowsForThreeSeconds) {
    window->_balloon("Item #110000000301 has been added");
    const auto balloons = open_windows<pandrel::balloon>();
    ASSERT_EQ(balloons.size(), 1u);
    EXPECT_TRUE(balloons[0]->IsShown());
    EXPECT_EQ(balloons[0]->text(), "Item #110000000301 has been added");
    EXPECT_EQ(balloons[0]->timeout_ms(), 3000);
    EXPECT_EQ(balloons[0]->parent, window);
    EXPECT_EQ(balloons[0]->myitem, nullptr);
}

TEST_F(TrayBalloonTest, ClickOpensAFurtherDetailsWindowForItsItem) {
    const tenvik1::ItemPtr item = pandrel::process().items.front();
    // The item's window is already open and in the main window's list.
    pandrel::details* open_before = pandrel::open_details(window, item);
    window->details.emplace_back(open_before);

    window->_balloon("Item #110000000301 has been updated", 3000, item);
    auto balloons = open_windows<pandrel::balloon>();
    ASSERT_EQ(balloons.size(), 1u);
    pandrel::test::pump_for(50ms);
    click_on(balloons[0]);
    ASSERT_TRUE(PumpUntil([] { return open_windows<pandrel::balloon>().empty(); }, 2s));

    const auto opened = open_windows<pandrel::details>();
    ASSERT_EQ(opened.size(), 2u);
    pandrel::details* further = opened[0] == open_before ? opened[1] : opened[0];
    EXPECT_EQ(further->myitem, item);
    EXPECT_EQ(further->GetParent(), window);
    EXPECT_TRUE(further->IsShown());
    EXPECT_TRUE(further->timer_running());
    EXPECT_EQ(window->details.size(), 1u) << "not entered in the main window's list";
}

TEST_F(TrayBalloonTest, ClickOnABalloonWithoutAnItemOnlyClosesIt) {
    window->_balloon("Signed in");
    auto balloons = open_windows<pandrel::balloon>();
    ASSERT_EQ(balloons.size(), 1u);
    pandrel::test::pump_for(50ms);
    click_on(balloons[0]);
    ASSERT_TRUE(PumpUntil([] { return open_windows<pandrel::balloon>().empty(); }, 2s));
    pandrel::test::pump_for(50ms);
    EXPECT_TRUE(open_windows<pandrel::details>().empty());
    EXPECT_TRUE(window->IsShown());
}
