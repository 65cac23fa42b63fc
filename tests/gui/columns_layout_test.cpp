// The column layout of the items grid: auto-resize widths, manual widths in
// fixed mode, "Size to fit" and the Columns menu with its pop-up copy, with
// what reaches the settings file.

#include <numeric>

#include <pugixml.hpp>

#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "app/tables.h"
#include "items/cell_text_fit.h"
#include "items/column_layout.h"
#include "tests/gui/main_window_fixture.h"
#include "tests/support/window_checks.h"

using namespace std::chrono_literals;
using pandrel::GridColumn;
using pandrel::test::MainWindowTest;
using pandrel::test::pump_for;
using pandrel::test::PumpUntil;

namespace {

constexpr std::int64_t NOW = 1'700'000'000;
constexpr int TITLE = 1;  // grid column of Title with the default columns

std::string item(int id, const std::string& title) {
    return "<item id=\"" + std::to_string(id) + "\" ebayid=\"" + std::to_string(110000000000 + id) + "\" title=\"" +
           title + "\" seller=\"bob\" currency=\"US $\" currentbid=\"9.99\" qnty=\"1\" endtime=\"" +
           std::to_string(NOW + 3600 * id) + "\" endtimeleft=\"" + std::to_string(3600 * id) + "\"/>";
}

class ColumnsLayout : public MainWindowTest {
protected:
    void open_at(const std::map<std::string, std::string>& changes) {
        std::map<std::string, std::string> all = {{"windowsize_x", "1000"}, {"windowsize_y", "500"},
                                                  {"viewgroups", "0"}};
        for (const auto& [key, value] : changes) all[key] = value;
        open(all);
        window->now_seconds = [] { return NOW; };
        load_records(item(1, "Brass telescope") + item(2, "Leica lens"));
        window->_updatetime();
        settle();
    }
    // Lets the size and idle events run the layout pass.
    void settle() {
        PumpUntil([&] { return !window->resized; }, 2s);
        pump_for(30ms);
    }
    std::vector<int> widths() const {
        std::vector<int> all;
        for (int col = 0; col < window->grid_1->GetNumberCols(); ++col) all.push_back(window->grid_1->GetColSize(col));
        return all;
    }
    // The columns' floors at the grid's fonts, for the listed texts.
    pandrel::ColumnFloors floors() const {
        return pandrel::measure_column_floors(*window->grid_1, *window->items_table);
    }
    // The auto-resize widths of the default columns for the grid's width and
    // the floors: ID, Title, Seller and Group share what the four fixed
    // columns and the margin of 50 leave, as 1 : 5 : 2 : 3 (the rule's own
    // cases are in the logic tests).
    std::vector<int> default_auto_widths() const {
        return pandrel::auto_widths(pandrel::visible_columns(window->config->get("gridfields")),
                                    window->grid_1->GetSize().x, window->grid_sizes,
                                    window->grid_1->GetColMinimalAcceptableWidth(), floors());
    }
    static int sum(const std::vector<int>& widths) { return std::accumulate(widths.begin(), widths.end(), 0); }
    // A setting as the settings file holds it.
    std::string saved(const char* key) const {
        const auto text = tenvik1::read_settings_text(window->config_path);
        if (!text) return "<no file>";
        pugi::xml_document doc;
        doc.load_string(text->c_str());
        return doc.select_node(("//setting[@name='" + std::string(key) + "']").c_str())
            .node()
            .attribute("value")
            .value();
    }
    // The right border of grid column `col` in the label strip, on the screen.
    wxPoint border(int col) const {
        int right = 0;
        for (int c = 0; c <= col; ++c) right += window->grid_1->GetColSize(c);
        wxWindow* strip = window->grid_1->GetGridColLabelWindow();
        return strip->ClientToScreen(wxPoint(right - 1, window->grid_1->GetColLabelSize() / 2));
    }
    // Drags the right border of grid column `col` by `dx` pixels.
    void drag_border(int col, int dx) {
        wxUIActionSimulator mouse;
        const wxPoint from = border(col);
        mouse.MouseMove(from);
        pump_for(30ms);
        mouse.MouseDown();
        pump_for(30ms);
        for (int step = 1; step <= 4; ++step) {
            mouse.MouseMove(from + wxPoint(dx * step / 4, 0));
            pump_for(20ms);
        }
        mouse.MouseUp();
        pump_for(50ms);
    }
    // A column resize as the grid reports it.
    void report_resize(int col) {
        wxGridSizeEvent event(window->grid_1->GetId(), wxEVT_GRID_COL_SIZE, window->grid_1, col);
        window->grid_1->ProcessWindowEvent(event);
    }
    // Chooses an entry of the Columns menu; a check entry changes its mark
    // first, as the menu does.
    void choose(int id) {
        wxMenu* menu = window->custmenu;
        ASSERT_NE(menu, nullptr);
        const wxMenuItem* entry = menu->FindItem(id);
        ASSERT_NE(entry, nullptr);
        int checked = -1;
        if (entry->IsCheckable()) {
            menu->Check(id, !menu->IsChecked(id));
            checked = menu->IsChecked(id);
        }
        menu->SendEvent(id, checked);
        pump_for(30ms);
    }
    bool auto_resize_checked() const { return window->custmenu->IsChecked(pandrel::ID_CUST_AUTORESIZE); }
};

TEST_F(ColumnsLayout, AutoResizeSharesTheGridWidthAndFollowsTheWindow) {
    open_at({});
    EXPECT_EQ(widths(), default_auto_widths());
    // All of the grid less the margin, short of the fractions dropped.
    EXPECT_LE(sum(widths()), window->grid_1->GetSize().x - 50);
    EXPECT_GE(sum(widths()), window->grid_1->GetSize().x - 50 - 3);
    EXPECT_EQ(window->config->get("windowsize_x"), std::to_string(window->GetSize().x));

    window->SetSize(window->GetSize() + wxSize(200, 40));
    const int wider = window->grid_1->GetSize().x;
    ASSERT_TRUE(PumpUntil([&] { return window->grid_1->GetSize().x > wider && widths() == default_auto_widths(); }))
        << "grid " << window->grid_1->GetSize().x;
    // In the table for the next start, not yet in the file.
    EXPECT_EQ(window->config->get("windowsize_x"), std::to_string(window->GetSize().x));
    EXPECT_EQ(window->config->get("windowsize_y"), std::to_string(window->GetSize().y));
    EXPECT_EQ(window->config->get("maximized"), "0");
    EXPECT_EQ(saved("windowsize_x"), "1000");

    // The groups grid's last column takes what the others and the margin leave.
    wxGrid* groups = window->grid_2;
    const int others = groups->GetColSize(0) + groups->GetColSize(1) + groups->GetColSize(2);
    EXPECT_EQ(groups->GetColSize(3), groups->GetSize().x - others - 50);
}

// Items with the widest texts of each shape: 12-digit numbers, countdowns
// with seconds and with days, four-digit amounts, a long title.
std::string wide_items() {
    const char* const LONG_TITLE = "Brass telescope with tripod, eyepieces and the original wooden case, 1920s";
    auto wide = [&](int id, std::int64_t left, const std::string& title) {
        return "<item id=\"" + std::to_string(id) + "\" ebayid=\"" + std::to_string(110000000100 + id) +
               "\" title=\"" + title + "\" seller=\"attic_treasures41\" sellerfb=\"19175\" currency=\"US $\" "
               "currentbid=\"2820.44\" bids=\"117\" qnty=\"10\" buyitnow=\"4800.00\" ship=\"125.50\" "
               "mycurrency=\"US $\" mybid=\"3888.88\" mytime0=\"" + std::to_string(NOW + left - 600) +
               "\" endtime=\"" + std::to_string(NOW + left) + "\" endtimeleft=\"" + std::to_string(left) +
               "\" groupname=\"Records &amp; Radios\"/>";
    };
    return wide(1, 71943, LONG_TITLE) + wide(2, 5 * 86400 + 3600, "Leica lens") + wide(3, -60, "Canon AE-1") +
           wide(4, 86399, "Nikon F2");
}

TEST_F(ColumnsLayout, FixedShapeTextsShowWholeAndLongTitlesEndInAnEllipsis) {
    struct Case {
        const char* gridfields;
        double font_scale;
    };
    const Case cases[] = {
        {"ebayid|title|seller|currentbid|qnty|timeleft|mybid|group", 1.0},  // the default columns
        {"ebayid|title|currentbid|bids|buyitnow|qnty|ship|timeleft|mybid|mytime", 1.0},
        {"ebayid|title|seller|currentbid|qnty|timeleft|mybid|group", 1.5},  // a user's large font
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gridfields) + " at font x" + std::to_string(c.font_scale));
        std::unique_ptr<pandrel::test::ScopedDesktopFont> font;
        if (c.font_scale != 1.0) {
            font = std::make_unique<pandrel::test::ScopedDesktopFont>(c.font_scale);
            if (!font->active()) continue;
        }
        // The window as a new user has it: 1000 x 550, the groups list shown.
        open({{"gridfields", c.gridfields}});
        window->now_seconds = [] { return NOW; };
        load_records(wide_items());
        window->_updatetime();
        settle();
        ASSERT_EQ(window->GetSize(), wxSize(1000, 550));
        ASSERT_EQ(window->grid_1->GetNumberRows(), 4);

        wxGrid* grid = window->grid_1;
        wxClientDC dc(grid->GetGridWindow());
        dc.SetFont(grid->GetDefaultCellFont());
        const auto& columns = window->items_table->columns();
        for (int col = 0; col < grid->GetNumberCols(); ++col) {
            const GridColumn key = columns[static_cast<std::size_t>(col)];
            for (int row = 0; row < grid->GetNumberRows(); ++row) {
                const wxString text = grid->GetCellValue(row, col);
                const wxString shown = pandrel::shown_cell_text(*grid, *window->items_table, row, col);
                if (pandrel::has_fixed_shape(key)) {
                    EXPECT_EQ(shown, text) << pandrel::grid_field(key) << " row " << row;
                    // Drawn 3 pixels in from the cell's left, clipped 3 before its
                    // grid line.
                    EXPECT_LE(dc.GetTextExtent(text).x + 2 * grid->FromDIP(3) + 1, grid->GetColSize(col))
                        << to_utf8(text);
                } else if (key == GridColumn::title && row == 0) {
                    // Cut at a character, with the ellipsis after it.
                    ASSERT_TRUE(shown.EndsWith(wxString::FromUTF8("…"))) << to_utf8(shown);
                    EXPECT_TRUE(text.StartsWith(shown.Left(shown.length() - 1).Trim()));
                    EXPECT_LT(shown.length(), text.length());
                }
            }
            // The header's title, in bold as when its column is sorted, and
            // the sort marker to its left (3 + 2 + 6 + 3 pixels) with 3 to
            // its right.
            wxClientDC header(grid->GetGridColLabelWindow());
            header.SetFont(grid->GetLabelFont().GetBaseFont().Bold());
            EXPECT_LE(header.GetTextExtent(grid->GetColLabelValue(col)).x + grid->FromDIP(14), grid->GetColSize(col))
                << to_utf8(grid->GetColLabelValue(col));
        }
        pandrel::test::destroy_top_level_windows();
        window = nullptr;
    }
}

TEST_F(ColumnsLayout, DraggedBorderInFixedModeIsStoredAndUsedAtTheNextStart) {
    open_at({{"autoresize", "0"}});
    // The stored widths, or the floors where those are greater.
    const pandrel::ColumnFloors floor = floors();
    std::vector<int> laid_out;
    for (const auto& [key, stored] : std::vector<std::pair<GridColumn, int>>{
             {GridColumn::ebayid, 87}, {GridColumn::title, 250}, {GridColumn::seller, 120},
             {GridColumn::currentbid, 85}, {GridColumn::qnty, 30}, {GridColumn::timeleft, 70},
             {GridColumn::mybid, 85}, {GridColumn::group, 90}})
        laid_out.push_back(std::max(stored, floor[pandrel::column_index(key)]));
    EXPECT_EQ(widths(), laid_out);
    drag_border(TITLE, 60);
    const int dragged = window->grid_1->GetColSize(TITLE);
    ASSERT_GT(dragged, 290) << "the drag did not resize the column";
    EXPECT_EQ(window->grid_sizes[1], dragged);
    EXPECT_EQ(saved("gridsizes"), "87|" + std::to_string(dragged) + "|120|85|37|85|30|68|70|85|45|52|60|70|90|30");
    EXPECT_EQ(saved("autoresize"), "0");
    EXPECT_FALSE(auto_resize_checked());

    // The grid lets no border go below its smallest width; a width of 10
    // pixels or less is never stored and the layout pass puts the stored
    // width back.
    window->grid_1->SetColSize(2, 10);
    report_resize(2);
    EXPECT_EQ(window->grid_sizes[2], 120);
    EXPECT_EQ(window->grid_1->GetColSize(2), 120);

    pandrel::test::destroy_top_level_windows();
    window = pandrel::open_main_window(program_dir);
    ASSERT_TRUE(PumpUntil([&] { return window->IsShownOnScreen(); }));
    settle();
    EXPECT_EQ(window->grid_1->GetColSize(TITLE), dragged);
}

TEST_F(ColumnsLayout, DraggedBorderInAutoModeSpringsBack) {
    open_at({});
    const std::string file_before = saved("gridsizes");
    const int computed = window->grid_1->GetColSize(TITLE);
    drag_border(TITLE, -60);
    ASSERT_LT(window->grid_1->GetColSize(TITLE), computed - 40) << "the drag did not resize the column";
    EXPECT_EQ(window->grid_sizes, pandrel::GRID_SIZES_DEFAULT);
    EXPECT_EQ(saved("gridsizes"), file_before);

    window->SetSize(window->GetSize() + wxSize(10, 0));
    EXPECT_TRUE(PumpUntil([&] { return widths() == default_auto_widths(); }));
}

TEST_F(ColumnsLayout, SizeToFitTurnsAutoResizeOffAndStoresTheFittedWidths) {
    open_at({});
    load_records(item(1, "Brass telescope with tripod, eyepieces and the original wooden case") +
                 item(2, "Leica lens"));
    window->_updatetime();
    ASSERT_TRUE(auto_resize_checked());
    choose(pandrel::ID_CUST_SIZETOFIT);

    EXPECT_EQ(window->config->get("autoresize"), "0");
    EXPECT_EQ(saved("autoresize"), "0");
    EXPECT_FALSE(auto_resize_checked());
    const std::vector<int> fitted = widths();
    const int title_text = window->grid_1->GetTextExtent(window->grid_1->GetCellValue(0, TITLE)).x;
    EXPECT_GE(fitted[TITLE], title_text);
    EXPECT_GT(fitted[TITLE], 250);
    // A fitted width is stored unless it is the column's floor above the
    // stored width, which the floor gives the column anyway.
    const pandrel::ColumnFloors floor = floors();
    const GridColumn keys[] = {GridColumn::ebayid, GridColumn::title,    GridColumn::seller, GridColumn::currentbid,
                               GridColumn::qnty,   GridColumn::timeleft, GridColumn::mybid,  GridColumn::group};
    pandrel::ColumnWidths stored = pandrel::GRID_SIZES_DEFAULT;
    for (std::size_t c = 0; c < std::size(keys); ++c) {
        const std::size_t key = pandrel::column_index(keys[c]);
        if (fitted[c] != std::max(stored[key], floor[key])) stored[key] = fitted[c];
    }
    EXPECT_EQ(saved("gridsizes"), pandrel::gridsizes_text(stored));
    // Qnt fits to its floor, which holds its title: its stored width stays.
    EXPECT_EQ(fitted[4], floor[pandrel::column_index(GridColumn::qnty)]);
    EXPECT_EQ(window->grid_sizes[pandrel::column_index(GridColumn::qnty)], 30);
    // Fixed from now on: a layout pass keeps the fitted widths.
    window->SetSize(window->GetSize() + wxSize(30, 0));
    pump_for(100ms);
    settle();
    EXPECT_EQ(widths(), fitted);

    // Checking "Auto-resize" again shares the width once more, around the
    // fitted widths of the fixed columns.
    choose(pandrel::ID_CUST_AUTORESIZE);
    EXPECT_EQ(saved("autoresize"), "1");
    EXPECT_EQ(widths(), default_auto_widths());
}

TEST_F(ColumnsLayout, ColumnsMenuShowsAndHidesColumnsInTableOrder) {
    open_at({{"gridfields", "title|ebayid"}});
    struct Step {
        GridColumn column;
        const char* gridfields;
        std::vector<std::string> titles;
    };
    const Step steps[] = {
        {GridColumn::notes, "ebayid|title|notes", {"ID", "Title", "Note"}},
        {GridColumn::ebayid, "title|notes", {"Title", "Note"}},
        {GridColumn::notes, "title", {"Title"}},
        // The last column stays, checked.
        {GridColumn::title, "title", {"Title"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.gridfields);
        choose(pandrel::column_menu_id(step.column));
        EXPECT_EQ(window->config->get("gridfields"), step.gridfields);
        EXPECT_EQ(saved("gridfields"), step.gridfields);
        std::vector<std::string> titles;
        for (int col = 0; col < window->grid_1->GetNumberCols(); ++col)
            titles.push_back(to_utf8(window->grid_1->GetColLabelValue(col)));
        EXPECT_EQ(titles, step.titles);
    }
    EXPECT_TRUE(window->custmenu->IsChecked(pandrel::column_menu_id(GridColumn::title)));
    EXPECT_EQ(window->grid_1->GetNumberRows(), 2);
}

TEST_F(ColumnsLayout, ColumnsMenuEntriesAndTheirPopUpOverTheGrid) {
    open_at({{"gridfields", "ebayid|title|timeleft"}, {"autoresize", "0"}});
    wxMenu* menu = window->custmenu;
    ASSERT_NE(menu, nullptr);
    const wxMenuItem* submenu = window->GetMenuBar()->FindItem(pandrel::ID_CUSTBASE);
    ASSERT_NE(submenu, nullptr);
    EXPECT_EQ(submenu->GetSubMenu(), menu) << "the View menu's Columns submenu";

    const wxMenuItemList& entries = menu->GetMenuItems();
    ASSERT_EQ(entries.size(), 19u);
    for (std::size_t i = 0; i < pandrel::GRID_COLUMN_COUNT; ++i) {
        const wxMenuItem* entry = entries[i];
        const auto column = static_cast<GridColumn>(i);
        EXPECT_EQ(entry->GetId(), 601 + static_cast<int>(i));
        EXPECT_EQ(to_utf8(entry->GetItemLabelText()), pandrel::GRID_NAMES()[i].title);
        EXPECT_TRUE(entry->IsCheckable());
        EXPECT_EQ(entry->IsChecked(),
                  column == GridColumn::ebayid || column == GridColumn::title || column == GridColumn::timeleft);
    }
    EXPECT_TRUE(entries[16]->IsSeparator());
    EXPECT_EQ(entries[17]->GetId(), 650);
    EXPECT_EQ(to_utf8(entries[17]->GetItemLabelText()), "Auto-resize");
    EXPECT_TRUE(entries[17]->IsCheckable());
    EXPECT_FALSE(entries[17]->IsChecked());
    EXPECT_EQ(entries[18]->GetId(), 651);
    EXPECT_EQ(to_utf8(entries[18]->GetItemLabelText()), "Size to fit");
    EXPECT_FALSE(entries[18]->IsCheckable());

    // A right click on a column label pops up the same entries; the first,
    // chosen there by keyboard, hides the ID column.
    std::vector<bool> shown_marks;
    window->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        event.Skip();
        if (wxMenu* open = event.GetMenu(); open && open != menu && open->FindItem(601)) {
            for (std::size_t i = 0; i < pandrel::GRID_COLUMN_COUNT; ++i)
                shown_marks.push_back(open->IsChecked(601 + static_cast<int>(i)));
        }
    });
    wxUIActionSimulator input;
    wxTimer keys;
    int tick = 0;
    keys.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (++tick == 5) input.Char(WXK_DOWN);
        if (tick == 7) {
            input.Char(WXK_RETURN);
            keys.Stop();
        }
    });
    const wxRect strip = window->grid_1->GetGridColLabelWindow()->GetScreenRect();
    input.MouseMove(wxPoint(strip.x + 100, strip.y + strip.height / 2));
    pump_for(30ms);
    keys.Start(40);
    input.MouseClick(wxMOUSE_BTN_RIGHT);
    EXPECT_TRUE(PumpUntil([&] { return window->config->get("gridfields") == "title|timeleft"; }, 3s));
    keys.Stop();
    EXPECT_EQ(shown_marks, (std::vector<bool>{true, true, false, false, false, false, false, false, true, false, false,
                                              false, false, false, false, false}));
    EXPECT_FALSE(menu->IsChecked(601)) << "the menu bar's entry follows the pop-up";
    EXPECT_EQ(window->grid_1->GetNumberCols(), 2);
}

}  // namespace
