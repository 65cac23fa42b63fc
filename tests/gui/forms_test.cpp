// The window forms under a real display: every named widget, every event
// route, and the layout at the sizes and fonts users run them with.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/dcmemory.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "service/forms/details_form.h"
#include "service/forms/dialog_layout.h"
#include "service/forms/fitting_widgets.h"
#include "service/forms/main_frame.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/window_checks.h"

namespace {

using namespace std::chrono_literals;

using pandrel::test::pump_for;

// Gives the shared helper a default limit of two seconds. The result tells whether the condition
// came true in time, so callers wrap it in ASSERT or EXPECT where the rest depends on it.
bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = 2000ms) {
    return pandrel::test::PumpUntil(done, timeout);
}

std::filesystem::path picture_path(const std::string& name) { return pandrel::test::docs_picture_path(name); }

// Saves under the documentation's picture path, so a run of these tests also renews the pictures
// there.
bool save_picture(wxTopLevelWindow* window, const std::string& name) {
    return pandrel::test::save_window_picture(window, picture_path(name));
}

using pandrel::test::describe;
using pandrel::test::expect_nothing_clipped;
using pandrel::test::ScopedDesktopFont;

// ------------------------------------------------------------- dialog layout

// A dialog as the settings and group editor dialogs will be built: captions
// and entries, a check box and the full button row.
std::unique_ptr<wxDialog> laid_out_dialog() {
    // Owned by a unique_ptr and so deleted directly, without the event loop that Destroy() would
    // need. The controls are children of the dialog and go with it.
    auto dialog = std::make_unique<wxDialog>(nullptr, wxID_ANY, "Layout");
    // A local helper: it is gone when the function returns, while the dialog it arranged lives on.
    const tenvik2::DialogLayout layout(dialog.get());
    auto* fields = layout.fields();
    for (const char* caption : {"Benutzername:", "Kennwort:"}) {
        // The 120 are dialog units, not pixels. The test below turns them into 30 average letters
        // and checks the width at both font sizes.
        layout.add_row(fields, caption, new wxTextCtrl(dialog.get(), wxID_ANY, "", wxDefaultPosition,
                                                        layout.entry_size(120)));
    }
    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(fields, wxSizerFlags().Expand());
    content->Add(new wxCheckBox(dialog.get(), wxID_ANY, "Kennwort speichern"),
                 wxSizerFlags().Border(wxTOP, layout.section_gap()));
    // Comes last because it takes the finished content together with the button row; the test then
    // expects the dialog to be fitted to both.
    layout.finish(content, layout.buttons(wxOK | wxAPPLY | wxCANCEL));
    return dialog;
}

TEST(FormsDialogLayout, ButtonRowInThePlatformsOrderAndSizesThatFollowTheFont) {
    // Filled in the round at scale 1.0 and read in the one at 1.6, so the default size has to stay
    // first in the list.
    int width_at_default = 0;
    for (double scale : {1.0, 1.6}) {
        SCOPED_TRACE(testing::Message() << "font x" << scale);
        // Declared before the dialog, so it is destroyed after it: the changed font stays in force
        // for as long as the dialog exists.
        std::unique_ptr<ScopedDesktopFont> font;
        if (scale != 1.0) {
            font = std::make_unique<ScopedDesktopFont>(scale);
            ASSERT_TRUE(font->active()) << "cannot change the desktop font";
        }
        const auto dialog = laid_out_dialog();
        dialog->Show();
        ASSERT_TRUE(pump_until([&] { return dialog->IsShownOnScreen(); }));
        pump_for(30ms);

        // Looked up by stock id, since the buttons were asked for by the flags wxOK, wxAPPLY and
        // wxCANCEL and no pointers to them were kept.
        auto* ok = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_OK));
        auto* apply = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_APPLY));
        auto* cancel = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_CANCEL));
        // Stops here when a button is missing, because the position checks below dereference the
        // three pointers.
        ASSERT_TRUE(ok && apply && cancel);
        EXPECT_EQ(dialog->GetDefaultItem(), ok);
        // GNOME's order: the affirmative button last, at the right.
        EXPECT_LT(apply->GetPosition().x, cancel->GetPosition().x);
        EXPECT_LT(cancel->GetPosition().x, ok->GetPosition().x);

        expect_nothing_clipped(dialog.get());
        // Fitted: no room to spare, and no smaller than its content.
        EXPECT_EQ(dialog->GetClientSize(), dialog->GetSizer()->ComputeFittingClientSize(dialog.get()));
        // The fitted size is also the minimum, so the user cannot shrink the dialog until its
        // controls are clipped.
        EXPECT_EQ(dialog->GetMinSize(), dialog->GetSize());

        // 120 dialog units are 30 average letters of the font in use, also
        // after the desktop's font changed during the run.
        const wxWindowList& children = dialog->GetChildren();
        const auto entry = std::find_if(children.begin(), children.end(),
                                        [](wxWindow* w) { return dynamic_cast<wxTextCtrl*>(w) != nullptr; });
        ASSERT_NE(entry, children.end());
        // Average width over the 52 letters of both cases. If they measure 416 pixels, a letter is
        // 8 and the entry should be about 240 wide, give or take 16. A horizontal dialog unit is a
        // quarter of such a letter, hence 120 units for 30 letters.
        const double letter = dialog->GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz").x / 52.0;
        EXPECT_NEAR((*entry)->GetSize().x, 30 * letter, 16) << "letter width " << letter;
        // The margin around the content: the leftmost control stands 12 DIP in.
        int left = dialog->GetClientSize().x;
        // Starts at the full client width, so whichever child lies furthest left brings it down to
        // its own position. GetChildren() lists direct children, which is enough as the controls
        // here are created on the dialog itself.
        for (wxWindow* child : children) left = std::min(left, child->GetPosition().x);
        EXPECT_EQ(left, dialog->FromDIP(12));

        if (scale == 1.0) {
            width_at_default = dialog->GetSize().x;
        } else {
            // Asks for 1.3 and not 1.6 because part of the width does not grow with the font: the
            // margin checked above is 12 DIP at both sizes. A dialog 300 pixels wide by default
            // must come out wider than 390.
            EXPECT_GT(dialog->GetSize().x, width_at_default * 1.3);
        }
    }
}

// ---------------------------------------------------------------- main frame

class RecordingMainFrame : public tenvik2::MyMainFrame {
public:
    // The names of the routes reached, in order and with repeats. Tests clear it just before the
    // action they look at and then compare the whole list, so an unexpected or doubled call fails
    // too.
    std::vector<std::string> calls;

    // The overrides note their name and do nothing more: they neither call the base class nor
    // Skip() the event. Right clicks in the cells of both grids end up here.
    void showpopup(wxGridEvent&) override { calls.push_back("showpopup"); }
    void click_select2(wxGridEvent&) override { calls.push_back("click_select2"); }
    void click_label(wxGridEvent&) override { calls.push_back("click_label"); }
    void selectRow(wxGridEvent&) override { calls.push_back("selectRow"); }
    void click_main_change(wxGridEvent&) override { calls.push_back("click_main_change"); }
    void click_main_editor(wxGridEvent&) override { calls.push_back("click_main_editor"); }
    void click_colsize(wxGridSizeEvent&) override { calls.push_back("click_colsize"); }
    void click_group_change(wxGridEvent&) override { calls.push_back("click_group_change"); }
    void click_group_edit(wxGridEvent&) override { calls.push_back("click_group_edit"); }
    // Takes the general wxEvent because two event types lead here: a selected cell sends a
    // wxGridEvent, a selected range a wxGridRangeSelectEvent.
    void click_select(wxEvent&) override { calls.push_back("click_select"); }
    void group_click(wxCommandEvent&) override { calls.push_back("group_click"); }
    // Called while the page is changing, before click_tab_switched reports the change as done;
    // ToolkitActionsReachTheirRoutes checks that order.
    void click_tab_switch(wxBookCtrlEvent&) override { calls.push_back("click_tab_switch"); }
    void click_tab_switched(wxBookCtrlEvent&) override { calls.push_back("click_tab_switched"); }
    void click_addnew(wxCommandEvent&) override { calls.push_back("click_addnew"); }
    void click_import(wxCommandEvent&) override { calls.push_back("click_import"); }
    void click_addgroup(wxCommandEvent&) override { calls.push_back("click_addgroup"); }
    void click_group_save(wxCommandEvent&) override { calls.push_back("click_group_save"); }
    void click_group_cancel(wxCommandEvent&) override { calls.push_back("click_group_cancel"); }
};

// Both the minimum and the starting size of the frame in these tests, and the smaller of the two
// sizes at which the layout is checked.
const wxSize MINIMUM_SIZE(795, 400);

class FormsMainFrame : public testing::Test {
protected:
    void SetUp() override {
        // Created first, so TearDown has a frame to delete even when the wait below fails and ends
        // SetUp early.
        frame = new RecordingMainFrame();
        frame->SetMinSize(MINIMUM_SIZE);
        frame->SetSize(wxRect(wxPoint(0, 0), MINIMUM_SIZE));
        frame->Show();
        // Disables the Save and Cancel buttons of the groups tab, which
        // FixesDisableOnlyTheGroupEditButtons checks afterwards.
        frame->_wxfixes();
        ASSERT_TRUE(pump_until([this] { return frame->IsShownOnScreen(); }));
        pump_for(50ms);
        // Showing the frame and settling its layout may already have reached some routes; the
        // tests start with an empty list.
        frame->calls.clear();
    }
    void TearDown() override {
        // Deleted directly, since Destroy() would leave the frame for the event loop to remove and
        // it could outlast the test.
        delete frame;
    }

    // Fills the grids the way the client does, so the layout is judged with
    // real content.
    void fill_sample_rows() {
        wxGrid* items = frame->grid_1;
        const char* titles[] = {"ID", "Title", "Seller", "Cur.Bid", "Qnt", "Time Left", "My Bid", "Group"};
        // The items grid starts without columns, so they are added before labels and rows; the
        // groups grid below already has its four.
        items->AppendCols(8);
        for (int col = 0; col < 8; ++col) items->SetColLabelValue(col, titles[col]);
        const char* rows[][8] = {
            {"285634129001", "Vintage film camera, boxed & complete with manual", "lenshunter (412)", "USD 48.00", "1",
             "2d 04:11:09", "USD 61.00", "Cameras"},
            {"285634129002", "Mechanical keyboard, brown switches", "clickclack (87)", "EUR 35.50", "1", "05:42:17",
             "EUR 30.00", "Desk"},
            {"285634129003", "Set of 6 enamel mugs", "kitchenstore (10233)", "GBP 12.99", "3", "Ended", "GBP 15.00",
             ""},
        };
        items->AppendRows(3);
        for (int row = 0; row < 3; ++row) {
            // An empty label in place of the row number, as the label column is just a narrow
            // handle of at most 24 DIP.
            items->SetRowLabelValue(row, wxString());
            for (int col = 0; col < 8; ++col) items->SetCellValue(row, col, wxString::FromUTF8(rows[row][col]));
        }
        fit_sample_columns();
        // Colours the whole row of the ended item, so that the picture shows a highlighted row as
        // well.
        for (int col = 0; col < 8; ++col) items->SetCellBackgroundColour(2, col, wxColour(173, 216, 230));

        for (const char* name : {" All groups ", "Cameras", "Desk"}) frame->list_box_1->Append(name);
        frame->list_box_1->SetSelection(0);

        wxGrid* groups = frame->grid_2;
        groups->AppendRows(2);
        const char* group_rows[][4] = {{"Cameras", "1", "4", "Only one body"}, {"Desk", "0", "2", ""}};
        for (int row = 0; row < 2; ++row) {
            groups->SetRowLabelValue(row, wxString());
            for (int col = 0; col < 4; ++col) groups->SetCellValue(row, col, group_rows[row][col]);
        }
    }

    // Shares the items grid's width out by weight, as the client's layout
    // pass does.
    void fit_sample_columns() {
        wxGrid* items = frame->grid_1;
        // The weights below are for eight columns. With another number, as before
        // fill_sample_rows(), the widths are left alone.
        if (items->GetNumberCols() != 8) return;
        const int weights[] = {14, 28, 15, 10, 5, 11, 10, 11};
        // The width of the cell area by itself, without the row labels or a vertical scroll bar,
        // so the columns fill it exactly.
        const int room = items->GetGridWindow()->GetClientSize().x;
        int used = 0;
        for (int col = 0; col < 8; ++col) {
            // The weights add up to 104 and integer division rounds down, so the last column takes
            // whatever is left. With 780 pixels the first seven get 105, 210, 112, 75, 37, 82 and
            // 75, together 696, and the last gets 84 where its weight alone would give 82.
            const int width = col < 7 ? room * weights[col] / 104 : room - used;
            items->SetColSize(col, width);
            used += width;
        }
    }

    RecordingMainFrame* frame = nullptr;
};

TEST_F(FormsMainFrame, NamedWidgetsSitWhereTheClientExpectsThem) {
    EXPECT_EQ(frame->GetTitle(), "Pandrel");
    ASSERT_NE(frame->main_tabs, nullptr);
    ASSERT_EQ(frame->main_tabs->GetPageCount(), 2u);
    EXPECT_EQ(frame->main_tabs->GetPage(0), frame->main_tabs_pane_1);
    EXPECT_EQ(frame->main_tabs->GetPage(1), frame->main_tabs_pane_2);

    // Walks up the parents until it meets the page, so a widget also counts when it sits inside a
    // splitter or panel on that page.
    auto on_page = [](wxWindow* widget, wxWindow* page) {
        for (wxWindow* w = widget; w != nullptr; w = w->GetParent())
            if (w == page) return true;
        return false;
    };
    // The element type is spelled out because the widgets have different classes and the compiler
    // could not deduce a common one. The null test stands first so that a missing widget fails the
    // check instead of being walked.
    for (wxWindow* widget : std::initializer_list<wxWindow*>{frame->grid_1, frame->list_box_1, frame->text_addnew,
                                                              frame->button_addnew, frame->button_import})
        EXPECT_TRUE(widget != nullptr && on_page(widget, frame->main_tabs_pane_1));
    for (wxWindow* widget : std::initializer_list<wxWindow*>{frame->grid_2, frame->button_addgrp,
                                                              frame->button_savegrp, frame->button_cancelgrp})
        EXPECT_TRUE(widget != nullptr && on_page(widget, frame->main_tabs_pane_2));

    // Without this style wxWidgets does not send wxEVT_TEXT_ENTER for the box, and Enter would not
    // reach click_addnew.
    EXPECT_TRUE(frame->text_addnew->HasFlag(wxTE_PROCESS_ENTER));
    EXPECT_FALSE(frame->text_addnew->IsMultiLine());
    EXPECT_NE(frame->GetStatusBar(), nullptr);

    // The items grid is expected empty, as its columns are added from outside the form; the groups
    // grid brings its four columns but no rows.
    EXPECT_EQ(frame->grid_1->GetNumberRows(), 0);
    EXPECT_EQ(frame->grid_1->GetNumberCols(), 0);
    EXPECT_EQ(frame->grid_2->GetNumberRows(), 0);
    ASSERT_EQ(frame->grid_2->GetNumberCols(), 4);
    const char* titles[] = {"Group name", "To win", "Total items", "Notes"};
    for (int col = 0; col < 4; ++col) EXPECT_EQ(frame->grid_2->GetColLabelValue(col), titles[col]);
    for (wxGrid* grid : {frame->grid_1, frame->grid_2}) {
        EXPECT_EQ(grid->GetSelectionMode(), wxGrid::wxGridSelectRows);
        EXPECT_FALSE(grid->GetDefaultCellOverflow());
        EXPECT_FALSE(grid->CanDragRowSize(0));
        EXPECT_LE(grid->GetRowLabelSize(), frame->FromDIP(24));  // a handle, not a number column
        EXPECT_GT(grid->GetRowLabelSize(), 0);
    }

    EXPECT_EQ(frame->button_addnew->GetLabel(), "Add");
    EXPECT_EQ(frame->button_import->GetLabel(), "Import Watch List");
    EXPECT_EQ(frame->button_addgrp->GetLabel(), "Add new Group");
    EXPECT_EQ(frame->button_savegrp->GetLabel(), "Save");
    EXPECT_EQ(frame->button_cancelgrp->GetLabel(), "Cancel");
}

TEST_F(FormsMainFrame, AGivenTitleReplacesTheBaseTitle) {
    // The title is the third argument. Left out, as in the fixture's frame, the title is
    // "Pandrel".
    std::unique_ptr<tenvik2::MyMainFrame> titled(new tenvik2::MyMainFrame(nullptr, wxID_ANY, "Other"));
    EXPECT_EQ(titled->GetTitle(), "Other");
}

TEST_F(FormsMainFrame, FixesDisableOnlyTheGroupEditButtons) {
    EXPECT_FALSE(frame->button_savegrp->IsEnabled());
    EXPECT_FALSE(frame->button_cancelgrp->IsEnabled());
    for (wxWindow* widget : std::initializer_list<wxWindow*>{frame->text_addnew, frame->button_addnew,
                                                              frame->button_import, frame->button_addgrp})
        EXPECT_TRUE(widget->IsEnabled()) << describe(widget);
    EXPECT_EQ(frame->main_tabs->GetSelection(), 0);
    EXPECT_TRUE(frame->calls.empty());
}

// Packs an event into a function that is run later. The widget is picked from the frame passed in
// at that moment, so a table can be built from these without naming a live widget.
// ProcessWindowEvent() handles the event before it returns, so the recorded calls can be read at
// once, without pumping. Event is named at the call because it cannot be deduced from a lambda.
template <typename Event>
std::function<void(RecordingMainFrame&)> send(std::function<wxWindow*(RecordingMainFrame&)> source,
                                              std::function<Event(wxWindow*)> make) {
    return [source, make](RecordingMainFrame& frame) {
        wxWindow* window = source(frame);
        Event event = make(window);
        event.SetEventObject(window);
        window->ProcessWindowEvent(event);
    };
}

// Row and column follow wxGrid's convention for labels: (-1, 3) is the label of column 3, (1, -1)
// the label of row 1 and (-1, -1) the corner.
std::function<wxGridEvent(wxWindow*)> grid_event(wxEventType type, int row, int col) {
    return [=](wxWindow* window) { return wxGridEvent(window->GetId(), type, window, row, col); };
}

// For widgets other than grids. The event carries the id of the widget it is sent through, which
// matters for routes bound by id.
std::function<wxCommandEvent(wxWindow*)> command_event(wxEventType type) {
    return [=](wxWindow* window) { return wxCommandEvent(type, window->GetId()); };
}

wxWindow* items_grid(RecordingMainFrame& frame) { return frame.grid_1; }
wxWindow* groups_grid(RecordingMainFrame& frame) { return frame.grid_2; }

// Sends the events by hand, so it covers the routing alone; whether the toolkit produces these
// events for real clicks is the matter of the next test.
TEST_F(FormsMainFrame, EachEventReachesItsRouteAndNoOther) {
    struct Case {
        const char* what;
        std::function<void(RecordingMainFrame&)> send;
        std::vector<std::string> expected;
    };
    // An empty list means that the event must reach no route. On the items grid a left click on a
    // row or column label goes to click_select2, while a right click counts on column labels
    // alone: (2, -1) and the corner (-1, -1) lead nowhere. Label clicks on the groups grid are not
    // routed either.
    const std::vector<Case> cases = {
        {"items cell right click", send<wxGridEvent>(items_grid, grid_event(wxEVT_GRID_CELL_RIGHT_CLICK, 1, 2)),
         {"showpopup"}},
        {"row label left click", send<wxGridEvent>(items_grid, grid_event(wxEVT_GRID_LABEL_LEFT_CLICK, 1, -1)),
         {"click_select2"}},
        {"column label left click", send<wxGridEvent>(items_grid, grid_event(wxEVT_GRID_LABEL_LEFT_CLICK, -1, 3)),
         {"click_select2"}},
        {"column label right click", send<wxGridEvent>(items_grid, grid_event(wxEVT_GRID_LABEL_RIGHT_CLICK, -1, 3)),
         {"click_label"}},
        {"row label right click", send<wxGridEvent>(items_grid, grid_event(wxEVT_GRID_LABEL_RIGHT_CLICK, 2, -1)),
         {}},
        {"corner right click", send<wxGridEvent>(items_grid, grid_event(wxEVT_GRID_LABEL_RIGHT_CLICK, -1, -1)), {}},
        {"items cell double click", send<wxGridEvent>(items_grid, grid_event(wxEVT_GRID_CELL_LEFT_DCLICK, 0, 0)),
         {"selectRow"}},
        {"items cell changed", send<wxGridEvent>(items_grid, grid_event(wxEVT_GRID_CELL_CHANGED, 0, 6)),
         {"click_main_change"}},
        {"items editor shown", send<wxGridEvent>(items_grid, grid_event(wxEVT_GRID_EDITOR_SHOWN, 0, 6)),
         {"click_main_editor"}},
        {"items column resized",
         send<wxGridSizeEvent>(items_grid,
                               [](wxWindow* w) { return wxGridSizeEvent(w->GetId(), wxEVT_GRID_COL_SIZE, w, 2); }),
         {"click_colsize"}},
        {"items cell selected", send<wxGridEvent>(items_grid, grid_event(wxEVT_GRID_SELECT_CELL, 1, 0)),
         {"click_select"}},
        {"items range selected",
         send<wxGridRangeSelectEvent>(items_grid,
                                      [](wxWindow* w) {
                                          // A range event has two corners instead of one cell, so
                                          // grid_event() does not fit; this one covers the first
                                          // column of rows 0 and 1.
                                          return wxGridRangeSelectEvent(w->GetId(), wxEVT_GRID_RANGE_SELECTED, w,
                                                                        wxGridCellCoords(0, 0),
                                                                        wxGridCellCoords(1, 0));
                                      }),
         {"click_select"}},
        {"groups cell right click", send<wxGridEvent>(groups_grid, grid_event(wxEVT_GRID_CELL_RIGHT_CLICK, 0, 1)),
         {"showpopup"}},
        {"groups cell changed", send<wxGridEvent>(groups_grid, grid_event(wxEVT_GRID_CELL_CHANGED, 0, 0)),
         {"click_group_change"}},
        {"groups cell double click", send<wxGridEvent>(groups_grid, grid_event(wxEVT_GRID_CELL_LEFT_DCLICK, 0, 0)),
         {"click_group_edit"}},
        {"groups cell selected", send<wxGridEvent>(groups_grid, grid_event(wxEVT_GRID_SELECT_CELL, 1, 0)),
         {"click_select"}},
        {"groups range selected",
         send<wxGridRangeSelectEvent>(groups_grid,
                                      [](wxWindow* w) {
                                          return wxGridRangeSelectEvent(w->GetId(), wxEVT_GRID_RANGE_SELECTED, w,
                                                                        wxGridCellCoords(0, 0),
                                                                        wxGridCellCoords(0, 3));
                                      }),
         {"click_select"}},
        {"groups label click is no sort", send<wxGridEvent>(groups_grid, grid_event(wxEVT_GRID_LABEL_LEFT_CLICK, -1, 0)),
         {}},
        {"groups list selection",
         send<wxCommandEvent>([](RecordingMainFrame& f) -> wxWindow* { return f.list_box_1; },
                              command_event(wxEVT_LISTBOX)),
         {"group_click"}},
        {"Enter in the add box",
         send<wxCommandEvent>([](RecordingMainFrame& f) -> wxWindow* { return f.text_addnew; },
                              command_event(wxEVT_TEXT_ENTER)),
         {"click_addnew"}},
        {"typing in the add box",
         send<wxCommandEvent>([](RecordingMainFrame& f) -> wxWindow* { return f.text_addnew; },
                              command_event(wxEVT_TEXT)),
         {}},
        {"Add", send<wxCommandEvent>([](RecordingMainFrame& f) -> wxWindow* { return f.button_addnew; },
                                     command_event(wxEVT_BUTTON)),
         {"click_addnew"}},
        {"Import Watch List",
         send<wxCommandEvent>([](RecordingMainFrame& f) -> wxWindow* { return f.button_import; },
                              command_event(wxEVT_BUTTON)),
         {"click_import"}},
        {"Add new Group",
         send<wxCommandEvent>([](RecordingMainFrame& f) -> wxWindow* { return f.button_addgrp; },
                              command_event(wxEVT_BUTTON)),
         {"click_addgroup"}},
        {"Save", send<wxCommandEvent>([](RecordingMainFrame& f) -> wxWindow* { return f.button_savegrp; },
                                      command_event(wxEVT_BUTTON)),
         {"click_group_save"}},
        {"Cancel", send<wxCommandEvent>([](RecordingMainFrame& f) -> wxWindow* { return f.button_cancelgrp; },
                                        command_event(wxEVT_BUTTON)),
         {"click_group_cancel"}},
    };
    for (const Case& c : cases) {
        // Cleared per case, so that a call left over from the one before cannot be taken for this
        // one's.
        frame->calls.clear();
        c.send(*frame);
        EXPECT_EQ(frame->calls, c.expected) << c.what;
    }
}

TEST_F(FormsMainFrame, ToolkitActionsReachTheirRoutes) {
    fill_sample_rows();
    // Filling the grids and the list can send events of its own; they are not what is tested here.
    frame->calls.clear();

    frame->main_tabs->SetSelection(1);
    // SetSelection() sends both page events, first "changing" and then "changed".
    // ChangeSelection(), used in the layout test, sends neither.
    EXPECT_EQ(frame->calls, (std::vector<std::string>{"click_tab_switch", "click_tab_switched"}));

    frame->calls.clear();
    frame->main_tabs->SetSelection(0);
    // The switch back to the items tab sends the same two events again, so they are dropped before
    // the row is selected.
    frame->calls.clear();
    frame->grid_1->SelectRow(1);
    // The number of events one SelectRow() causes is left open, but there must be at least one:
    // the loop below would pass on an empty list.
    ASSERT_FALSE(frame->calls.empty());
    for (const std::string& call : frame->calls) EXPECT_EQ(call, "click_select");

    frame->calls.clear();
    frame->grid_1->SetColSize(1, 150);  // programmatic: no user resize
    EXPECT_TRUE(frame->calls.empty());

    // Real clicks and keys through the display server.
    wxUIActionSimulator sim;
    frame->calls.clear();
    // Five pixels in from the corner lies inside the button. The pointer has to be moved first
    // because MouseClick() clicks wherever it stands.
    sim.MouseMove(frame->button_import->GetScreenRect().GetPosition() + wxPoint(5, 5));
    sim.MouseClick();
    EXPECT_TRUE(pump_until([this] { return !frame->calls.empty(); })) << "no click arrived";
    EXPECT_EQ(frame->calls, std::vector<std::string>{"click_import"});

    frame->calls.clear();
    frame->text_addnew->Enable();
    frame->text_addnew->SetFocus();
    sim.MouseMove(frame->text_addnew->GetScreenRect().GetPosition() + wxPoint(5, 5));
    sim.MouseClick();
    // Lets the click be handled and the focus settle; keys sent too early would go to another
    // widget.
    pump_for(50ms);
    sim.Text("123");
    sim.Char(WXK_RETURN);
    EXPECT_TRUE(pump_until([this] { return !frame->calls.empty(); })) << "no Enter arrived";
    // Exactly one call: the three digits typed before Enter must not have reached a route of their
    // own.
    EXPECT_EQ(frame->calls, std::vector<std::string>{"click_addnew"});
    EXPECT_EQ(frame->text_addnew->GetValue(), "123");
}

TEST_F(FormsMainFrame, GroupsListHidesAndComesBackAtItsWidth) {
    ASSERT_TRUE(frame->groups_list_shown());
    frame->Layout();
    // Both widths are taken after Layout(), as they are the exact values the list and the grid
    // have to return to at the end.
    const int list_width = frame->list_box_1->GetSize().x;
    const int grid_width = frame->grid_1->GetSize().x;
    // Makes sure the list has a real width to begin with; at nearly nothing, the comparisons below
    // would prove little.
    EXPECT_GT(list_width, frame->FromDIP(40));

    frame->show_groups_list(false);
    pump_for(20ms);
    EXPECT_FALSE(frame->groups_list_shown());
    EXPECT_FALSE(frame->list_box_1->IsShown());
    // The grid must gain at least half of the list's width. With a list of 150 and a grid of 600
    // pixels it has to become wider than 675.
    EXPECT_GT(frame->grid_1->GetSize().x, grid_width + list_width / 2);

    frame->show_groups_list(false);  // twice changes nothing
    EXPECT_FALSE(frame->list_box_1->IsShown());

    // Follows two calls that hide the list, so the old width must have survived the second one as
    // well: hiding a hidden list must not store a width of nothing.
    frame->show_groups_list(true);
    pump_for(20ms);
    EXPECT_TRUE(frame->list_box_1->IsShown());
    EXPECT_EQ(frame->list_box_1->GetSize().x, list_width);
    EXPECT_EQ(frame->grid_1->GetSize().x, grid_width);
}

TEST_F(FormsMainFrame, LaysOutWithoutClippingAtMinimumAndFullScreenSizes) {
    fill_sample_rows();
    // The part of the screen that panels leave free, so the larger of the two sizes can really be
    // given to a window.
    const wxRect screen = wxDisplay(0u).GetClientArea();
    for (const wxSize size : {MINIMUM_SIZE, screen.GetSize()}) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        frame->SetSize(wxRect(screen.GetPosition(), size));
        // Goes from the groups page to the items page, so the loop ends with the items shown, as
        // the first picture below needs.
        for (int page = 1; page >= 0; --page) {
            frame->main_tabs->ChangeSelection(page);
            // The window manager applies a new size in its own time, so the checks wait until the
            // frame really has it.
            ASSERT_TRUE(pump_until([&] { return frame->GetSize() == size; }));
            pump_for(30ms);
            expect_nothing_clipped(frame);
            wxGrid* grid = page == 0 ? frame->grid_1 : frame->grid_2;
            // The grid takes the room that is left: most of the window.
            EXPECT_GT(grid->GetSize().y, frame->GetClientSize().y / 2);
            // Three fifths and not more because the groups list stands beside the items grid: with
            // a client width of 795 the grid has to be wider than 477.
            EXPECT_GT(grid->GetSize().x, frame->GetClientSize().x * 3 / 5);
        }
    }
    // The pictures at the size a first start opens with.
    const wxSize picture_size = frame->FromDIP(wxSize(960, 600));
    frame->SetSize(wxRect(screen.GetPosition(), picture_size));
    pump_until([&] { return frame->GetSize() == picture_size; });
    pump_for(30ms);
    // The columns still have the widths of an earlier frame size and have to be shared out again
    // before the picture.
    fit_sample_columns();
    frame->grid_1->SelectRow(1);
    frame->SetStatusText("Data refreshed from server");
    EXPECT_TRUE(save_picture(frame, "forms-main.png"));
    frame->main_tabs->SetSelection(1);
    // Gives the notes column what the other three leave of the grid's width, so the picture shows
    // no empty strip at the right.
    frame->grid_2->SetColSize(3, frame->grid_2->GetGridWindow()->GetClientSize().x - frame->grid_2->GetColSize(0) -
                                     frame->grid_2->GetColSize(1) - frame->grid_2->GetColSize(2));
    EXPECT_TRUE(save_picture(frame, "forms-main-groups.png"));
}

// ------------------------------------------------------------ details form

class RecordingDetails : public tenvik2::details {
public:
    using tenvik2::details::details;
    // Used like the list in RecordingMainFrame: the overrides below note their name and do not
    // call the base class.
    std::vector<std::string> calls;

    void details_ok(wxCommandEvent&) override { calls.push_back("details_ok"); }
    void details_apply(wxCommandEvent&) override { calls.push_back("details_apply"); }
    void details_cancel(wxCommandEvent&) override { calls.push_back("details_cancel"); }
    void sched_switch(wxCommandEvent&) override { calls.push_back("sched_switch"); }
};

// Long enough to need more than two lines in the form. The doubled ampersand is how a label writes
// a single one; one alone would mark a keyboard shortcut.
const char* const LONG_TITLE =
    "Vintage 35mm film camera, boxed && complete with manual, two lenses, strap and the original leather case";

// Fills the form as the client's reload does for a typical item.
void fill_sample_item(tenvik2::details& form) {
    // Sets texts of realistic length, since an empty form would hide clipping. The lists start
    // with an empty entry, so selection 1 is the first real one: "Cameras" and "PayPal". The stage
    // list is left without a selection.
    form.label_itemnumber->SetLabel("285634129001");
    form.label_itemtitle->SetLabel(LONG_TITLE);
    form.label_seller->SetLabel("lenshunter (412)");
    form.label_timeleft->SetLabel("2 days 04:11:09");
    form.label_bids->SetLabel("7");
    form.label_currentbid->SetLabel("USD 48.00");
    form.label_buyitnow->SetLabel("USD 120.00");
    form.label_currency->SetLabel("USD");
    form.label_qnty->SetLabel("1");
    form.label_shipping->SetLabel("USD 9.50");
    form.label_minimumbid->SetLabel("49.00");
    form.label_enablesnipe->SetLabel("Your snipe is NOT active");
    form.label_mystatus->SetLabel("Outbid: the current price is above your maximum bid");
    form.text_mybid->SetValue("61.00");
    form.text_myqnty->SetValue("1");
    form.text_myqnty->Disable();
    form.text_myseconds->SetValue("5");
    for (const char* name : {"", "Cameras", "Desk", "Presents for the family"}) form.choice_group->Append(name);
    form.choice_group->SetSelection(1);
    for (const char* name : {"", "PayPal", "C/C", "Money Order", "Check", "Cash", "Escrow"})
        form.choice_payment->Append(name);
    form.choice_payment->SetSelection(1);
    for (const char* name : {"", "Paid", "GotItem", "Feedback"}) form.choice_stage->Append(name);
    form.text_notes->SetValue("Check the shutter speeds before paying.");
}

class FormsDetails : public testing::Test {
protected:
    void SetUp() override {
        owner = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(0, 0), wxSize(400, 300));
        owner->Show();
    }
    void TearDown() override {
        // The form goes before its owner: a window deletes its children, so the other order would
        // delete the form twice. Deleting a null form, in a test that opened none, does nothing.
        delete form;
        delete owner;
    }
    void open() {
        // Overwrites the pointer, so a test that opens a second form must first delete the one it
        // has, as the font test does.
        form = new RecordingDetails(owner);
        fill_sample_item(*form);
        form->Show();
        ASSERT_TRUE(pump_until([this] { return form->IsShownOnScreen(); }));
        pump_for(50ms);
    }

    wxFrame* owner = nullptr;
    RecordingDetails* form = nullptr;
};

TEST_F(FormsDetails, NamedWidgetsExistWithTheirLooks) {
    open();
    for (wxWindow* widget : std::initializer_list<wxWindow*>{
             form->label_itemnumber, form->label_itemtitle, form->label_seller, form->label_timeleft,
             form->label_bids, form->label_currentbid, form->label_buyitnow, form->label_currency, form->label_qnty,
             form->label_shipping, form->label_minimumbid, form->label_minimumbidmsg, form->label_mystatus,
             form->label_mystatuslabel, form->label_enablesnipe, form->text_mybid, form->text_myqnty,
             form->text_myseconds, form->text_notes, form->choice_group, form->choice_stage, form->choice_payment,
             form->checkbox_sched, form->button_ok, form->button_apply, form->button_cancel}) {
        // Stops at a missing widget, because describe() in the next check is given the pointer.
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(wxGetTopLevelParent(widget), form) << describe(widget);
    }
    EXPECT_TRUE(form->text_notes->IsMultiLine());
    for (wxTextCtrl* box : {form->text_mybid, form->text_myqnty, form->text_myseconds})
        EXPECT_TRUE(box->IsSingleLine());

    EXPECT_EQ(form->button_ok->GetLabel(), "OK");
    EXPECT_EQ(form->button_apply->GetLabel(), "Apply");
    EXPECT_EQ(form->button_cancel->GetLabel(), "Cancel");
    EXPECT_EQ(form->GetDefaultItem(), form->button_ok);

    // Above its owner, no task bar entry of its own.
    EXPECT_TRUE(form->HasFlag(wxFRAME_FLOAT_ON_PARENT));
    EXPECT_TRUE(form->HasFlag(wxFRAME_NO_TASKBAR));
    EXPECT_EQ(form->GetParent(), owner);

    // The two labels that act as links have to look like it: underlined and blue.
    for (wxStaticText* link : {form->label_itemnumber, form->label_buyitnow}) {
        EXPECT_TRUE(link->GetFont().GetUnderlined());
        EXPECT_EQ(link->GetForegroundColour(), *wxBLUE);
    }
    for (wxWindow* bold : std::initializer_list<wxWindow*>{form->label_currency, form->label_enablesnipe,
                                                            form->checkbox_sched})
        EXPECT_EQ(bold->GetFont().GetWeight(), wxFONTWEIGHT_BOLD) << describe(bold);
    EXPECT_EQ(form->label_minimumbidmsg->GetLabel(), "Minimum bid:");
    EXPECT_FALSE(form->label_mystatuslabel->GetLabel().empty());
}

TEST_F(FormsDetails, ButtonsAndCheckBoxReachTheirRoutes) {
    open();
    // Pairs a button with the one route it must reach. The event is sent through the button and
    // travels up to the form from there, so a broken connection shows as an empty list.
    const std::vector<std::pair<wxWindow*, std::string>> routes = {
        {form->button_ok, "details_ok"},
        {form->button_apply, "details_apply"},
        {form->button_cancel, "details_cancel"},
    };
    for (const auto& [button, handler] : routes) {
        form->calls.clear();
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
        EXPECT_EQ(form->calls, std::vector<std::string>{handler});
    }

    // A real click on the box ticks it and reaches the route once.
    form->calls.clear();
    wxUIActionSimulator sim;
    // Aims at the middle of the box: its corner on the screen plus half its size.
    sim.MouseMove(form->checkbox_sched->GetScreenRect().GetPosition() + form->checkbox_sched->GetSize() / 2);
    sim.MouseClick();
    EXPECT_TRUE(pump_until([this] { return !form->calls.empty(); })) << "no click arrived";
    EXPECT_EQ(form->calls, std::vector<std::string>{"sched_switch"});
    // The form opens with the box unticked, so a single click must leave it ticked; a click
    // counted twice would have cleared it again.
    EXPECT_TRUE(form->checkbox_sched->GetValue());

    // Enter in a single-line box presses the default button.
    form->calls.clear();
    // Clicking into the box gives it the focus, so that Enter is pressed in a single-line box and
    // not in the notes, where it would start a new line.
    sim.MouseMove(form->text_myseconds->GetScreenRect().GetPosition() + wxPoint(5, 5));
    sim.MouseClick();
    pump_for(30ms);
    sim.Char(WXK_RETURN);
    EXPECT_TRUE(pump_until([this] { return !form->calls.empty(); })) << "no Enter arrived";
    EXPECT_EQ(form->calls, std::vector<std::string>{"details_ok"});

    // Typing in a box or choosing an entry reaches none of them.
    form->calls.clear();
    form->text_mybid->ChangeValue("70");
    // SetValue() sends a text event where ChangeValue() above does not, so this is the call that
    // shows that text events reach none of the routes.
    form->text_mybid->SetValue("71");
    form->choice_stage->SetSelection(2);
    pump_for(20ms);
    EXPECT_TRUE(form->calls.empty());
}

TEST_F(FormsDetails, EverythingFitsAtTheDefaultAndALargeFont) {
    struct Case {
        double scale;
        const char* picture;
    };
    // Read before a larger font is set, as the system's font itself changes during the second
    // round.
    const int default_height = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPixelSize().y;
    for (const Case& c : {Case{1.0, "forms-details.png"}, Case{1.6, "forms-details-large.png"}}) {
        SCOPED_TRACE(testing::Message() << "font x" << c.scale);
        std::unique_ptr<ScopedDesktopFont> font;
        if (c.scale != 1.0) {
            font = std::make_unique<ScopedDesktopFont>(c.scale);
            ASSERT_TRUE(font->active()) << "cannot change the desktop font";
        }
        // Opened after the font has changed, so the form is built and measured with the new one.
        open();
        if (c.scale != 1.0) {
            // Less than the full 1.6, to leave room for rounding to whole pixels: from a height of
            // 15 the label must come to more than 21, where exact scaling gives 24.
            EXPECT_GT(form->label_seller->GetFont().GetPixelSize().y, default_height * 1.4);
        }

        expect_nothing_clipped(form);
        const wxRect screen = wxDisplay(0u).GetClientArea();
        // With the large font too the form must lie wholly on the screen, or its buttons could be
        // out of reach.
        EXPECT_TRUE(screen.Contains(form->GetScreenRect())) << form->GetSize().x << "x" << form->GetSize().y;

        // The long title uses two full lines and says that it goes on.
        auto* title = dynamic_cast<tenvik2::WrappingLabel*>(form->label_itemtitle);
        ASSERT_NE(title, nullptr);
        const wxArrayString lines = title->shown_lines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_TRUE(lines[0].StartsWith("Vintage 35mm film")) << lines[0] << " | " << lines[1];
        EXPECT_TRUE(lines[1].EndsWith(wxString::FromUTF8("\xE2\x80\xA6")));
        for (const wxString& line : lines) EXPECT_LE(title->GetTextExtent(line).x, title->GetClientSize().x);

        EXPECT_TRUE(save_picture(form, c.picture));
        // Deleted while the font of this round is still in force, then set to null so that
        // TearDown does not delete it again if the next open() fails before it sets a new one.
        delete form;
        form = nullptr;
    }
}

TEST_F(FormsDetails, WindowsOpenedTogetherDoNotCoverEachOther) {
    open();
    // These windows are destroyed at the end of the test body, before TearDown deletes their
    // owner, so they are not deleted a second time as its children.
    std::vector<std::unique_ptr<tenvik2::details>> more;
    for (int i = 0; i < 2; ++i) {
        more.emplace_back(new tenvik2::details(owner));
        more.back()->Show();
    }
    pump_for(30ms);
    // The three positions are compared pair by pair: checking against the first window alone would
    // miss the two later ones covering each other.
    EXPECT_NE(more[0]->GetPosition(), form->GetPosition());
    EXPECT_NE(more[1]->GetPosition(), form->GetPosition());
    EXPECT_NE(more[1]->GetPosition(), more[0]->GetPosition());
}

TEST_F(FormsDetails, GrowsForLongerTextsAndShrinksWithoutTheStatusRow) {
    open();
    const wxSize before = form->GetSize();

    form->label_seller->SetLabel("a-seller-with-a-very-long-user-name-indeed-and-more (1234567)");
    pump_for(30ms);
    // The form has to follow its content: a longer text set while it is open makes it wider
    // instead of being cut off.
    EXPECT_GT(form->GetSize().x, before.x);
    expect_nothing_clipped(form);

    // Back to the first text, so that the heights compared below differ by the status row alone.
    form->label_seller->SetLabel("lenshunter (412)");
    form->show_status_row(false);
    pump_for(30ms);
    EXPECT_FALSE(form->status_row_shown());
    EXPECT_FALSE(form->label_mystatus->IsShown());
    EXPECT_FALSE(form->label_mystatuslabel->IsShown());
    // Shrunk to its best size: smaller than with the row, no larger than needed.
    EXPECT_LT(form->GetSize().y, before.y);
    EXPECT_EQ(form->GetClientSize(), form->GetSizer()->ComputeFittingClientSize(form));
    expect_nothing_clipped(form);

    form->show_status_row(true);
    pump_for(30ms);
    EXPECT_TRUE(form->label_mystatus->IsShown());
    // Showing the row again must give back exactly the first height; a few pixels more would add
    // up each time the row comes and goes.
    EXPECT_EQ(form->GetSize().y, before.y);
    expect_nothing_clipped(form);
}

// Wrapping, shown through a two-line label of a known width.
TEST_F(FormsDetails, WrappingLabelKeepsTwoLinesAndTheTextAsSet) {
    open();
    auto* label = dynamic_cast<tenvik2::WrappingLabel*>(form->label_itemtitle);
    ASSERT_NE(label, nullptr);
    const wxString ellipsis = wxString::FromUTF8("\xE2\x80\xA6");
    const int width = label->GetClientSize().x;
    const wxString word = "word ";
    // Built by measuring, so it suits whatever font is in use. With 200 pixels of room and 30 for
    // "word ", six words make 180 and a seventh would need 210, so the loop ends at six. Trim()
    // then takes off the last space.
    wxString one_line_exactly;  // grows while it still fits one line
    while (label->GetTextExtent(one_line_exactly + word).x <= width) one_line_exactly += word;
    one_line_exactly.Trim();

    struct Case {
        const char* what;
        wxString text;
        std::vector<wxString> shown;  // empty entry: any text
        bool cut;
    };
    // A run of letters without a space offers no place to wrap, which forces the label to cut
    // within a word.
    const wxString unbroken(wxUniChar('W'), 400);
    const std::vector<Case> cases = {
        {"empty", "", {"", ""}, false},
        {"short", "Camera", {"Camera", ""}, false},
        {"ampersand shows once", "Salt && pepper", {"Salt & pepper", ""}, false},
        {"one full line", one_line_exactly, {one_line_exactly, ""}, false},
        {"spills onto the second line", one_line_exactly + " tail", {one_line_exactly, "tail"}, false},
    };
    for (const Case& c : cases) {
        label->SetLabel(c.text);
        // GetLabel() gives back the text as it was set, with "&&" still doubled; the wrapped lines
        // show it as "&".
        EXPECT_EQ(label->GetLabel(), c.text) << c.what;
        const wxArrayString lines = label->shown_lines();
        ASSERT_EQ(lines.size(), 2u) << c.what;
        // Both lines are compared as they stand, so an empty string in the table means that the
        // line must be empty.
        for (size_t i = 0; i < 2; ++i) EXPECT_EQ(lines[i], c.shown[i]) << c.what << " line " << i;
        // The tooltip appears just when text was cut. These five texts fit, so setting a short
        // label must also leave no tooltip from the long title set before.
        EXPECT_EQ(label->GetToolTipText().empty(), !c.cut) << c.what;
    }

    // Too long for two lines, and a word wider than a line: cut with an
    // ellipsis, every line within the width, the whole text as tooltip.
    for (const wxString& text : {one_line_exactly + " " + one_line_exactly + " " + one_line_exactly, unbroken}) {
        label->SetLabel(text);
        const wxArrayString lines = label->shown_lines();
        ASSERT_EQ(lines.size(), 2u);
        // The unbroken word is already cut on the first line, as there is nowhere to wrap; the
        // long row of words fills the first line and is cut on the second.
        EXPECT_TRUE(lines[text == unbroken ? 0 : 1].EndsWith(ellipsis)) << lines[0] << " | " << lines[1];
        for (const wxString& line : lines) EXPECT_LE(label->GetTextExtent(line).x, width);
        // The tooltip holds the uncut text, so the user can still read what the two lines leave
        // out.
        EXPECT_EQ(label->GetToolTipText(), text);
    }

    // A wider window wraps again at the new width.
    label->SetLabel(one_line_exactly + " tail");
    // Wider by twice what " tail" needs: if that is 30 pixels the form grows by 60, so the text
    // that took two lines before now fits on the first with room to spare.
    form->SetSize(form->GetSize() + wxSize(label->GetTextExtent(" tail").x * 2, 0));
    // The label gets its new width only after the resize has been handled; read earlier, the lines
    // would still be those of the old width.
    ASSERT_TRUE(pump_until([&] { return label->GetClientSize().x > width; }));
    pump_for(20ms);
    EXPECT_EQ(label->shown_lines()[0], one_line_exactly + " tail");
}

}  // namespace
