// The search box over the items grid, signed in to the sandbox's demo items
// (groups Cameras: 101, 104, 109; Watches: 102, 105, 111; Records & Radios:
// 106, 108; the notes "Arrived, works fine" on 101, "Check the shutter" on
// 104, "Only with the original box" on 108, "Birthday present" on 112).

#include <chrono>
#include <string>
#include <vector>

#include <wx/srchctrl.h>
#include <wx/uiaction.h>

#include "tests/gui/item_commands_fixture.h"
#include "tests/support/menu_clicks.h"
#include "tests/support/widget_clicks.h"

using namespace std::chrono_literals;

namespace pandrel::test {
namespace {

class FilterItems : public ItemCommandsTest {
protected:
    // The eBay numbers of the grid's rows, as its ID cells show them, cut to
    // their last three digits.
    std::vector<std::string> rows() const {
        std::vector<std::string> shown;
        for (int row = 0; row < window->grid_1->GetNumberRows(); ++row) shown.push_back(cell(row, 0).substr(9));
        return shown;
    }
    std::vector<std::string> listed() const {
        std::vector<std::string> numbers;
        for (const auto& item : process().listed_items)
            numbers.push_back(item->get(tenvik1::ItemField::ebayid).substr(9));
        return numbers;
    }
    void choose_group(const std::string& name) {
        const int entry = window->list_box_1->FindString(to_wx(name), true);
        ASSERT_NE(entry, wxNOT_FOUND) << name;
        click_at(list_entry_point(*window->list_box_1, entry));
        ASSERT_TRUE(PumpUntil([&] { return window->list_box_1->GetSelection() == entry; })) << name;
        pump_for(20ms);
    }
    std::string filter_text() const { return to_utf8(window->text_filter->GetValue()); }
    // A real click on the label of grid column `col` (not scrolled);
    // successive clicks land on alternate sides so that none makes a double
    // click.
    void click_label(int col) {
        wxGrid* grid = window->grid_1;
        int left = 0;
        for (int c = 0; c < col; ++c) left += grid->GetColSize(c);
        const int side = (clicks_++ % 2 == 0 ? -1 : 1) * std::min(8, grid->GetColSize(col) / 4);
        click_at(grid->GetGridColLabelWindow()->ClientToScreen(
            wxPoint(left + grid->GetColSize(col) / 2 + side, grid->GetColLabelSize() / 2)));
    }
    int clicks_ = 0;
};

TEST_F(FilterItems, NarrowsTheGroupAndCountsInTheStatusLine) {
    window->apply_filter("ORIGINAL BOX");
    EXPECT_EQ(rows(), (std::vector<std::string>{"108"}));
    EXPECT_EQ(listed(), rows());
    EXPECT_EQ(status_text(), "1 of 12 items");

    // On top of the group: Cameras lists three, the filter one of them.
    window->apply_filter("check the");
    choose_group("Cameras");
    EXPECT_EQ(rows(), (std::vector<std::string>{"104"}));
    EXPECT_EQ(status_text(), "1 of 3 items");

    // Nothing of the group matches: an empty grid.
    window->apply_filter("Birthday");
    EXPECT_EQ(window->grid_1->GetNumberRows(), 0);
    EXPECT_TRUE(process().listed_items.empty());
    EXPECT_EQ(status_text(), "0 of 3 items");
    // The group's own number of items decides the plural.
    choose_group("Records & Radios");
    EXPECT_EQ(status_text(), "0 of 2 items");
    window->apply_filter("original");
    EXPECT_EQ(status_text(), "1 of 2 items");

    // Any field: the group's name, the seller, the title.
    choose_group(" All groups ");
    window->apply_filter("watches");
    EXPECT_EQ(rows(), (std::vector<std::string>{"102", "105", "111"}));
    window->apply_filter("KIOSK7712");
    EXPECT_EQ(rows(), (std::vector<std::string>{"101"}));
    // Accents aside: the titles say "Märklin".
    window->apply_filter("marklin");
    EXPECT_EQ(rows(), (std::vector<std::string>{"105", "106"}));

    // An empty filter lists the group again and takes its count away.
    window->apply_filter("");
    EXPECT_EQ(rows().size(), 12u);
    EXPECT_EQ(status_text(), "");
}

// A new list shows every row's time left at once, not what it had when it
// was last listed.
TEST_F(FilterItems, RowsNewToTheListShowTheirTimeLeftAtOnce) {
    std::int64_t now = std::time(nullptr);
    window->now_seconds = [&] { return now; };
    window->apply_filter("birthday");
    ASSERT_EQ(rows(), (std::vector<std::string>{"112"}));
    now += 3600;  // an hour on, while item 104 is not listed
    window->_updatetime();
    window->apply_filter("");
    const int row = row_of("110000000112");
    const auto item = process().listed_items[static_cast<std::size_t>(row)];
    EXPECT_EQ(item->endtimeleft_value, item->endtime_value - now);
    const auto first = process().listed_items[static_cast<std::size_t>(row_of("110000000104"))];
    EXPECT_EQ(first->endtimeleft_value, first->endtime_value - now);
}

TEST_F(FilterItems, SortOrdersTheListedItems) {
    window->apply_filter("watches");
    // Time Left, ending soonest first: the ended 102, then 105 and 111.
    EXPECT_EQ(rows(), (std::vector<std::string>{"102", "105", "111"}));
    // The ID column twice: ascending, then the other way round.
    click_label(0);
    click_label(0);
    ASSERT_TRUE(PumpUntil([&] { return rows() == std::vector<std::string>{"111", "105", "102"}; }));
    EXPECT_EQ(listed(), rows());
    EXPECT_EQ(status_text(), "3 of 12 items");
    window->apply_filter("");
    ASSERT_EQ(rows().size(), 12u);
    EXPECT_EQ(rows().front(), "112");
    EXPECT_EQ(rows().back(), "101");
}

TEST_F(FilterItems, DeletesTheFilteredItemItWasAskedFor) {
    window->text_filter->SetValue("shutter");
    ASSERT_EQ(rows(), (std::vector<std::string>{"104"}));
    window->grid_1->SelectRow(0);
    window->click_select();
    wxTEST_DIALOG(window->onpopupmenu("Delete"), ExpectText("Delete 1 item from your list?"));
    EXPECT_EQ(service->item_count(USER), 11u);
    EXPECT_EQ(item("110000000104"), nullptr);
    EXPECT_EQ(window->grid_1->GetNumberRows(), 0);
    EXPECT_EQ(status_text(), "0 of 11 items");
    EXPECT_EQ(filter_text(), "shutter");

    window->text_filter->Clear();
    EXPECT_EQ(rows().size(), 11u);
    EXPECT_EQ(row_of("110000000104"), -1);
}

// Ctrl+F from the grid, typed letters and Escape, all by real keys.
TEST_F(FilterItems, CtrlFTypingAndEscapeByRealKeys) {
    click_on(window->grid_1);
    pump_for(50ms);
    {
        wxUIActionSimulator keys;
        keys.Char('F', wxMOD_CONTROL);
    }
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == window->text_filter; }))
        << "Ctrl+F did not reach the search box";
    {
        wxUIActionSimulator keys;
        keys.Text("birthday");
    }
    ASSERT_TRUE(PumpUntil([&] { return filter_text() == "birthday"; })) << filter_text();
    EXPECT_EQ(rows(), (std::vector<std::string>{"112"}));
    EXPECT_EQ(status_text(), "1 of 12 items");

    // Ctrl+F again selects what the box holds, so typing replaces it.
    click_on(window->grid_1);
    pump_for(50ms);
    {
        wxUIActionSimulator keys;
        keys.Char('F', wxMOD_CONTROL);
    }
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == window->text_filter; }));
    {
        wxUIActionSimulator keys;
        keys.Text("SHUTTER");
    }
    ASSERT_TRUE(PumpUntil([&] { return filter_text() == "SHUTTER"; })) << filter_text();
    EXPECT_EQ(rows(), (std::vector<std::string>{"104"}));

    {
        wxUIActionSimulator keys;
        keys.Char(WXK_ESCAPE);
    }
    ASSERT_TRUE(PumpUntil([&] { return filter_text().empty(); })) << filter_text();
    EXPECT_EQ(rows().size(), 12u);
    EXPECT_EQ(status_text(), "");
}

// Not a check: the README's pictures of the filter and of the File menu's
// export entry. Run with
//   gui_tests --gtest_also_run_disabled_tests --gtest_filter=FilterItems.DISABLED_*
// and PANDREL_DOCS_PICTURES=<repo>/docs to refresh docs/filter.png and
// docs/export.png.
TEST_F(FilterItems, DISABLED_Pictures) {
    window->Raise();
    window->text_filter->SetFocus();
    {
        wxUIActionSimulator keys;
        keys.Text("watch");
    }
    ASSERT_TRUE(PumpUntil([&] { return filter_text() == "watch"; }));
    pump_for(300ms);
    window->_updatetime();
    pump_for(300ms);
    EXPECT_TRUE(save_window_screenshot(window, docs_picture_path("filter.png")));

    wxMenuBar* bar = window->GetMenuBar();
    const wxRect title = menu_title_rect(*bar->GetMenu(0));
    ASSERT_FALSE(title.IsEmpty());
    click_at(wxPoint(title.x + title.width / 2, title.y + title.height / 2));
    wxMenuItem* entry = bar->FindItem(ID_EXPORT_CSV);
    ASSERT_TRUE(PumpUntil([&] { return !menu_entry_rect(*entry).IsEmpty(); }));
    const wxRect at = menu_entry_rect(*entry);
    mouse_input().MouseMove(wxPoint(at.x + at.width / 2, at.y + at.height / 2));
    pump_for(300ms);
    EXPECT_TRUE(save_window_screenshot(window, docs_picture_path("export.png")));
    close_open_menus();
}

}  // namespace
}  // namespace pandrel::test
