#pragma once
// The main window with three items and three groups handed in as a reply,
// the commands the dispatcher would run recorded instead of run, and the
// context menus popped up and chosen by real clicks.

#include <chrono>
#include <string>
#include <vector>

#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include "app/routing_rules.h"
#include "tests/gui/main_window_fixture.h"
#include "tests/support/menu_clicks.h"
#include "tests/support/widget_clicks.h"

namespace pandrel::test {

// Each entry's label, "-" for a separator.
inline std::vector<std::string> menu_labels(const wxMenu& menu) {
    std::vector<std::string> labels;
    for (const wxMenuItem* item : menu.GetMenuItems())
        labels.push_back(item->IsSeparator() ? "-" : to_utf8(item->GetItemLabelText()));
    return labels;
}

class RoutingTest : public MainWindowTest {
protected:
    void open_with_records(const std::map<std::string, std::string>& changes = {}) {
        open(changes);
        load_records(R"(<item id="1" ebayid="101" title="Camera" endtimeleft="600"/>)"
                     R"(<item id="2" ebayid="102" title="Watch" endtimeleft="700"/>)"
                     R"(<item id="3" ebayid="103" title="Radio" endtimeleft="800"/>)",
                     R"(<group groupid="7" groupname="Cameras" grouptowin="1" groupitems="1" groupnotes=""/>)"
                     R"(<group groupid="8" groupname="Watches" grouptowin="0" groupitems="1" groupnotes=""/>)"
                     R"(<group groupid="9" groupname="Radios" grouptowin="0" groupitems="0" groupnotes=""/>)");
        ASSERT_EQ(window->grid_1->GetNumberRows(), 3);
        ASSERT_EQ(window->grid_2->GetNumberRows(), 3);
        window->intercept_command = [this](const std::string& name) {
            commands.push_back(name);
            return true;
        };
    }

    wxGrid* tab_grid() const { return window->currenttab == ID_TAB_GROUPS ? window->grid_2 : window->grid_1; }
    // Replaces the selection of the current tab's grid and tells the window.
    void select_rows(const std::vector<int>& rows) {
        tab_grid()->ClearSelection();
        for (const int row : rows) tab_grid()->SelectRow(row, true);
        window->click_select();
    }
    std::vector<bool> item_tools() const {
        std::vector<bool> states;
        for (const int id : ITEM_TOOL_IDS) states.push_back(window->frame_1_toolbar->GetToolEnabled(id));
        return states;
    }
    // Pops the context menu up with a real right click on the cell and clicks
    // its entry at `position`; the menu must be `menu`.
    static void choose(wxGrid& grid, int row, int col, const wxMenu& menu, size_t position) {
        PopupMenuClick entry(menu, menu.FindItemByPosition(position)->GetId());
        click_cell(grid, row, col, wxMOUSE_BTN_RIGHT);
        EXPECT_TRUE(entry.chosen()) << "entry " << position << " of the menu popped up";
    }
    // Right-clicks the cell and tells which context menu popped up (closed
    // again at once) and where its first entry showed.
    const wxMenu* popped_up(wxGrid& grid, int row, int col, wxRect* first_entry = nullptr) {
        PopupMenuWatch watch({window->popupmenu1.get(), window->popupmenu1b.get(), window->popupmenu2.get(),
                              window->popupmenu3.get(), window->popupmenu11.get(), window->popupmenu12.get(),
                              window->popupmenu13.get()});
        click_cell(grid, row, col, wxMOUSE_BTN_RIGHT);
        const wxMenu* menu = watch.shown();
        if (first_entry) *first_entry = watch.first_entry();
        return menu;
    }
    // A real click on the tool.
    static void click_tool(wxToolBar& toolbar, int id) {
        const wxRect tool = tool_rect(toolbar, id);
        ASSERT_FALSE(tool.IsEmpty()) << "tool " << id << " is not on screen";
        click_at(tool.GetPosition() + tool.GetSize() / 2);
    }
    // The centre of a cell of a grid on the screen.
    static wxPoint cell_centre(wxGrid& grid, int row, int col) {
        const wxRect cell = grid.CellToRect(row, col);
        const wxPoint scrolled = grid.CalcScrolledPosition(cell.GetPosition());
        return grid.GetGridWindow()->ClientToScreen(scrolled + wxPoint(cell.width / 2, cell.height / 2));
    }
    static void click_cell(wxGrid& grid, int row, int col, int button = wxMOUSE_BTN_LEFT, bool with_ctrl = false) {
        wxUIActionSimulator& mouse = mouse_input();
        mouse.MouseMove(cell_centre(grid, row, col));
        pump_for(std::chrono::milliseconds(20));
        if (with_ctrl) mouse.KeyDown(WXK_CONTROL);
        mouse.MouseClick(button);
        if (with_ctrl) mouse.KeyUp(WXK_CONTROL);
        pump_for(std::chrono::milliseconds(20));
    }

    std::vector<std::string> commands;  // what the dispatcher was about to run
};

}  // namespace pandrel::test
