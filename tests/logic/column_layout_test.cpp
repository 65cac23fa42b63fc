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
