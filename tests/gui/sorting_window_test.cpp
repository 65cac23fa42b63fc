// Sorting through the items grid: clicks on the column labels, the direction
// rule, the ending-soonest order, the drag from the row labels and the header
// with its sort marker, as it shows on screen.

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "items/column_layout.h"
#include "tests/gui/main_window_fixture.h"
#include "tests/support/widget_clicks.h"

using namespace std::chrono_literals;
using pandrel::test::MainWindowTest;
using pandrel::test::pump_for;
using pandrel::test::PumpUntil;

namespace {

// What the screen shows of `window`'s client area once it has been drawn.
wxImage shown_image(wxWindow* window) {
    window->Refresh();
    window->Update();
    pump_for(50ms);
    return pandrel::test::screen_image(wxRect(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize()));
}

constexpr std::int64_t NOW = 1'700'000'000;
const char* const ALL_COLUMNS =
    "ebayid|title|seller|currentbid|bids|buyitnow|qnty|ship|timeleft|mybid|myqnty|mytime|status|payment|group|notes";

// An item numbered 100 + id, ending `ends_in` seconds after NOW.
std::string item(int id, std::int64_t ends_in, const std::string& more = {}) {
    return "<item id=\"" + std::to_string(id) + "\" ebayid=\"" + std::to_string(100 + id) + "\" endtime=\"" +
           std::to_string(NOW + ends_in) + "\" endtimeleft=\"" + std::to_string(ends_in) + "\" " + more + "/>";
}

// Records that look like a real list, for the pictures.
std::string picture_items() {
    return item(1, 3 * 86400 + 5400,
                R"(title="Brass telescope with tripod" seller="optics_shop" sellerfb="1523" currency="EUR"
                   currentbid="30.00" bids="4" qnty="1" mycurrency="EUR" mybid="45.00" groupname="Astronomy")") +
           item(2, 1260, R"(title="Leica Summicron 50mm f/2 lens" seller="bob" sellerfb="87" currency="US $"
                   currentbid="420.00" bids="17" qnty="1" mycurrency="US $" mybid="400.00" groupname="Cameras")") +
           item(3, -600, R"(title="Canon AE-1 body, tested" seller="amy_k" sellerfb="312" currency="US $"
                   currentbid="75.50" bids="9" qnty="1" groupname="Cameras")") +
           item(4, 86400 + 300, R"(title="Vintage slide projector" seller="attic" sellerfb="5" currency="GBP"
                   currentbid="12.00" bids="1" qnty="2" groupname="")");
}

class SortingWindow : public MainWindowTest {
protected:
    void open_at(const std::map<std::string, std::string>& changes) {
        open(changes);
        window->now_seconds = [] { return NOW; };
    }
    // The eBay numbers of the rows, top to bottom.
    std::vector<std::string> rows() const {
        std::vector<std::string> numbers;
        for (int row = 0; row < window->grid_1->GetNumberRows(); ++row) numbers.push_back(cell(row, 0));
        return numbers;
    }
    // Grid column `col`'s label on the screen, as scrolled.
    wxRect label_rect(int col) const {
        wxGrid* grid = window->grid_1;
        int left = 0;
        for (int c = 0; c < col; ++c) left += grid->GetColSize(c);
        int x = 0, y = 0;
        grid->CalcScrolledPosition(left, 0, &x, &y);
        return wxRect(grid->GetGridColLabelWindow()->ClientToScreen(wxPoint(x, 0)),
                      wxSize(grid->GetColSize(col), grid->GetColLabelSize()));
    }
    // A real click on a column label; successive clicks land on alternate
    // sides of its middle so that two of them never make a double click.
    void click_label(int col) {
        const wxRect rect = label_rect(col);
        const int side = (clicks_++ % 2 == 0 ? -1 : 1) * std::min(8, rect.width / 4);
        pandrel::test::click_at(wxPoint(rect.x + rect.width / 2 + side, rect.y + rect.height / 2));
    }
    // The label strip as it shows on the screen.
    wxImage strip_image() const { return shown_image(window->grid_1->GetGridColLabelWindow()); }
    // Grid columns whose label holds marker-coloured pixels.
    std::vector<int> marked_columns() const {
        const wxImage image = strip_image();
        const wxColour wheat = wxTheColourDatabase->Find("WHEAT");
        const wxPoint origin = window->grid_1->GetGridColLabelWindow()->GetScreenPosition();
        std::vector<int> marked;
        for (int col = 0; col < window->grid_1->GetNumberCols(); ++col) {
            const wxRect rect = label_rect(col).Intersect(wxRect(origin, image.GetSize()));
            int found = 0;
            for (int y = rect.y; y < rect.GetBottom(); ++y)
                for (int x = rect.x; x < rect.GetRight(); ++x) {
                    const int ix = x - origin.x, iy = y - origin.y;
                    found += image.GetRed(ix, iy) == wheat.Red() && image.GetGreen(ix, iy) == wheat.Green() &&
                             image.GetBlue(ix, iy) == wheat.Blue();
                }
            if (found > 0) marked.push_back(col);
        }
        return marked;
    }
    void set_column_shown(pandrel::GridColumn column, bool shown) {
        ASSERT_NE(window->custmenu, nullptr);
        const int id = pandrel::column_menu_id(column);
        window->custmenu->Check(id, shown);
        window->custmenu->SendEvent(id, shown);
        pump_for(30ms);
    }

    int clicks_ = 0;
};

TEST_F(SortingWindow, ColumnClicksSortAndToggle) {
    open_at({{"gridfields", "ebayid|title|bids|timeleft|myqnty"}});
    // In reply order 103, 102, 101.
    load_records(item(3, -20, R"(title="cello" bids="0" myqnty="1")") +
                 item(2, 120, R"(title="accordion" bids="2" myqnty="9")") +
                 item(1, 3600, R"(title="Banjo" bids="11" myqnty="10")"));
    struct Click {
        int col;
        const char* key;
        bool ascending;
        std::vector<std::string> rows;
    };
    const Click clicks[] = {
        {3, "endtimeleft", false, {"101", "102", "103"}},  // the first click on Time Left after start
        {3, "endtimeleft", true, {"103", "102", "101"}},
        {1, "title", true, {"102", "101", "103"}},  // case does not count
        {1, "title", false, {"103", "101", "102"}},
        {2, "bids0", true, {"103", "102", "101"}},  // by the number of bids, not the text
        {4, "myqnty", true, {"103", "101", "102"}},  // as text: "10" before "9"
        {4, "myqnty", false, {"102", "101", "103"}},
    };
    for (const Click& click : clicks) {
        SCOPED_TRACE(std::string(click.key) + (click.ascending ? " ascending" : " descending"));
        click_label(click.col);
        EXPECT_EQ(pandrel::process().sort.key, click.key);
        EXPECT_EQ(pandrel::process().sort.ascending, click.ascending);
        EXPECT_EQ(rows(), click.rows);
    }
    EXPECT_EQ(marked_columns(), std::vector<int>{4});
}

// The rows get other items: an edit open at the click is finished first, for
// the item it was opened on.
TEST_F(SortingWindow, ColumnClickFinishesAnOpenEdit) {
    open_at({{"gridfields", "ebayid|title|mybid"}});
    load_records(item(1, 60, R"(title="b")") + item(2, 70, R"(title="a")"));
    wxGrid* grid = window->grid_1;
    grid->SetFocus();
    grid->SetGridCursor(0, 2);
    grid->EnableCellEditControl();
    ASSERT_TRUE(PumpUntil([&] { return grid->IsCellEditControlShown(); }));
    wxUIActionSimulator keys;
    keys.Text("7");
    pump_for(30ms);

    click_label(1);
    EXPECT_FALSE(grid->IsCellEditControlEnabled());
    EXPECT_EQ(rows(), (std::vector<std::string>{"102", "101"}));
    const auto& requests = service->requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().value("id"), "1");
    EXPECT_EQ(requests.back().value("mybid"), "7");
}

TEST_F(SortingWindow, EndingSoonestKeepsAnItemAtZeroAmongTheEnded) {
    open_at({{"gridfields", "ebayid|timeleft"}, {"sortendingsoonest", "1"}});
    load_records(item(1, 0) + item(2, 50) + item(3, -10) + item(4, 300) + item(5, 1));
    click_label(1);
    EXPECT_EQ(rows(), (std::vector<std::string>{"101", "103", "105", "102", "104"}));
    click_label(1);
    EXPECT_EQ(rows(), (std::vector<std::string>{"104", "102", "105", "103", "101"}));
}

TEST_F(SortingWindow, MarkerFollowsAHiddenAndReshownSortedColumn) {
    open_at({{"gridfields", "ebayid|title|timeleft|group"}});
    load_records(item(1, 60, R"(title="b")") + item(2, 70, R"(title="c")") + item(3, 80, R"(title="a")"));
    EXPECT_EQ(marked_columns(), std::vector<int>{2}) << "Time Left ascending from the start";
    click_label(1);
    ASSERT_EQ(rows(), (std::vector<std::string>{"103", "101", "102"}));
    EXPECT_EQ(marked_columns(), std::vector<int>{1});

    set_column_shown(pandrel::GridColumn::title, false);
    ASSERT_EQ(window->config->get("gridfields"), "ebayid|timeleft|group");
    EXPECT_EQ(marked_columns(), std::vector<int>{});
    EXPECT_EQ(rows(), (std::vector<std::string>{"103", "101", "102"})) << "the order holds";

    set_column_shown(pandrel::GridColumn::notes, true);
    set_column_shown(pandrel::GridColumn::title, true);
    ASSERT_EQ(window->config->get("gridfields"), "ebayid|title|timeleft|group|notes");
    EXPECT_EQ(marked_columns(), std::vector<int>{1});
}

TEST_F(SortingWindow, RowLabelsOfferTheSelectedNumbersToADrop) {
    open_at({{"gridfields", "ebayid|title"}, {"viewgroups", "0"}});
    load_records(item(1, 60) + item(2, 70) + item(3, 80));
    wxGrid* grid = window->grid_1;
    grid->SelectRow(2);
    grid->SelectRow(0, true);

    // A plain text box in a window of its own, beside the main window.
    auto* other = new wxFrame(nullptr, wxID_ANY, "drop", window->GetScreenRect().GetTopRight() + wxPoint(20, 0),
                              wxSize(300, 200));
    auto* box = new wxTextCtrl(other, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    other->Show();
    ASSERT_TRUE(PumpUntil([&] { return box->IsShownOnScreen(); }));
    pump_for(100ms);

    wxWindow* labels = grid->GetGridRowLabelWindow();
    const wxRect first = grid->CellToRect(0, 0);
    int x = 0, y = 0;
    grid->CalcScrolledPosition(0, first.y, &x, &y);
    const wxPoint from = labels->ClientToScreen(wxPoint(labels->GetClientSize().x / 2, y + first.height / 2));
    const wxRect target = box->GetScreenRect();
    const wxPoint to(target.x + target.width / 2, target.y + target.height / 2);

    // The press is held, and then the drag runs, inside the press's handler.
    ASSERT_TRUE(pandrel::test::press_and_drag(from, to));
    EXPECT_TRUE(PumpUntil([&] { return !box->GetValue().empty(); }, 3s));
    // In the order of the selected rows.
    EXPECT_EQ(to_utf8(box->GetValue()), "101\n103");
    // The grid keeps the selection that was dragged and lets the mouse go.
    pump_for(50ms);
    EXPECT_EQ(grid->GetSelectedRows().size(), 2u);
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);

    // A plain click on a row label still selects that row.
    pandrel::test::click_at(from + wxPoint(0, first.height));
    EXPECT_TRUE(PumpUntil([&] { return grid->GetSelectedRows().size() == 1 && grid->IsInSelection(1, 0); }));
    pump_for(50ms);
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
    EXPECT_EQ(to_utf8(box->GetValue()), "101\n103");
}

TEST_F(SortingWindow, PictureOfTheSortedHeader) {
    open_at({{"windowsize_x", "900"}, {"windowsize_y", "360"}, {"viewgroups", "0"}});
    load_records(picture_items());
    window->_updatetime();
    click_label(3);
    click_label(3);  // Cur.Bid, descending
    ASSERT_EQ(marked_columns(), std::vector<int>{3});
    EXPECT_TRUE(shown_image(window->grid_1).SaveFile(
        wxString::FromUTF8(pandrel::test::docs_picture_path("header-sorted.png").string()), wxBITMAP_TYPE_PNG));
}

// All sixteen columns at their fixed widths are wider than the grid: the
// strip follows the horizontal scroll.
TEST_F(SortingWindow, HeaderFollowsTheHorizontalScroll) {
    open_at({{"windowsize_x", "900"}, {"windowsize_y", "360"}, {"viewgroups", "0"}, {"autoresize", "0"},
             {"gridfields", ALL_COLUMNS}});
    load_records(picture_items());
    window->_updatetime();
    wxGrid* grid = window->grid_1;
    const int stage = 12;
    int unit_x = 0, unit_y = 0;
    grid->GetScrollPixelsPerUnit(&unit_x, &unit_y);
    ASSERT_GT(unit_x, 0);
    int stage_left = 0;
    for (int c = 0; c < stage; ++c) stage_left += grid->GetColSize(c);
    ASSERT_GT(stage_left + grid->GetColSize(stage), grid->GetGridWindow()->GetClientSize().x) << "no scrolling needed";

    grid->Scroll(stage_left / unit_x - 20, -1);
    pump_for(50ms);
    click_label(stage);
    ASSERT_EQ(pandrel::process().sort.key, "stage");
    EXPECT_EQ(marked_columns(), std::vector<int>{stage});
    // A scroll moves the marker with its column.
    grid->Scroll(stage_left / unit_x - 10, -1);
    pump_for(50ms);
    EXPECT_EQ(marked_columns(), std::vector<int>{stage});
    EXPECT_TRUE(shown_image(grid).SaveFile(
        wxString::FromUTF8(pandrel::test::docs_picture_path("header-many-columns.png").string()), wxBITMAP_TYPE_PNG));
}

}  // namespace
