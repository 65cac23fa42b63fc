// Column table, visible keys, cell texts, colours and stored widths.

#include <gtest/gtest.h>

#include "items/columns.h"
#include "logic_fixture.h"
#include "service/core/settings_table.h"

namespace pandrel {
namespace {

using tenvik1::ItemField;
using test::make_item;
using V = std::vector<GridColumn>;
using G = GridColumn;

TEST(ColumnTable, DefaultsAgreeWithTheSettingsDefaults) {
    EXPECT_EQ(gridfields_text(GRID_DISPLAY), tenvik1::GRIDFIELDS_DEFAULT);
    EXPECT_EQ(gridsizes_text(GRID_SIZES_DEFAULT), tenvik1::GRIDSIZES_DEFAULT);
    for (std::size_t i = 0; i < GRID_COLUMN_COUNT; ++i) {
        EXPECT_EQ(column_from_key(GRID_FIELDS[i]), static_cast<GridColumn>(i)) << GRID_FIELDS[i];
    }
}

TEST(ColumnTable, SortKeysMapBothWays) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"status", "stage"}, {"timeleft", "endtimeleft"}, {"group", "groupname"},
        {"bids", "bids0"},   {"title", "title"},          {"myqnty", "myqnty"},
    };
    for (const auto& [column, field] : cases) {
        EXPECT_EQ(sort_key_for_column(column), field);
        EXPECT_EQ(column_for_sort_key(field), column);
    }
}

TEST(ColumnTable, OnlyMyBidMyQntyAndMyTimeAreEditable) {
    for (std::size_t i = 0; i < GRID_COLUMN_COUNT; ++i) {
        const auto column = static_cast<GridColumn>(i);
        const bool expected = column == G::mybid || column == G::myqnty || column == G::mytime;
        EXPECT_EQ(is_editable(column), expected) << GRID_FIELDS[i];
    }
}

TEST(ColumnTable, WidestUsualTextsOfTheFixedShapeColumns) {
    const std::pair<G, std::vector<std::string>> cases[] = {
        {G::ebayid, {"000000000000"}},
        {G::currentbid, {"US $ 00000.00"}},
        {G::mybid, {"US $ 00000.00"}},
        {G::buyitnow, {"US $ 00000.00"}},
        {G::ship, {"US $ 00000.00"}},
        {G::qnty, {"000"}},
        {G::bids, {"000"}},
        // The countdown shows no seconds once it counts days.
        {G::timeleft, {"99d 23h 59m", "23h 59m 59s", "Ended"}},
        {G::mytime, {"00000"}},
    };
    std::size_t fixed_shape = 0;
    for (const auto& [column, texts] : cases) {
        EXPECT_TRUE(has_fixed_shape(column)) << grid_field(column);
        EXPECT_EQ(usual_widest_texts(column), texts) << grid_field(column);
    }
    for (std::size_t i = 0; i < GRID_COLUMN_COUNT; ++i) {
        const auto column = static_cast<G>(i);
        fixed_shape += has_fixed_shape(column);
        // Free texts have no usual width.
        if (!has_fixed_shape(column)) {
            EXPECT_TRUE(usual_widest_texts(column).empty()) << GRID_FIELDS[i];
        }
    }
    EXPECT_EQ(fixed_shape, std::size(cases));
}

TEST(VisibleColumns, KeepKnownKeysInTheirOrder) {
    const std::pair<std::string_view, V> cases[] = {
        {"ebayid|title|seller|currentbid|qnty|timeleft|mybid|group",
         {G::ebayid, G::title, G::seller, G::currentbid, G::qnty, G::timeleft, G::mybid, G::group}},
        {"notes|bogus|ebayid|Title|stage", {G::notes, G::ebayid}},  // keys are exact, "stage" is no column key
        {"|title||", {G::title}},
        {"bogus|x", {}},
        {"", {}},
    };
    for (const auto& [gridfields, expected] : cases) EXPECT_EQ(visible_columns(gridfields), expected) << gridfields;
}

TEST(VisibleColumns, IndexAmongVisibleKeys) {
    const V visible = visible_columns("ebayid|title|group");
    EXPECT_EQ(visible_index(visible, G::title), 1u);
    EXPECT_EQ(visible_index(visible, G::group), 2u);
    EXPECT_EQ(visible_index(visible, G::notes), std::nullopt);
}

TEST(CellText, TemplatesApplyLiterally) {
    auto item = make_item({
        {ItemField::ebayid, "110012345678"}, {ItemField::title, "Camera & lens 50%"},
        {ItemField::seller, "bob"}, {ItemField::sellerfb, "1234"}, {ItemField::currency, "US $"},
        {ItemField::currentbid, "9.80"}, {ItemField::bids, "3"}, {ItemField::qnty, "1"},
        {ItemField::currencyship, "US $"}, {ItemField::ship1, "4.50"}, {ItemField::timeleft, "5m 07s"},
        {ItemField::mycurrency, "US $"}, {ItemField::mybid, "12.00"}, {ItemField::myqntyX, "x2"},
        {ItemField::myqnty, "2"}, {ItemField::mytimeleft, "8"}, {ItemField::stage, "Buyer"},
        {ItemField::payment, "PayPal"}, {ItemField::groupname, "Cameras"}, {ItemField::notes0, "fragile"},
    });
    const std::pair<GridColumn, std::string_view> cases[] = {
        {G::ebayid, "110012345678"},   {G::title, "Camera & lens 50%"}, {G::seller, "bob (1234)"},
        {G::currentbid, "US $ 9.80"},  {G::bids, "3"},                  {G::buyitnow, " "},
        {G::qnty, "1"},                {G::ship, "US $ 4.50"},          {G::timeleft, "5m 07s"},
        {G::mybid, "US $ 12.00 x2"},   {G::myqnty, "2"},                {G::mytime, "8"},
        {G::status, "Buyer"},          {G::payment, "PayPal"},          {G::group, "Cameras"},
        {G::notes, "fragile"},
    };
    std::string out = "left over from another cell";
    for (const auto& [column, expected] : cases) {
        render_cell(column, *item, out);
        EXPECT_EQ(out, expected) << grid_field(column);
    }
    auto bare = make_item({});
    render_cell(G::mybid, *bare, out);
    EXPECT_EQ(out, "  ");
}

TEST(CellText, PlaceholdersOfNoFieldStayAsWritten) {
    auto item = make_item({{ItemField::title, "T"}});
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"[%(title)s]", "[T]"},
        {"%(nosuch)s|%(title)s", "%(nosuch)s|T"},
        {"%(title", "%(title"},
        {"100% %(title)s%", "100% T%"},
        {"", ""},
    };
    std::string out;
    for (const auto& [text, expected] : cases) {
        CellTemplate::compile(text).render(*item, out);
        EXPECT_EQ(out, expected) << text;
    }
}

TEST(CellColours, RowAndMyBidByState) {
    using C = CellColour;
    struct Case {
        const char* what;
        std::string endtimeleft, won, mybid, currentbid;
        C row, mybid_cell;
    };
    const Case cases[] = {
        {"running, not outbid", "60", "", "10.00", "9.50", C::window_background, C::white},
        {"running, outbid", "60", "", "10.00", "10.50", C::window_background, C::yellow},
        {"equal is not outbid", "60", "", "10.00", "10", C::window_background, C::white},
        {"compared as numbers", "60", "", "9.00", "10.00", C::window_background, C::yellow},
        {"no bid however high", "60", "", "", "999.00", C::window_background, C::white},
        {"bid not a number", "60", "", "abc", "10.00", C::window_background, C::white},
        {"price not a number", "60", "", "5.00", "US $10", C::window_background, C::white},
        {"ended at exactly 0", "0", "", "10.00", "20.00", C::light_blue, C::light_blue},
        {"ended long ago", "-86400", "", "", "", C::light_blue, C::light_blue},
        {"won after the end", "-5", "1", "10.00", "9.00", C::light_blue, C::aquamarine},
        {"won while running", "60", "1", "10.00", "20.00", C::window_background, C::aquamarine},
        {"won is exactly 1", "60", "yes", "10.00", "20.00", C::window_background, C::yellow},
    };
    for (const auto& c : cases) {
        auto item = make_item({{ItemField::endtimeleft, c.endtimeleft}, {ItemField::won, c.won},
                               {ItemField::mybid, c.mybid}, {ItemField::currentbid, c.currentbid}});
        EXPECT_EQ(row_colour(*item), c.row) << c.what;
        EXPECT_EQ(mybid_colour(*item), c.mybid_cell) << c.what;
        EXPECT_EQ(cell_colour(G::mybid, *item), c.mybid_cell) << c.what;
        EXPECT_EQ(cell_colour(G::title, *item), c.row) << c.what;
    }
}

TEST(GridSizes, DigitPiecesReplaceTheirPosition) {
    ColumnWidths first_only = GRID_SIZES_DEFAULT;
    first_only[0] = 100;
    EXPECT_EQ(read_gridsizes("100|x"), first_only);

    ColumnWidths mixed = GRID_SIZES_DEFAULT;
    mixed[2] = 0;
    mixed[3] = 7;
    EXPECT_EQ(read_gridsizes("| 90|0|7|-5|1.5|99999999999"), mixed);

    EXPECT_EQ(read_gridsizes(""), GRID_SIZES_DEFAULT);
    EXPECT_EQ(read_gridsizes("garbage"), GRID_SIZES_DEFAULT);

    // A seventeenth piece has no column.
    const std::string seventeen = "1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17";
    const ColumnWidths counted = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_EQ(read_gridsizes(seventeen), counted);
    EXPECT_EQ(gridsizes_text(counted), seventeen.substr(0, seventeen.rfind('|')));

    // Starting from widths that are not the defaults keeps them.
    EXPECT_EQ(read_gridsizes("x", counted), counted);
}

}  // namespace
}  // namespace pandrel
