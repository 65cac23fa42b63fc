// Column widths, manual widths and the Columns menu.

#include <gtest/gtest.h>

#include "items/column_layout.h"

namespace pandrel {
namespace {

using W = std::vector<int>;
const char* const DEFAULT_FIELDS = "ebayid|title|seller|currentbid|qnty|timeleft|mybid|group";

TEST(Layout, AutoResizeSharesWhatTheFixedColumnsLeave) {
    const auto visible = visible_columns(DEFAULT_FIELDS);
    // 1000 - (85 + 30 + 70 + 85) - 50 = 680 shared 0.1 : 0.5 : 0.2 : 0.3, fractions dropped.
    EXPECT_EQ(auto_widths(visible, 1000, GRID_SIZES_DEFAULT), (W{61, 309, 123, 85, 30, 70, 85, 185}));

    // Fixed widths come from the current table, not the defaults.
    ColumnWidths fixed = GRID_SIZES_DEFAULT;
    fixed[3] = 185;  // currentbid
    EXPECT_EQ(auto_widths(visible, 1000, fixed), (W{52, 263, 105, 185, 30, 70, 85, 158}));

    // One proportional column takes the whole space.
    EXPECT_EQ(auto_widths(visible_columns("title|qnty|notes"), 700, GRID_SIZES_DEFAULT), (W{590, 30, 30}));
    // None: every column keeps its fixed width.
    EXPECT_EQ(auto_widths(visible_columns("qnty|mybid"), 700, GRID_SIZES_DEFAULT), (W{30, 85}));
    EXPECT_EQ(auto_widths({}, 700, GRID_SIZES_DEFAULT), W{});
}

TEST(Layout, NarrowGridKeepsAMinimumWidth) {
    const auto visible = visible_columns(DEFAULT_FIELDS);
    // 300 - 270 - 50 leaves -20 to share.
    EXPECT_EQ(auto_widths(visible, 300, GRID_SIZES_DEFAULT, 15), (W{15, 15, 15, 85, 30, 70, 85, 15}));
    EXPECT_EQ(auto_widths(visible, 300, GRID_SIZES_DEFAULT), (W{0, 0, 0, 85, 30, 70, 85, 0}));
}

// Floors of the fixed-shape columns at a desktop font: Cur.Bid and My Bid
// hold an amount, Qnt its title, Time Left its longest countdown.
ColumnFloors fixed_column_floors() {
    ColumnFloors floors{};
    floors[column_index(GridColumn::currentbid)] = 100;
    floors[column_index(GridColumn::qnty)] = 45;
    floors[column_index(GridColumn::timeleft)] = 99;
    floors[column_index(GridColumn::mybid)] = 100;
    return floors;
}

TEST(Layout, FloorsHoldColumnsAndTheProportionalOnesShareWhatIsLeft) {
    const auto visible = visible_columns(DEFAULT_FIELDS);
    struct Case {
        const char* what;
        std::vector<std::pair<GridColumn, int>> more_floors;
        int grid_width;
        W widths;
    };
    const Case cases[] = {
        // 1000 - (100 + 45 + 99 + 100) - 50 = 606 shared 1 : 5 : 2 : 3.
        {"fixed columns at their floors", {}, 1000, {55, 275, 110, 100, 45, 99, 100, 165}},
        // ID keeps 100; Title, Seller and Group share 506 as 5 : 2 : 3.
        {"ID held at its floor", {{GridColumn::ebayid, 100}}, 1000, {100, 253, 101, 100, 45, 99, 100, 151}},
        // Group's share of 606 (165) is above 160, its share of 506 (151) is
        // not: held too, Title and Seller share 346 as 5 : 2.
        {"one held column holds another",
         {{GridColumn::ebayid, 100}, {GridColumn::group, 160}},
         1000,
         {100, 247, 98, 100, 45, 99, 100, 160}},
        // Floors below the shares change nothing.
        {"floors that do not bind", {{GridColumn::ebayid, 50}, {GridColumn::title, 200}}, 1000,
         {55, 275, 110, 100, 45, 99, 100, 165}},
        // Nothing left to share: every column at its floor, the grid scrolls.
        {"too narrow a grid",
         {{GridColumn::ebayid, 100}, {GridColumn::title, 40}, {GridColumn::seller, 50}, {GridColumn::group, 50}},
         300,
         {100, 40, 50, 100, 45, 99, 100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColumnFloors floors = fixed_column_floors();
        for (const auto& [column, floor] : c.more_floors) floors[column_index(column)] = floor;
        EXPECT_EQ(auto_widths(visible, c.grid_width, GRID_SIZES_DEFAULT, 15, floors), c.widths);
    }

    // A stored width above the floor is kept; the floors change no stored width.
    ColumnWidths fixed = GRID_SIZES_DEFAULT;
    fixed[column_index(GridColumn::currentbid)] = 185;
    EXPECT_EQ(auto_widths(visible, 1000, fixed, 0, fixed_column_floors()), (W{47, 236, 94, 185, 45, 99, 100, 142}));
    EXPECT_EQ(fixed[column_index(GridColumn::qnty)], 30);
    // Without floors the widths are the plain shares.
    EXPECT_EQ(auto_widths(visible, 1000, GRID_SIZES_DEFAULT, 0, ColumnFloors{}),
              auto_widths(visible, 1000, GRID_SIZES_DEFAULT));
}

TEST(Layout, HandEditedGridfieldsPairByTableOrder) {
    // A repeated key has one relative width: the third grid column is left alone.
    EXPECT_EQ(auto_widths(visible_columns("title|title|qnty"), 700, GRID_SIZES_DEFAULT), (W{620, 250}));
    // Out of table order, shares follow table order and fixed widths the key shown.
    EXPECT_EQ(auto_widths(visible_columns("qnty|title"), 700, GRID_SIZES_DEFAULT), (W{620, 250}));
}

TEST(Layout, FixedLayoutInTableOrder) {
    EXPECT_EQ(fixed_widths(visible_columns(DEFAULT_FIELDS), GRID_SIZES_DEFAULT),
              (W{87, 250, 120, 85, 30, 70, 85, 90}));
    EXPECT_EQ(fixed_widths(visible_columns("group|ebayid"), GRID_SIZES_DEFAULT), (W{87, 90}));
}

TEST(Layout, FixedLayoutRaisesColumnsToTheirFloors) {
    ColumnFloors floors = fixed_column_floors();
    floors[column_index(GridColumn::ebayid)] = 100;
    EXPECT_EQ(fixed_widths(visible_columns(DEFAULT_FIELDS), GRID_SIZES_DEFAULT, floors),
              (W{100, 250, 120, 100, 45, 99, 100, 90}));
}

TEST(Layout, WidthsTheFloorsGaveAreNotStored) {
    const auto visible = visible_columns("ebayid|title|qnty|group");
    ColumnFloors floors{};
    floors[column_index(GridColumn::ebayid)] = 100;
    floors[column_index(GridColumn::qnty)] = 45;
    ColumnWidths fixed = GRID_SIZES_DEFAULT;
    // ID and Qnt at their floors, as laid out; Title dragged.
    EXPECT_TRUE(take_manual_widths(visible, {100, 260, 45, 90}, fixed, floors));
    ColumnWidths expected = GRID_SIZES_DEFAULT;
    expected[column_index(GridColumn::title)] = 260;
    EXPECT_EQ(fixed, expected);
    // Qnt dragged wider than its floor is the user's.
    EXPECT_TRUE(take_manual_widths(visible, {100, 260, 52, 90}, fixed, floors));
    expected[column_index(GridColumn::qnty)] = 52;
    EXPECT_EQ(fixed, expected);
    // The widths as laid out now change nothing.
    EXPECT_FALSE(take_manual_widths(visible, {100, 260, 52, 90}, fixed, floors));
    EXPECT_EQ(fixed, expected);
}

TEST(Layout, EllipsisCut) {
    // A text of nine characters, 7 pixels each; the ellipsis is 8 wide.
    const std::vector<int> prefix = {7, 14, 21, 28, 35, 42, 49, 56, 63};
    const std::pair<int, std::size_t> cases[] = {
        {70, 9}, {63, 9},  // fits whole, even exactly
        {62, 7},           // 7 characters and the ellipsis take 57
        {57, 7}, {56, 6}, {15, 1}, {14, 0}, {0, 0}, {-5, 0},
    };
    for (const auto& [room, kept] : cases) EXPECT_EQ(ellipsis_cut(prefix, 8, room), kept) << room;
    EXPECT_EQ(ellipsis_cut({}, 8, 10), 0u);
    // Characters of no width (combining marks) stay with the one before.
    EXPECT_EQ(ellipsis_cut({7, 7, 14, 21}, 8, 18), 2u);
}

TEST(Layout, ManualWidthsAboveTenPixelsAreStored) {
    const auto visible = visible_columns("ebayid|title|qnty|group");
    ColumnWidths fixed = GRID_SIZES_DEFAULT;
    EXPECT_TRUE(take_manual_widths(visible, {150, 10, 11, 90}, fixed));
    ColumnWidths expected = GRID_SIZES_DEFAULT;
    expected[0] = 150;  // ebayid
    expected[6] = 11;   // qnty; title's 10 is not stored, group is unchanged
    EXPECT_EQ(fixed, expected);
    EXPECT_EQ(gridsizes_text(fixed), "150|250|120|85|37|85|11|68|70|85|45|52|60|70|90|30");

    EXPECT_FALSE(take_manual_widths(visible, {150, 250, 11, 90}, fixed));
    EXPECT_FALSE(take_manual_widths(visible, {0, -1, 5}, fixed));
    EXPECT_FALSE(take_manual_widths(visible, {}, fixed));
    EXPECT_EQ(fixed, expected);
}

TEST(Layout, ColumnsMenuOutcome) {
    std::array<bool, GRID_COLUMN_COUNT> checked{};
    // Unchecking the last column changes nothing.
    auto outcome = columns_menu_outcome(checked, true, column_menu_id(GridColumn::title));
    EXPECT_EQ(outcome.gridfields, std::nullopt);
    EXPECT_TRUE(outcome.run_layout);
    EXPECT_TRUE(outcome.autoresize);
    EXPECT_FALSE(outcome.size_to_fit);

    checked[column_index(GridColumn::group)] = true;
    checked[column_index(GridColumn::ebayid)] = true;
    outcome = columns_menu_outcome(checked, false, ID_CUST_AUTORESIZE);
    EXPECT_EQ(outcome.gridfields, "ebayid|group");
    EXPECT_FALSE(outcome.run_layout);
    EXPECT_FALSE(outcome.autoresize);

    // "Size to fit" turns auto-resize off even when its entry is checked.
    outcome = columns_menu_outcome(checked, true, ID_CUST_SIZETOFIT);
    EXPECT_EQ(outcome.gridfields, "ebayid|group");
    EXPECT_TRUE(outcome.size_to_fit);
    EXPECT_FALSE(outcome.autoresize);

    EXPECT_EQ(column_menu_id(GridColumn::ebayid), 601);
    EXPECT_EQ(column_menu_id(GridColumn::notes), 616);
    EXPECT_EQ(ID_CUST_AUTORESIZE, 650);
    EXPECT_EQ(ID_CUST_SIZETOFIT, 651);
}

TEST(Layout, GroupsGridLastColumn) {
    EXPECT_EQ(last_column_width(800, {100, 200, 50}), 400);
    EXPECT_EQ(last_column_width(300, {100, 200}, 20), 20);
    EXPECT_EQ(last_column_width(300, {}), 250);
}

}  // namespace
}  // namespace pandrel
