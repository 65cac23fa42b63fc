// Delete, move to a group, Browser and the in-place edit of the items grid,
// against the sandbox.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/grid.h>

#include "items/items_grid_table.h"
#include "service/core/links.h"
#include "tests/gui/item_commands_fixture.h"

using pandrel::process;
using pandrel::test::ChooseGroup;
using pandrel::test::ExpectText;
using pandrel::test::ItemCommandsTest;
using tenvik1::ItemField;

namespace {

const std::vector<std::string> CHOICES = {" ", "Cameras", "Records & Radios", "Watches"};

}  // namespace

TEST_F(ItemCommandsTest, DeleteSendsEachItemNumberedByItsTablePosition) {
    const std::vector<std::string> doomed = {"110000000109", "110000000102"};
    const std::size_t tracked = process().items.size();
    wxTEST_DIALOG(window->item_delete(select(doomed)), ExpectText("Delete 2 items from your list?", wxID_CANCEL));
    EXPECT_TRUE(requests_to("update").empty());

    const tenvik1::ItemPtr first = item(doomed[0]), second = item(doomed[1]);
    const std::string n1 = std::to_string(position_of(doomed[0]) + 1);
    const std::string n2 = std::to_string(position_of(doomed[1]) + 1);
    wxTEST_DIALOG(window->item_delete(select(doomed)), ExpectText("Delete 2 items from your list?"));

    const auto updates = requests_to("update");
    ASSERT_EQ(updates.size(), 1u);
    const auto& sent = updates[0];
    std::vector<std::string> seq = {n1, n2};
    std::sort(seq.begin(), seq.end(), [](const std::string& a, const std::string& b) { return std::stoi(a) < std::stoi(b); });
    EXPECT_EQ(sent.values("seq"), seq);
    for (const auto& [n, record] : {std::pair{n1, first}, std::pair{n2, second}}) {
        EXPECT_EQ(sent.value("id" + n), record->get(ItemField::id));
        EXPECT_EQ(sent.value("del" + n), "on");
        EXPECT_EQ(sent.value("stage" + n), record->get(ItemField::stageid));
        EXPECT_EQ(sent.value("pay" + n), record->get(ItemField::paymentid));
    }
    EXPECT_EQ(process().items.size(), tracked - 2);
    EXPECT_EQ(row_of(doomed[0]), -1);
    EXPECT_EQ(window->grid_1->GetNumberRows(), static_cast<int>(tracked - 2));
    EXPECT_TRUE(window->grid_1->GetSelectedRows().IsEmpty());
    EXPECT_EQ(requests_to("groups").size(), 1u);
}

TEST_F(ItemCommandsTest, DeletingOneItemAsksInTheSingular) {
    wxTEST_DIALOG(window->item_delete(select({"110000000107"})), ExpectText("Delete 1 item from your list?"));
    EXPECT_EQ(requests_to("update").size(), 1u);
    EXPECT_EQ(row_of("110000000107"), -1);
    window->item_delete(pandrel::ItemSelection{});  // nothing selected: no question
}

TEST_F(ItemCommandsTest, MoveGroupToTheBlankChoiceSendsGroupZero) {
    const std::vector<std::string> moved = {"110000000104", "110000000105"};  // Cameras, Watches
    wxTEST_DIALOG(window->item_movegroup(select(moved)), ChooseGroup(" ", CHOICES));
    const auto moves = requests_to("groupmove", "move");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].method, "GET");
    EXPECT_EQ(moves[0].value("movegroup"), "0");
    std::vector<std::string> ids = {item(moved[0])->get(ItemField::id), item(moved[1])->get(ItemField::id)};
    if (position_of(moved[0]) > position_of(moved[1])) std::swap(ids[0], ids[1]);
    EXPECT_EQ(moves[0].values("id"), ids) << "in table order";
    for (const std::string& ebayid : moved) EXPECT_EQ(item(ebayid)->get(ItemField::groupname), "") << ebayid;
    EXPECT_TRUE(window->grid_1->GetSelectedRows().IsEmpty());
    EXPECT_EQ(status_text(), "Done");
}

TEST_F(ItemCommandsTest, MoveGroupToANamedGroupKeepsTheListedGroup) {
    window->list_box_1->SetStringSelection("Cameras");
    window->group_click();
    const int rows = window->grid_1->GetNumberRows();
    wxTEST_DIALOG(window->item_movegroup(select({"110000000104"})), ChooseGroup("Watches", CHOICES));
    const auto moves = requests_to("groupmove", "move");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].value("movegroup"), "2");
    EXPECT_EQ(item("110000000104")->get(ItemField::groupname), "Watches");
    EXPECT_EQ(row_of("110000000104"), -1) << "it left the listed group";
    EXPECT_EQ(window->grid_1->GetNumberRows(), rows - 1);
    EXPECT_EQ(to_utf8(window->list_box_1->GetStringSelection()), "Cameras");

    service->clear_requests();
    wxTEST_DIALOG(window->item_movegroup(select({"110000000109"})),
                  ChooseGroup(std::nullopt, CHOICES));
    EXPECT_TRUE(service->requests().empty()) << "cancel sends nothing";
}

TEST_F(ItemCommandsTest, AFailedMoveLeavesTheFailureInTheStatusLine) {
    service->inject_fault(pandrel::sandbox::Fault::http_500);
    window->_move_group({position_of("110000000104")}, "Watches");
    EXPECT_EQ(status_text().rfind("Request failed", 0), 0u) << status_text();
    EXPECT_EQ(item("110000000104")->get(ItemField::groupname), "Cameras");
}

TEST_F(ItemCommandsTest, BrowserOpensTheItemPageWithTheCountryPrefix) {
    window->item_browser(select({"110000000104", "110000000107"}));
    window->config->set("country", "de");
    window->item_browser(select({"110000000109"}));
    EXPECT_EQ(pandrel::test::opened_addresses(),
              (std::vector<std::string>{"https://www.ebay.com/itm/us/110000000107",
                                        "https://www.ebay.com/itm/de/110000000109"}));
}

class InlineEditTest : public ItemCommandsTest {
protected:
    std::map<std::string, std::string> settings() const override {
        return {{"gridfields", "ebayid|title|timeleft|mybid|myqnty|mytime"}, {"snipetime", "7"}};
    }
    static constexpr int MYBID = 3, MYQNTY = 4, MYTIME = 5;

    // Opens the cell's editor as a key press or double click does and
    // returns its text control.
    wxTextCtrl* edit(int row, int col) {
        wxGrid* grid = window->grid_1;
        grid->SetGridCursor(row, col);
        grid->EnableCellEditControl();
        EXPECT_TRUE(grid->IsCellEditControlShown());
        wxGridCellEditor* editor = grid->GetCellEditor(row, col);
        auto* text = dynamic_cast<wxTextCtrl*>(editor->GetWindow());
        editor->DecRef();
        EXPECT_NE(text, nullptr);
        return text;
    }
    // Types `value` into the open editor and leaves the cell.
    void type_and_accept(wxTextCtrl* editor, const std::string& value) {
        editor->ChangeValue(to_wx(value));
        window->grid_1->DisableCellEditControl();
    }
    std::vector<pandrel::sandbox::LoggedRequest> scheds() const { return requests_to("sched"); }
};

TEST_F(InlineEditTest, TheBidIsEditedBareAndSwitchesTheSnipeOn) {
    const std::string ebayid = "110000000107";  // no snipe yet
    const int row = row_of(ebayid);
    ASSERT_GE(row, 0);
    ASSERT_EQ(item(ebayid)->get(ItemField::mybid), "");
    // An item with a bid shows it bare in the editor.
    const int with_bid = row_of("110000000104");
    const std::string bid = item("110000000104")->get(ItemField::mybid);
    ASSERT_FALSE(bid.empty());
    ASSERT_NE(cell(with_bid, MYBID), bid) << "the cell shows currency and quantity too";
    wxTextCtrl* editor = edit(with_bid, MYBID);
    EXPECT_EQ(to_utf8(editor->GetValue()), bid);
    window->grid_1->DisableCellEditControl();
    EXPECT_TRUE(scheds().empty()) << "an unchanged cell sends nothing";

    editor = edit(row, MYBID);
    type_and_accept(editor, "12.50");
    const auto sent = scheds();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].value("id"), item(ebayid)->get(ItemField::id));
    EXPECT_EQ(sent[0].value("mybid"), "12.50");
    EXPECT_EQ(sent[0].value("sched"), "on");
    EXPECT_EQ(sent[0].value("myqnty"), "1");
    EXPECT_EQ(sent[0].value("myseconds"), "7") << "the snipetime setting";
    EXPECT_EQ(sent[0].value("ref"), "main");
    EXPECT_EQ(sent[0].value("q"), "1");
    EXPECT_EQ(row_of(ebayid), row) << "the row stays until the next refill";
    EXPECT_NE(cell(row, MYBID).find("12.50"), std::string::npos) << cell(row, MYBID);
    EXPECT_NE(cell(row, MYBID), "12.50") << "the full template shows again";
    EXPECT_EQ(item(ebayid)->get(ItemField::schedule), "1");
    EXPECT_EQ(status_text(), "Done");
}

TEST_F(InlineEditTest, AnEmptyQuantitySendsOneAndAnEditedTimeSendsItsSeconds) {
    const std::string ebayid = "110000000104";
    const int row = row_of(ebayid);
    const std::string bid = item(ebayid)->get(ItemField::mybid);
    type_and_accept(edit(row, MYQNTY), "");
    type_and_accept(edit(row_of(ebayid), MYTIME), "12");
    const auto sent = scheds();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].value("myqnty"), "1");
    EXPECT_EQ(sent[0].value("mybid"), bid);
    EXPECT_EQ(sent[0].value("sched"), "on") << "an item with a bid";
    EXPECT_EQ(sent[0].value("myseconds"), "7");
    EXPECT_EQ(sent[1].value("myseconds"), "12");
}

TEST_F(InlineEditTest, AFailedEditShowsTheStoredValueAgain) {
    const std::string ebayid = "110000000104";
    const int row = row_of(ebayid);
    const std::string shown = cell(row, MYQNTY);
    service->inject_fault(pandrel::sandbox::Fault::http_500);
    type_and_accept(edit(row, MYQNTY), "9");
    EXPECT_EQ(cell(row, MYQNTY), shown);
    EXPECT_EQ(status_text().rfind("Request failed", 0), 0u) << status_text();
}

TEST_F(InlineEditTest, AnEditGoesToTheItemItWasOpenedOnThoughARefillMovedIt) {
    const std::string ebayid = "110000000107";  // running, no snipe yet
    const int row = row_of(ebayid);
    std::map<std::string, std::string> bid_cells;
    for (const auto& record : process().listed_items)
        bid_cells[record->get(ItemField::ebayid)] = cell(row_of(record->get(ItemField::ebayid)), MYBID);
    wxTextCtrl* editor = edit(row, MYBID);
    // A refill in the reverse order gives the row another item; the cells
    // keep their texts while the editor is open.
    window->_dosort(process().sort.key, !process().sort.ascending);
    window->populatedata_items();
    const std::string now_shown = process().listed_items[static_cast<std::size_t>(row)]->get(ItemField::ebayid);
    ASSERT_NE(now_shown, ebayid);

    type_and_accept(editor, "23.00");
    const auto sent = scheds();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].value("id"), item(ebayid)->get(ItemField::id));
    EXPECT_EQ(sent[0].value("mybid"), "23.00");
    EXPECT_EQ(item(ebayid)->get(ItemField::mybid), "23.00");
    EXPECT_NE(item(now_shown)->get(ItemField::mybid), "23.00");
    EXPECT_EQ(cell(row, MYBID), bid_cells[now_shown]) << "the row shows its own item again";
    EXPECT_NE(cell(row_of(ebayid), MYBID).find("23.00"), std::string::npos) << cell(row_of(ebayid), MYBID);
}

TEST_F(InlineEditTest, AnEditOfAnItemNoLongerTrackedIsDropped) {
    const int row = row_of("110000000107");
    wxTextCtrl* editor = edit(row, MYQNTY);
    // A new list in which another item has taken the row (with the same
    // service number, as a stale copy could have).
    const tenvik1::ItemPtr stranger = std::make_shared<tenvik1::ItemRecord>(*item("110000000107"));
    stranger->set(ItemField::ebayid, "110000000999");
    stranger->set(ItemField::myqnty, "2");
    process().items[position_of("110000000107")] = stranger;
    window->populatedata_items();

    type_and_accept(editor, "3");
    EXPECT_TRUE(scheds().empty());
    EXPECT_EQ(cell(row, MYQNTY), "2") << "the cell is the row's own again";
}

TEST_F(InlineEditTest, AColumnsRebuildSendsTheOpenEditFirst) {
    const std::string ebayid = "110000000112";  // a snipe on an offer of ten
    wxTextCtrl* editor = edit(row_of(ebayid), MYQNTY);
    editor->ChangeValue("4");
    window->config->set("gridfields", "ebayid|myqnty");
    window->creategrid();

    EXPECT_FALSE(window->grid_1->IsCellEditControlEnabled());
    const auto sent = scheds();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].value("id"), item(ebayid)->get(ItemField::id));
    EXPECT_EQ(sent[0].value("myqnty"), "4");
    EXPECT_EQ(window->grid_1->GetNumberCols(), 2);
    EXPECT_EQ(cell(row_of(ebayid), 1), "4") << "the service's answer shows";
}
