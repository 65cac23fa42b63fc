// The details window opened by the main window: after Apply the items grid
// shows the snipe, in the item's row alone or in a refilled list when the
// item changed its group.

#include <chrono>
#include <string>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include "details/details_window.h"
#include "tests/gui/details_fixture.h"
#include "tests/gui/main_window_fixture.h"

using pandrel::process;
using pandrel::test::MainWindowTest;
using tenvik1::ItemField;

namespace {

int listed_row(const std::string& ebayid) {
    const auto& listed = process().listed_items;
    for (size_t row = 0; row < listed.size(); ++row)
        if (listed[row]->get(ItemField::ebayid) == ebayid) return static_cast<int>(row);
    return -1;
}

class DetailsInMainWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        service->populate_demo(pandrel::test::USER);
        open();
        sign_in();
        ASSERT_FALSE(process().listed_items.empty());
    }
    pandrel::details* open_row(int row) {
        return pandrel::open_details(window, process().listed_items[static_cast<size_t>(row)]);
    }
};

}  // namespace

TEST_F(DetailsInMainWindowTest, ApplyRepaintsTheItemsRow) {
    const std::string ebayid = "110000000107";  // running, no snipe, no group
    const int row = listed_row(ebayid);
    ASSERT_GE(row, 0);
    const int rows = window->grid_1->GetNumberRows();
    const int mybid_col = 6;  // in the default columns
    ASSERT_EQ(cell(row, mybid_col).find("4.00"), std::string::npos);

    pandrel::details* details = open_row(row);
    details->checkbox_sched->SetValue(true);
    details->text_mybid->ChangeValue("4.00");
    pandrel::test::click(details->button_apply);

    EXPECT_EQ(window->grid_1->GetNumberRows(), rows);
    EXPECT_EQ(listed_row(ebayid), row) << "the sort by time left keeps the row";
    EXPECT_NE(cell(row, mybid_col).find("4.00"), std::string::npos) << cell(row, mybid_col);
    // The grid's row and the window share the fresh record.
    EXPECT_EQ(process().listed_items[static_cast<size_t>(row)], details->myitem);
}

TEST_F(DetailsInMainWindowTest, MovingTheItemOutOfTheListedGroupRefillsTheList) {
    window->list_box_1->SetStringSelection("Cameras");
    window->group_click();
    const int rows = window->grid_1->GetNumberRows();
    const int row = listed_row("110000000104");
    ASSERT_GE(row, 0);

    pandrel::details* details = open_row(row);
    ASSERT_TRUE(details->choice_group->SetStringSelection("Watches"));
    pandrel::test::click(details->button_apply);

    EXPECT_EQ(window->grid_1->GetNumberRows(), rows - 1);
    EXPECT_EQ(listed_row("110000000104"), -1);
    EXPECT_EQ(to_utf8(window->list_box_1->GetStringSelection()), "Cameras");
    EXPECT_EQ(details->myitem->get(ItemField::groupname), "Watches");
}
