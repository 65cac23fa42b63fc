// Text dropped on the items grid, the add box and the groups list, through
// the drop targets the main window installs at start.

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dnd.h>
#include <wx/listbox.h>

#include "items/drop_targets.h"
#include "tests/gui/item_commands_fixture.h"
#include "tests/support/widget_clicks.h"

using namespace std::chrono_literals;
using pandrel::process;
using pandrel::test::ExpectText;
using pandrel::test::ItemCommandsTest;
using pandrel::test::PumpUntil;
using tenvik1::ItemField;

namespace {

// Hands text to the main window's drop targets and reads the outcome from the requests the sandbox
// service logged, the dialogs and the item records. The text holds one item number per line: the
// add box and the grid use the first line, while the groups list turns the drop point into an
// entry and moves the tracked items among the numbers with a single request. Handlers run after
// the drop has returned, so drop() waits for the log to grow. The log keeps growing, so a test
// clears it before it counts again.
class DropTest : public ItemCommandsTest {
protected:
    // Drops `text` at (x, y) on `target` as the toolkit hands a drop over,
    // then waits for the handler, which runs once the drop has finished.
    void drop(wxWindow* target, int x, int y, const std::string& text) {
        // The cast gives null for a missing target as well as for one of another type. The
        // assertion leaves this helper but not the calling test.
        auto* drop_target = dynamic_cast<pandrel::DropTarget*>(target->GetDropTarget());
        ASSERT_NE(drop_target, nullptr) << "no text drop target installed";
        const std::size_t before = service->requests().size();
        EXPECT_TRUE(drop_target->OnDropText(x, y, to_wx(text)));
        EXPECT_EQ(service->requests().size(), before) << "nothing runs inside the drop itself";
        // The result is ignored on purpose: a drop that sends nothing returns after two seconds,
        // and the caller's own checks report it.
        PumpUntil([&] { return service->requests().size() > before; }, 2s);
        // Leaves time for what follows the first request, such as further requests and the update
        // of the lists.
        pandrel::test::pump_for(30ms);
    }

    // A point inside the groups list's entry with this text.
    wxPoint entry_point(const std::string& text) const {
        // Tries the points down the list at x = 5 until HitTest names the wanted entry, then goes
        // two pixels further in, off its edge. An entry starting at y = 40 gives (5, 42). The
        // entry has to be scrolled into view.
        wxListBox* list = window->list_box_1;
        const int wanted = list->FindString(to_wx(text), true);
        for (int y = 0; y < list->GetClientSize().y; ++y)
            if (list->HitTest(wxPoint(5, y)) == wanted) return {5, y + 2};
        ADD_FAILURE() << "entry \"" << text << "\" is not on screen";
        return {-1, -1};
    }

    // Returns the record ids in the order of the items' positions, whatever order the numbers come
    // in, because the move request lists them that way. Pairs sort by their first part: numbers at
    // positions 6 and 0 yield the id at 0, then the one at 6. Each number must be tracked, since
    // its record is dereferenced.
    std::vector<std::string> ids_of(const std::vector<std::string>& ebayids) const {
        std::vector<std::pair<std::size_t, std::string>> by_position;
        for (const std::string& ebayid : ebayids)
            by_position.emplace_back(position_of(ebayid), item(ebayid)->get(ItemField::id));
        std::sort(by_position.begin(), by_position.end());
        std::vector<std::string> ids;
        for (const auto& [position, id] : by_position) ids.push_back(id);
        return ids;
    }
};

}  // namespace

TEST_F(DropTest, SeveralNumbersOnTheAddBoxOrTheGridAddOnlyTheFirst) {
    // The macro answers the message box and fails the test if its text differs or it doesn't
    // appear.
    wxTEST_DIALOG(drop(window->text_addnew, 5, 5, "110000000951\n110000000952\n110000000953"),
                  ExpectText("Item #110000000951 has been added"));
    auto adds = requests_to("addnew");
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0].value("newid"), "110000000951");
    EXPECT_GE(row_of("110000000951"), 0);
    EXPECT_EQ(row_of("110000000952"), -1);

    // Row labels dragged onto the grid: the first dragged item is updated.
    service->clear_requests();
    // These lines end in CR LF, so the number sent must come without the carriage return. The item
    // is already tracked, hence "updated" and not "added".
    wxTEST_DIALOG(drop(window->grid_1->GetGridWindow(), 20, 20, "110000000104\r\n110000000107"),
                  ExpectText("Item #110000000104 has been updated"));
    adds = requests_to("addnew");
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0].value("newid"), "110000000104");

    service->clear_requests();
    // Called directly, since drop() would wait its full two seconds for a request that isn't due.
    // The number on the second line must not step in for the empty first one.
    window->get_drop(0, 0, "\n110000000107");
    pandrel::test::pump_for(30ms);
    EXPECT_TRUE(service->requests().empty()) << "an empty first line adds nothing";
}

TEST_F(DropTest, ADropOnAGroupEntryMovesTheNamedItemsThere) {
    const std::vector<std::string> moved = {"110000000107", "110000000101"};
    const wxPoint watches = entry_point("Watches");
    // The last number belongs to no item; it is left out of the request and doesn't stop the other
    // two.
    drop(window->list_box_1, watches.x, watches.y, "110000000107\n110000000101\n999999999999");
    auto moves = requests_to("groupmove", "move");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].value("movegroup"), "2");
    EXPECT_EQ(moves[0].values("id"), ids_of(moved));
    for (const std::string& ebayid : moved) EXPECT_EQ(item(ebayid)->get(ItemField::groupname), "Watches");

    // The first entry, all groups, takes them out of their groups.
    service->clear_requests();
    // Read from the list, so the test doesn't depend on the wording of the entry.
    const wxPoint all = entry_point(to_utf8(window->list_box_1->GetString(0)));
    drop(window->list_box_1, all.x, all.y, "110000000107");
    moves = requests_to("groupmove", "move");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].value("movegroup"), "0");
    // Group 0 stands for no group, and the record's group name ends up empty.
    EXPECT_EQ(item("110000000107")->get(ItemField::groupname), "");
}

// The whole way, as a user drags: rows picked up by their labels and let go
// over a group's entry, with the drop point the toolkit reports.
TEST_F(DropTest, RowsDraggedByTheirLabelsOntoAGroupEntryMoveThere) {
    const std::vector<std::string> moved = {"110000000107", "110000000109"};
    wxGrid* grid = window->grid_1;
    grid->ClearSelection();
    // Passing true adds to the selection, so both rows stay selected and the drag carries the two
    // of them.
    for (const std::string& ebayid : moved) grid->SelectRow(row_of(ebayid), true);
    const int watches = window->list_box_1->FindString("Watches", true);
    ASSERT_NE(watches, wxNOT_FOUND);
    const wxPoint to = pandrel::test::list_entry_point(*window->list_box_1, watches);
    ASSERT_NE(to, wxDefaultPosition);

    wxWindow* labels = grid->GetGridRowLabelWindow();
    // CellToRect counts from the top of the whole grid, so the scroll offset has to come off
    // before the point is used in the label window. A row at 120 with a height of 20, scrolled by
    // 40, is pressed at 80 + 10 = 90.
    const wxRect first = grid->CellToRect(row_of(moved[0]), 0);
    const wxPoint from = labels->ClientToScreen(
        wxPoint(labels->GetClientSize().x / 2, grid->CalcScrolledPosition(first.GetPosition()).y + first.height / 2));
    ASSERT_TRUE(pandrel::test::press_and_drag(from, to));
    ASSERT_TRUE(PumpUntil([&] { return !requests_to("groupmove", "move").empty(); }, 3s));
    pandrel::test::pump_for(30ms);

    const auto moves = requests_to("groupmove", "move");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].value("movegroup"), "2");
    EXPECT_EQ(moves[0].values("id"), ids_of(moved));
    for (const std::string& ebayid : moved) EXPECT_EQ(item(ebayid)->get(ItemField::groupname), "Watches");
}

TEST_F(DropTest, ADropNamingNoTrackedItemStillSendsTheMove) {
    const wxPoint cameras = entry_point("Cameras");
    // Remembered to show that a move without ids leaves an item outside the group where it was.
    const std::string before = item("110000000104")->get(ItemField::groupname);
    drop(window->list_box_1, cameras.x, cameras.y, "not a number\n123");
    const auto moves = requests_to("groupmove", "move");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].value("movegroup"), "1");
    EXPECT_TRUE(moves[0].values("id").empty());
    const auto to_groups = requests_to("groups");
    // Requests carrying an action are left out, so that just the plain load of the groups is
    // counted.
    EXPECT_EQ(std::count_if(to_groups.begin(), to_groups.end(), [](const auto& r) { return !r.has("action"); }), 1)
        << "the groups are reloaded";
    EXPECT_EQ(item("110000000104")->get(ItemField::groupname), before);
}

TEST_F(DropTest, BelowTheLastEntryNothingHappens) {
    wxListBox* list = window->list_box_1;
    // The test needs blank space under the entries; in a full list the point would hit one of
    // them.
    ASSERT_EQ(list->HitTest(wxPoint(5, list->GetClientSize().y - 2)), wxNOT_FOUND) << "the list has room below";
    // The number is a tracked one, so it is the point alone that keeps the request from being
    // sent.
    window->get_drop_group(5, list->GetClientSize().y - 2, "110000000107");
    EXPECT_TRUE(service->requests().empty());
}
