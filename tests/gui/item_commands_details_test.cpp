// Opening a row's details window: a double click or Snipe opens it, a
// second one focuses the window already shown for the item, a hidden one is
// not reused, and a Title cell opens the item page instead.

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include "details/details_window.h"
#include "items/items_grid_table.h"
#include "tests/gui/item_commands_fixture.h"

using namespace std::chrono_literals;
using pandrel::process;
using pandrel::test::ItemCommandsTest;
using pandrel::test::open_windows;
using pandrel::test::PumpUntil;
using tenvik1::ItemField;

namespace {

bool has_focus(const wxWindow* top) {
    const wxWindow* focus = wxWindow::FindFocus();
    return focus && wxGetTopLevelParent(const_cast<wxWindow*>(focus)) == top;
}

constexpr int TITLE_COLUMN = 1;  // in the default columns

class SelectRowTest : public ItemCommandsTest {
protected:
    // The centre of a cell on the screen.
    wxPoint cell_on_screen(int row, int col) const {
        wxGrid* grid = window->grid_1;
        grid->MakeCellVisible(row, col);
        const wxRect rect = grid->CellToRect(row, col);
        const wxPoint at = grid->CalcScrolledPosition(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
        return grid->GetGridWindow()->ClientToScreen(at);
    }
    void double_click(int row, int col) {
        wxUIActionSimulator mouse;
        mouse.MouseMove(cell_on_screen(row, col));
        pandrel::test::pump_for(20ms);
        mouse.MouseDblClick();
    }
    wxGridEvent double_click_event(int row, int col) const {
        return wxGridEvent(window->grid_1->GetId(), wxEVT_GRID_CELL_LEFT_DCLICK, window->grid_1, row, col);
    }
};

}  // namespace

TEST_F(SelectRowTest, ADoubleClickOpensTheDetailsWindowAndASecondOneFocusesIt) {
    const int row = row_of("110000000107");
    ASSERT_GE(row, 0);
    double_click(row, 0);
    ASSERT_TRUE(PumpUntil([] { return open_windows<pandrel::details>().size() == 1; }, 3s));
    pandrel::details* opened = open_windows<pandrel::details>()[0];
    EXPECT_EQ(opened->myitem->get(ItemField::ebayid), "110000000107");
    EXPECT_EQ(opened->GetParent(), window);
    ASSERT_TRUE(PumpUntil([&] { return opened->IsShownOnScreen(); }, 2s));
    // Out of the way of the next double click.
    opened->Move(window->GetScreenRect().GetRight() + 10, 0);

    window->Raise();
    window->grid_1->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return has_focus(window); }, 2s));
    // A press within twice the double-click time of the last double click
    // counts as a triple click.
    pandrel::test::pump_for(900ms);
    double_click(row, 0);
    EXPECT_TRUE(PumpUntil([&] { return has_focus(opened); }, 3s)) << "the open window has the focus again";
    EXPECT_EQ(open_windows<pandrel::details>().size(), 1u);
    EXPECT_EQ(window->details.size(), 1u);
}

TEST_F(SelectRowTest, ATitleCellOpensTheItemPageOfTheCurrentRow) {
    select({"110000000104", "110000000107"});
    wxGridEvent event = double_click_event(row_of("110000000107"), TITLE_COLUMN);
    window->selectRow(event);
    EXPECT_TRUE(open_windows<pandrel::details>().empty());
    EXPECT_EQ(pandrel::test::opened_addresses(),
              std::vector<std::string>{"https://www.ebay.com/itm/us/110000000107"});

    wxGridEvent other = double_click_event(row_of("110000000107"), 0);
    window->selectRow(other);
    EXPECT_EQ(open_windows<pandrel::details>().size(), 1u);
}

TEST_F(SelectRowTest, AHiddenOrClosedWindowIsNotReused) {
    const int row = row_of("110000000109");
    window->item_snipe(select({"110000000109"}));
    ASSERT_EQ(open_windows<pandrel::details>().size(), 1u);
    pandrel::details* first = open_windows<pandrel::details>()[0];
    first->Hide();

    window->selectRow(row);
    auto open = open_windows<pandrel::details>();
    ASSERT_EQ(open.size(), 2u);
    pandrel::details* second = open[0] == first ? open[1] : open[0];
    EXPECT_TRUE(second->IsShown());
    EXPECT_EQ(window->details.size(), 2u);

    // Closed windows drop out of the list when it is searched.
    first->Destroy();
    second->Destroy();
    ASSERT_TRUE(PumpUntil([] { return open_windows<pandrel::details>().empty(); }, 2s));
    window->selectRow(row);
    ASSERT_EQ(window->details.size(), 1u);
    EXPECT_NE(window->details[0].get(), nullptr);

    window->selectRow(-1);
    window->selectRow(window->grid_1->GetNumberRows());
    EXPECT_EQ(open_windows<pandrel::details>().size(), 1u) << "rows outside the list open nothing";
}
