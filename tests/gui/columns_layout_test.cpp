// The column layout of the items grid: auto-resize widths, manual widths in
// fixed mode, "Size to fit" and the Columns menu with its pop-up copy, with
// what reaches the settings file.

#include <pugixml.hpp>

#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "app/tables.h"
#include "items/column_layout.h"
#include "tests/gui/main_window_fixture.h"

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
    // The auto-resize widths of the default columns for the grid's width:
    // ID, Title, Seller and Group share what the four fixed columns (at
    // first 85 + 30 + 70 + 85) and the margin of 50 leave, as 1 : 5 : 2 : 3.
    std::vector<int> default_auto_widths() const {
        const pandrel::ColumnWidths& fixed = window->grid_sizes;
        const int bid = fixed[3], qnty = fixed[6], left = fixed[8], mybid = fixed[9];
        const int space = window->grid_1->GetSize().x - bid - qnty - left - mybid - 50;
        return {space / 11, space * 5 / 11, space * 2 / 11, bid, qnty, left, mybid, space * 3 / 11};
    }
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

TEST_F(ColumnsLayout, DraggedBorderInFixedModeIsStoredAndUsedAtTheNextStart) {
    open_at({{"autoresize", "0"}});
    EXPECT_EQ(widths(), (std::vector<int>{87, 250, 120, 85, 30, 70, 85, 90}));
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
    const std::string expected = std::to_string(fitted[0]) + "|" + std::to_string(fitted[1]) + "|" +
                                 std::to_string(fitted[2]) + "|" + std::to_string(fitted[3]) + "|37|85|" +
                                 std::to_string(fitted[4]) + "|68|" + std::to_string(fitted[5]) + "|" +
                                 std::to_string(fitted[6]) + "|45|52|60|70|" + std::to_string(fitted[7]) + "|30";
    EXPECT_EQ(saved("gridsizes"), expected);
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
