// What the items grid shows: columns and titles from `gridfields`, cell
// texts, the row and My Bid colours, editable cells, and rows kept through a
// refill.

#include <wx/settings.h>

#include "items/columns.h"
#include "tests/gui/main_window_fixture.h"

using pandrel::test::MainWindowTest;

namespace {

// Feeds small XML records to the main window and reads the result back from its grids: labels,
// texts, colours, edit flags and selection. A test opens the window first, with its own gridfields
// where column positions matter, then loads records, which refills the rows. Column numbers in the
// checks are positions in gridfields, so changing the order of a list shifts them. In this list of
// 16 keys ebayid is 0, buyitnow 5, mybid 9 and notes 15.
const char* const ALL_COLUMNS =
    "ebayid|title|seller|currentbid|bids|buyitnow|qnty|ship|timeleft|mybid|myqnty|mytime|status|payment|group|notes";

// Names must be ones the wx colour database knows; for others Find returns an invalid colour.
wxColour named(const char* name) { return wxTheColourDatabase->Find(name); }

class ItemsGridCells : public MainWindowTest {
protected:
    std::vector<std::string> titles() const {
        std::vector<std::string> all;
        for (int col = 0; col < window->grid_1->GetNumberCols(); ++col)
            all.push_back(to_utf8(window->grid_1->GetColLabelValue(col)));
        return all;
    }
    void show_columns(const char* gridfields) {
        window->config->set("gridfields", gridfields);
        // Setting the value alone leaves the grid as it was; creategrid builds the columns from
        // it.
        window->creategrid();
    }
};

TEST_F(ItemsGridCells, ColumnsFollowGridfieldsAndSkipUnknownKeys) {
    open();
    // The window was opened without a gridfields of its own, so these are the default columns.
    EXPECT_EQ(titles(), (std::vector<std::string>{"ID", "Title", "Seller", "Cur.Bid", "Qnt", "Time Left", "My Bid",
                                                  "Group"}));
    struct Case {
        const char* gridfields;
        std::vector<std::string> titles;
    };
    // Columns come in the order of the setting, and keys match by exact case. Of the six entries
    // in the first case "bogus", the empty one and "Title" are dropped, leaving three. With no
    // known key at all the grid has no columns.
    const Case cases[] = {
        {"notes|bogus|ebayid||Title|timeleft", {"Note", "ID", "Time Left"}},
        {"bogus|stage", {}},
        {"mybid", {"My Bid"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gridfields);
        show_columns(c.gridfields);
        EXPECT_EQ(titles(), c.titles);
        EXPECT_TRUE(window->resized);
    }
    // No row carries a label: the label column is the drag handle.
    load_records(R"(<item id="1" ebayid="101" endtimeleft="60"/>)");
    EXPECT_EQ(window->grid_1->GetRowLabelValue(0), "");
}

TEST_F(ItemsGridCells, CellsShowTheTemplatesAndOnlyMyColumnsAreEditable) {
    open({{"gridfields", ALL_COLUMNS}});
    // Several fields join into one cell: seller and sellerfb give "bob (12)", while mycurrency,
    // mybid and myqntyX give "US $ 12.00 x2". The &amp; must come out as a plain ampersand.
    load_records(R"(<item id="1" ebayid="110012345678" title="Lens &amp; cap" seller="bob" sellerfb="12"
        currency="US $" currentbid="9.80" bids="3" qnty="1" buyitnow="" timeleft="5m 07s" endtimeleft="307"
        mycurrency="US $" mybid="12.00" myqntyX="x2" myqnty="2" groupname="Cameras" groupid="1"/>)");
    // Guards the fixed column numbers used below.
    ASSERT_EQ(window->grid_1->GetNumberCols(), 16);
    const std::pair<int, const char*> texts[] = {
        {0, "110012345678"}, {1, "Lens & cap"}, {2, "bob (12)"}, {3, "US $ 9.80"},
        {5, " "},  // no buy-it-now price: the template's blank alone
        {8, "5m 07s"},       {9, "US $ 12.00 x2"}, {14, "Cameras"},
    };
    for (const auto& [col, text] : texts) EXPECT_EQ(cell(0, col), text) << "column " << col;
    for (int col = 0; col < 16; ++col) {
        // Positions of mybid, myqnty and mytime in ALL_COLUMNS.
        const bool editable = col == 9 || col == 10 || col == 11;
        EXPECT_EQ(window->grid_1->IsReadOnly(0, col), !editable) << "column " << col;
    }
}

TEST_F(ItemsGridCells, RowsAndTheMyBidCellAreColouredByState) {
    open({{"gridfields", "ebayid|mybid|title"}});
    struct Case {
        const char* what;
        const char* attributes;
        // Expected in the cells on both sides of My Bid; the mybid colour below is for that one
        // cell.
        wxColour row;
        wxColour mybid;
    };
    const wxColour window_colour = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    // A row turns light blue once endtimeleft is 0 or less. In the My Bid cell a win comes first,
    // ended or not; without one, an ended row's colour covers the cell, even for a bid of 5
    // against 9. While the auction runs, a bid below the price gives yellow, as 10.00 against
    // 12.50. A higher bid, no bid or a value that is not a number leaves it white.
    const Case cases[] = {
        {"ended exactly now", R"(endtimeleft="0" mybid="5" currentbid="9")", named("LIGHT BLUE"), named("LIGHT BLUE")},
        {"won after the end", R"(endtimeleft="-60" won="1" mybid="5")", named("LIGHT BLUE"), named("AQUAMARINE")},
        {"won, still running", R"(endtimeleft="60" won="1")", window_colour, named("AQUAMARINE")},
        {"outbid", R"(endtimeleft="60" mybid="10.00" currentbid="12.50")", window_colour, named("YELLOW")},
        {"leading", R"(endtimeleft="60" mybid="15" currentbid="12.50")", window_colour, *wxWHITE},
        {"no bid", R"(endtimeleft="60" mybid="" currentbid="999")", window_colour, *wxWHITE},
        {"bid not a number", R"(endtimeleft="60" mybid="ten" currentbid="12")", window_colour, *wxWHITE},
        {"price not a number", R"(endtimeleft="60" mybid="5" currentbid="n/a")", window_colour, *wxWHITE},
    };
    std::string items;
    int number = 1;
    // Items are written in the order of the cases, so grid row n shows cases[n].
    for (const Case& c : cases) {
        items += "<item id=\"" + std::to_string(number) + "\" ebayid=\"" + std::to_string(100 + number) + "\" " +
                 c.attributes + "/>";
        ++number;
    }
    load_records(items);
    ASSERT_EQ(window->grid_1->GetNumberRows(), static_cast<int>(std::size(cases)));
    for (int row = 0; row < static_cast<int>(std::size(cases)); ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE(c.what);
        // Columns 0 and 2 lie left and right of My Bid, so the row colour must continue past that
        // cell.
        EXPECT_EQ(window->grid_1->GetCellBackgroundColour(row, 0), c.row);
        EXPECT_EQ(window->grid_1->GetCellBackgroundColour(row, 2), c.row);
        EXPECT_EQ(window->grid_1->GetCellBackgroundColour(row, 1), c.mybid);
    }
}

TEST_F(ItemsGridCells, RefillKeepsRowsAndTheirSelection) {
    open();
    load_records(R"(<item id="1" ebayid="101"/><item id="2" ebayid="102"/><item id="3" ebayid="103"/>)");
    window->grid_1->SelectRow(1);

    // Same number of rows but other items: the selection stays with the row position, not with the
    // item, so row 1 is still selected and now shows 105.
    load_records(R"(<item id="4" ebayid="104"/><item id="5" ebayid="105"/><item id="6" ebayid="106"/>)");
    EXPECT_EQ(window->GetSelectedRows(window->grid_1), std::vector<int>{1});
    EXPECT_EQ(cell(1, 0), "105");

    // Fewer items than before: the two surplus rows must go.
    load_records(R"(<item id="7" ebayid="107"/>)");
    EXPECT_EQ(window->grid_1->GetNumberRows(), 1);
    EXPECT_EQ(cell(0, 0), "107");
    ASSERT_EQ(pandrel::process().listed_items.size(), 1u);
    EXPECT_EQ(pandrel::process().listed_items[0], pandrel::process().items[0]);  // the same record
}

// A field of megabytes would make every paint of the grid take seconds: the
// cell shows its start, the record keeps the whole value.
TEST_F(ItemsGridCells, AHugeTitleShowsShortenedAndStaysWholeInItsRecord) {
    open({{"gridfields", "ebayid|title"}});
    // 20 << 20 is 20 MiB of x after the 7 bytes of "Camera ".
    const std::string title = "Camera " + std::string(20 << 20, 'x');
    // Three bytes more than shown: as long as its shortened text.
    const std::string note = std::string(2002, 'n');
    // The second argument holds the group records, which fill grid_2.
    load_records(R"(<item id="1" ebayid="101" endtimeleft="60" title=")" + title + R"("/>)",
                 R"(<group groupid="3" groupname="Cameras" groupnotes=")" + note + R"("/>)");
    const std::string ellipsis = "\xE2\x80\xA6";
    // The cut text is 1999 bytes, here 7 + 1992, plus the 3 bytes of the ellipsis: 2002 in all.
    EXPECT_EQ(cell(0, 1), "Camera " + std::string(1992, 'x') + ellipsis);
    EXPECT_EQ(pandrel::process().items[0]->get(tenvik1::ItemField::title), title);

    // The same in the groups grid, where a shortened cell is not edited in
    // place, so that no save can send the shortened text.
    wxGrid* groups = window->grid_2;
    ASSERT_EQ(groups->GetNumberRows(), 1);
    EXPECT_EQ(to_utf8(groups->GetCellValue(0, 0)), "Cameras");
    // Read-only is decided cell by cell: the short name in the same row can still be edited.
    EXPECT_FALSE(groups->IsReadOnly(0, 0));
    EXPECT_EQ(to_utf8(groups->GetCellValue(0, 3)), std::string(1999, 'n') + ellipsis);
    // The note and its shortened text are both 2002 bytes long, so comparing lengths would not
    // reveal the cut.
    EXPECT_TRUE(groups->IsReadOnly(0, 3));
    EXPECT_EQ(pandrel::process().groups[0]->get(tenvik1::GroupField::groupnotes), note);
}

TEST_F(ItemsGridCells, SelectedRowsCountEachWholeRowOnce) {
    open();
    load_records(R"(<item id="1" ebayid="101"/><item id="2" ebayid="102"/><item id="3" ebayid="103"/>
                    <item id="4" ebayid="104"/>)");
    EXPECT_TRUE(window->GetSelectedRows(window->grid_1).empty());
    window->grid_1->SelectRow(3);
    // The last argument adds the block to the selection; without it row 3 would be dropped.
    window->grid_1->SelectBlock(0, 0, 1, 0, true);  // widened to whole rows in this grid
    // Rows come back in ascending order, although row 3 was selected first.
    EXPECT_EQ(window->GetSelectedRows(window->grid_1), (std::vector<int>{0, 1, 3}));
}

}  // namespace
