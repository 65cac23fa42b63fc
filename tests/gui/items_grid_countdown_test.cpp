// The countdown with a controlled clock, the open-editor rule, repainting by
// eBay number and the group filter through the groups list.

#include <wx/listbox.h>
#include <wx/settings.h>

#include "items/columns.h"
#include "tests/gui/main_window_fixture.h"

using pandrel::test::MainWindowTest;

namespace {

constexpr std::int64_t NOW = 1'700'000'000;
constexpr int ID_COL = 0;
constexpr int TIME_COL = 1;
constexpr int MYBID_COL = 2;
constexpr int TITLE_COL = 3;

class ItemsGridCountdown : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        open({{"gridfields", "ebayid|timeleft|mybid|title"}});
        window->now_seconds = [this] { return now; };
    }
    // An item ending `ends_in` seconds after NOW on the service's clock.
    static std::string item(int id, std::int64_t ends_in, const std::string& more = {}) {
        return "<item id=\"" + std::to_string(id) + "\" ebayid=\"" + std::to_string(100 + id) + "\" endtime=\"" +
               std::to_string(NOW + ends_in) + "\" endtimeleft=\"" + std::to_string(ends_in) +
               "\" timeleft=\"parsed\" " + more + "/>";
    }
    void select_list_entry(int entry) {
        window->list_box_1->SetSelection(entry);
        wxCommandEvent event(wxEVT_LISTBOX, window->list_box_1->GetId());
        event.SetEventObject(window->list_box_1);
        event.SetInt(entry);
        window->list_box_1->ProcessWindowEvent(event);
    }
    const std::string& endtimeleft(int row) const {
        return pandrel::process().listed_items[static_cast<std::size_t>(row)]->get(tenvik1::ItemField::endtimeleft);
    }

    std::int64_t now = NOW;
};

TEST_F(ItemsGridCountdown, PassCountsDownFromTheServicesEndTime) {
    load_records(item(1, 3700) + item(2, 40));
    // Our clock runs 100 s behind the service's: its end times are 100 s
    // early on ours.
    window->timediff = -100;
    now = NOW - 100 + 1;

    window->_updatetime();
    EXPECT_EQ(endtimeleft(0), "3699");
    EXPECT_EQ(cell(0, TIME_COL), "1h 01m 39s");
    EXPECT_EQ(cell(1, TIME_COL), "39s");
    EXPECT_EQ(window->grid_1->GetCellBackgroundColour(1, ID_COL), wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));

    now += 39;
    window->_updatetime();
    EXPECT_EQ(endtimeleft(1), "0");
    EXPECT_EQ(cell(1, TIME_COL), "Ended");
    EXPECT_EQ(window->grid_1->GetCellBackgroundColour(1, ID_COL), wxTheColourDatabase->Find("LIGHT BLUE"));
    EXPECT_EQ(cell(0, TIME_COL), "1h 01m 00s");
}

// Absurd end times from a reply: long ended or far away, never wrapped.
TEST_F(ItemsGridCountdown, AbsurdEndTimesShowAsEndedOrFarAway) {
    load_records(R"(<item id="1" ebayid="101" endtime="-9223372036854775808" endtimeleft="60"/>)"
                 R"(<item id="2" ebayid="102" endtime="9223372036854775807" endtimeleft="-60"/>)");
    window->_updatetime();
    EXPECT_EQ(cell(0, TIME_COL), "Ended");
    EXPECT_EQ(window->grid_1->GetCellBackgroundColour(0, ID_COL), wxTheColourDatabase->Find("LIGHT BLUE"));
    EXPECT_EQ(cell(1, TIME_COL), "126421d 01h 46m");
    EXPECT_EQ(window->grid_1->GetCellBackgroundColour(1, ID_COL), wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
}

TEST_F(ItemsGridCountdown, TickCountsDownWhileAutotimeIsOnAndTheWindowShows) {
    load_records(item(1, 3600));
    struct Case {
        const char* autotime;
        bool shown;
        const char* left;
    };
    for (const Case& c : {Case{"0", true, "3600"}, Case{"1", false, "3600"}, Case{"1", true, "3590"}}) {
        SCOPED_TRACE(std::string("autotime ") + c.autotime + (c.shown ? ", shown" : ", hidden"));
        now = NOW + 10;
        window->config->set("autotime", c.autotime);
        window->Show(c.shown);
        window->timeupdate();
        EXPECT_EQ(endtimeleft(0), c.left);
    }
    EXPECT_TRUE(window->timer.IsRunning());
    EXPECT_EQ(window->timer.GetInterval(), 1000);
}

TEST_F(ItemsGridCountdown, OpenEditorKeepsEveryTextUntilAForcedRepaint) {
    load_records(item(1, 50, R"(mybid="7.00" title="old")") + item(2, 50, R"(title="old")"));
    window->_updatetime();
    ASSERT_EQ(cell(0, TIME_COL), "50s");

    window->grid_1->SetFocus();
    window->grid_1->SetGridCursor(0, MYBID_COL);
    window->grid_1->EnableCellEditControl();
    ASSERT_TRUE(window->grid_1->IsCellEditControlEnabled());

    now += 60;
    window->_updatetime();
    EXPECT_EQ(endtimeleft(0), "-10");  // the record counts on
    EXPECT_EQ(cell(0, TIME_COL), "50s");
    // Colours follow the record also while the editor is open.
    EXPECT_EQ(window->grid_1->GetCellBackgroundColour(0, ID_COL), wxTheColourDatabase->Find("LIGHT BLUE"));

    // A reply with new titles, then a refill: still the old texts.
    ASSERT_TRUE(pandrel::parsedata("<tenvik><items>" + item(1, 50, R"(title="new")") +
                                   item(2, 50, R"(title="new")") + "</items></tenvik>"));
    window->populatedata_items();
    EXPECT_EQ(cell(0, TITLE_COL), "old");
    EXPECT_EQ(cell(1, TITLE_COL), "old");

    window->populatedata_item(std::string("101"), true);
    EXPECT_EQ(cell(0, TITLE_COL), "new");
    EXPECT_EQ(cell(1, TITLE_COL), "old");

    // Once the editor is closed, the next pass brings every held-back text.
    window->grid_1->DisableCellEditControl();
    window->_updatetime();
    EXPECT_EQ(cell(1, TITLE_COL), "new");
    EXPECT_EQ(cell(1, TIME_COL), "Ended");
}

TEST_F(ItemsGridCountdown, RepaintByNumberTakesTheTablesCurrentRecord) {
    load_records(item(1, 50, R"(title="first")") + item(2, 50, R"(title="second")"));
    const tenvik1::ItemPtr listed_before = pandrel::process().listed_items[1];

    // A parse replaces the item table; the listed entries are the old records.
    ASSERT_TRUE(pandrel::parsedata("<tenvik><items>" + item(1, 50, R"(title="first")") +
                                   item(2, 50, R"(title="second, edited")") + "</items></tenvik>"));
    EXPECT_EQ(pandrel::process().listed_items[1], listed_before);

    window->populatedata_item(std::string("999"));  // not listed: nothing
    EXPECT_EQ(cell(1, TITLE_COL), "second");

    window->populatedata_item(std::string("102"));
    EXPECT_EQ(pandrel::process().listed_items[1], pandrel::process().items[1]);
    EXPECT_EQ(cell(1, TITLE_COL), "second, edited");
    EXPECT_EQ(cell(0, TITLE_COL), "first");
}

TEST_F(ItemsGridCountdown, GroupsListFiltersTheItems) {
    load_records(item(1, 500, R"(groupid="1" groupname="Cameras")") + item(2, 500, R"(groupid="2" groupname="Lenses")") +
                     item(3, 500, R"(groupid="1" groupname="Cameras")"),
                 R"(<group groupid="1" groupname="Cameras"/><group groupid="2" groupname="Lenses"/>
                    <group groupid="3" groupname="Empty"/>)");
    ASSERT_EQ(list_entries(), (std::vector<std::string>{" All groups ", "Cameras", "Lenses", "Empty"}));

    select_list_entry(1);
    ASSERT_EQ(window->grid_1->GetNumberRows(), 2);
    EXPECT_EQ(cell(0, ID_COL), "101");
    EXPECT_EQ(cell(1, ID_COL), "103");
    EXPECT_EQ(window->getselectedgroup(), "1");
    // The newly listed rows got fresh times at once; the unlisted one did not.
    EXPECT_EQ(cell(0, TIME_COL), "8m 20s");
    EXPECT_EQ(pandrel::process().items[1]->get(tenvik1::ItemField::timeleft), "parsed");

    select_list_entry(3);
    EXPECT_EQ(window->grid_1->GetNumberRows(), 0);

    select_list_entry(0);
    EXPECT_EQ(window->grid_1->GetNumberRows(), 3);
    EXPECT_EQ(window->getselectedgroup(), std::nullopt);

    // Listing a group by id selects its entry, even after the list was rebuilt.
    window->populatedata_groups();
    window->populatedata_items(std::string("2"));
    EXPECT_EQ(window->list_box_1->GetStringSelection(), "Lenses");
    EXPECT_EQ(window->grid_1->GetNumberRows(), 1);
}

}  // namespace
