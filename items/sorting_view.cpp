// Sorting through the items grid: the order of the item table, column label
// clicks, the drag from the row labels and the header with its sort marker.

#include <algorithm>
#include <cstdlib>
#include <map>

#include <wx/control.h>
#include <wx/dataobj.h>
#include <wx/dcclient.h>
#include <wx/dnd.h>
#include <wx/evtloop.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "app/guimain.h"
#include "items/items_grid_table.h"
#include "items/listing.h"
#include "items/sorting.h"
#include "service/windows/wx_strings.h"

namespace pandrel {

namespace {

// Room between a title and its outline.
constexpr int TITLE_PADDING = 3;
// The marker's scale: its shape is 2 by 4 units.
constexpr int MARKER_UNIT = 3;
// How far a pressed pointer moves before it drags, where the system has no
// figure.
constexpr int DRAG_REACH = 4;

// The size of a title in the DC's font. Measuring text costs about as much
// as drawing it and the strip is drawn at every scroll, so the sizes are kept
// by font and text; a few dozen titles at most.
wxSize title_extent(const wxDC& dc, const wxString& title) {
    static std::map<wxString, wxSize> extents;
    const wxString key = dc.GetFont().GetNativeFontInfoDesc() + '\n' + title;
    auto found = extents.find(key);
    if (found == extents.end()) found = extents.emplace(key, dc.GetTextExtent(title)).first;
    return found->second;
}

// The title cut to `width` with an ellipsis; Ellipsize measures it letter
// by letter, and most titles fit whole.
wxString fitted_title(const wxString& label, const wxDC& dc, int width) {
    if (title_extent(dc, label).x <= width) return label;
    return wxControl::Ellipsize(label, dc, wxELLIPSIZE_END, std::max(width, 0));
}

// Where text of `size` starts in `room` for the grid's label alignment.
wxPoint aligned_origin(const wxRect& room, const wxSize& size, int horizontal, int vertical) {
    const int x = (horizontal & wxALIGN_RIGHT)               ? room.GetRight() + 1 - size.x
                  : (horizontal & wxALIGN_CENTRE_HORIZONTAL) ? room.x + (room.width - size.x) / 2
                                                             : room.x;
    const int y = (vertical & wxALIGN_BOTTOM)               ? room.GetBottom() + 1 - size.y
                  : (vertical & wxALIGN_CENTRE_VERTICAL) ? room.y + (room.height - size.y) / 2
                                                         : room.y;
    return {x, y};
}

// The horizontal scroll offset in pixels.
int scrolled_x(const wxGrid& grid) {
    int unit_x = 0, unit_y = 0, view_x = 0, view_y = 0;
    grid.GetScrollPixelsPerUnit(&unit_x, &unit_y);
    grid.GetViewStart(&view_x, &view_y);
    return view_x * unit_x;
}

// The marker, a triangle whose corners lie relative to (left, top): pointing
// down for ascending, up for descending; 2 by 4 units.
void draw_marker(wxDC& dc, int left, int top, int unit, bool ascending) {
    wxPoint corners[3];
    if (ascending) {
        corners[0] = {left, top};
        corners[1] = {left + 2 * unit, top};
        corners[2] = {left + unit, top + 4 * unit};
    } else {
        corners[0] = {left + unit, top};
        corners[1] = {left + 2 * unit, top + 4 * unit};
        corners[2] = {left, top + 4 * unit};
    }
    dc.DrawPolygon(3, corners);
}

// Holds a press on `window` until the pointer has moved far enough for a
// drag (true) or the button is up (false), so that a click neither starts a
// drag nor loses its release. Timers run meanwhile; the other events wait.
bool press_becomes_drag(wxWindow& window) {
    const wxPoint start = wxGetMousePosition();
    int reach_x = wxSystemSettings::GetMetric(wxSYS_DRAG_X, &window);
    int reach_y = wxSystemSettings::GetMetric(wxSYS_DRAG_Y, &window);
    if (reach_x <= 0) reach_x = window.FromDIP(DRAG_REACH);
    if (reach_y <= 0) reach_y = window.FromDIP(DRAG_REACH);
    for (;;) {
        const wxMouseState state = wxGetMouseState();
        if (!state.LeftIsDown()) return false;
        if (std::abs(state.GetX() - start.x) > reach_x || std::abs(state.GetY() - start.y) > reach_y) return true;
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_TIMER);
        wxMilliSleep(5);
    }
}

}  // namespace

void guimain::_dosort(std::string_view key, bool ascending) {
    ::pandrel::_dosort(process().items, key, ascending, config && config->flag("sortendingsoonest"));
}

void guimain::_gridsort(std::optional<std::string_view> column_key) {
    SortOrder& current = process().sort;
    current = next_sort(column_key, current);
    _dosort(current.key, current.ascending);
    grid_1->ForceRefresh();
}

void guimain::click_select2(wxGridEvent& event) {
    const int col = event.GetCol();
    if (col < 0) {
        wxWindow* labels = grid_1->GetGridRowLabelWindow();
        if (!press_becomes_drag(*labels)) {
            event.Skip();
            return;
        }
        // The grid does not get this press: it would replace the selection
        // being dragged by the pressed row and wait for a release that the
        // drag takes.
        const std::string numbers = drag_text(process().listed_items, GetSelectedRows(grid_1));
        wxTextDataObject data(to_wx(numbers));
        wxDropSource source(data, labels);
        source.DoDragDrop(wxDrag_AllowMove);
        return;
    }
    event.Skip();
    if (!items_table || static_cast<std::size_t>(col) >= items_table->columns().size()) return;
    // An open editor belongs to the item its row shows now: the edit is
    // finished before the rows are given other items.
    if (grid_1->IsCellEditControlEnabled()) grid_1->DisableCellEditControl();
    _gridsort(grid_field(items_table->columns()[static_cast<std::size_t>(col)]));
    populatedata_items(getselectedgroup());
}

void guimain::route_column_labels() {
    wxWindow* strip = grid_1->GetGridColLabelWindow();
    strip->Bind(wxEVT_PAINT, &guimain::oncolumnpaint, this);
    // The strip is drawn from the scroll offset; a scroll that moved only
    // part of it must not leave titles of the old offset behind.
    for (const auto& type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                             wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                             wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE}) {
        grid_1->Bind(type, [this](wxScrollWinEvent& event) {
            event.Skip();
            if (event.GetOrientation() == wxHORIZONTAL)
                CallAfter([this] { grid_1->GetGridColLabelWindow()->Refresh(); });
        });
    }
}

void guimain::oncolumnpaint(wxPaintEvent&) {
    wxWindow* strip = grid_1->GetGridColLabelWindow();
    wxPaintDC dc(strip);
    dc.SetBackground(wxBrush(grid_1->GetLabelBackgroundColour()));
    dc.Clear();

    const std::optional<std::size_t> marked =
        items_table ? marked_column(process().sort.key, items_table->columns()) : std::nullopt;
    const bool ascending = process().sort.ascending;
    const wxColour wheat = wxTheColourDatabase->Find("WHEAT");
    const wxBrush outline(wheat, wxBRUSHSTYLE_TRANSPARENT);
    const wxBrush marker(wheat, wxBRUSHSTYLE_SOLID);
    // The grid's own label font is bold; only the marked title is.
    const wxFont normal = grid_1->GetLabelFont().GetBaseFont();
    const wxFont bold = normal.Bold();
    int horizontal = wxALIGN_CENTRE, vertical = wxALIGN_CENTRE;
    grid_1->GetColLabelAlignment(&horizontal, &vertical);
    const int height = grid_1->GetColLabelSize();
    const int strip_width = strip->GetClientSize().x;
    const int unit = grid_1->FromDIP(MARKER_UNIT);
    const int inset = grid_1->FromDIP(2);
    const int padding = grid_1->FromDIP(TITLE_PADDING);

    dc.SetPen(*wxBLACK_PEN);
    dc.SetTextForeground(grid_1->GetLabelTextColour());
    int x = -scrolled_x(*grid_1);
    for (int col = 0; col < grid_1->GetNumberCols() && x < strip_width; ++col) {
        const int width = grid_1->GetColSize(col);
        const wxRect rect(x, 0, width, height);
        x += width;
        if (width <= 0 || rect.GetRight() < 0) continue;

        dc.SetBrush(outline);
        // Neighbouring outlines share their line.
        dc.DrawRectangle(col == 0 ? rect : wxRect(rect.x - 1, 0, width + 1, height));
        const bool is_marked = marked && *marked == static_cast<std::size_t>(col);
        if (is_marked) {
            dc.SetBrush(marker);
            draw_marker(dc, rect.x + inset, inset, unit, ascending);
        }
        dc.SetFont(is_marked ? bold : normal);
        const wxString label = grid_1->GetColLabelValue(col);
        wxRect room = rect.Deflate(padding, 0);
        wxString title = fitted_title(label, dc, room.width);
        wxSize size = title_extent(dc, title);
        if (is_marked) {
            // In a narrow column the title moves right of the marker rather
            // than over it.
            const int marker_right = rect.x + inset + 2 * unit + padding;
            if (aligned_origin(room, size, horizontal, vertical).x < marker_right) {
                // The room keeps its right end (SetLeft would move it whole).
                room.width -= marker_right - room.x;
                room.x = marker_right;
                title = fitted_title(label, dc, room.width);
                size = title_extent(dc, title);
            }
        }
        wxDCClipper clip(dc, rect);
        dc.DrawText(title, aligned_origin(room, size, horizontal, vertical));
    }
}

}  // namespace pandrel
