// The results of ended auctions fetched without the user asking: the tick's
// question to the schedule, the fetch, the repaint and the notification.

#include <algorithm>
#include <chrono>

#include <wx/grid.h>

#include "app/guimain.h"
#include "desktop/result_refresh.h"
#include "service/requests.h"
#include "service/windows/generic.h"

namespace pandrel {

namespace {

using tenvik1::ItemField;

std::int64_t system_seconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string listed_number(int row) {
    const tenvik1::ItemTable& listed = process().listed_items;
    if (row < 0 || static_cast<std::size_t>(row) >= listed.size() || !listed[static_cast<std::size_t>(row)])
        return {};
    return listed[static_cast<std::size_t>(row)]->get(ItemField::ebayid);
}

int listed_row(const std::string& ebayid) {
    if (ebayid.empty()) return -1;
    const tenvik1::ItemTable& listed = process().listed_items;
    const auto found = std::find_if(listed.begin(), listed.end(), [&](const tenvik1::ItemPtr& item) {
        return item && item->get(ItemField::ebayid) == ebayid;
    });
    return found == listed.end() ? -1 : static_cast<int>(found - listed.begin());
}

// A fetch the user did not ask for must not move the selection to other
// items: a command chosen next acts on what is selected.
class KeepSelection {
public:
    explicit KeepSelection(guimain& window) : window_(window) {
        for (int row : window.GetSelectedRows(window.grid_1)) selected_.push_back({row, listed_number(row)});
        cursor_ = {window.grid_1->GetGridCursorRow(), listed_number(window.grid_1->GetGridCursorRow())};
        cursor_col_ = window.grid_1->GetGridCursorCol();
    }
    void restore() {
        wxGrid& grid = *window_.grid_1;
        const bool moved = std::any_of(selected_.begin(), selected_.end(),
                                       [](const Mark& mark) { return listed_row(mark.ebayid) != mark.row; });
        if (moved) {
            grid.ClearSelection();
            for (const Mark& mark : selected_) {
                const int row = listed_row(mark.ebayid);
                if (row >= 0) grid.SelectRow(row, true);
            }
        }
        const int cursor = listed_row(cursor_.ebayid);
        if (cursor >= 0 && cursor != cursor_.row && cursor_col_ >= 0) grid.SetGridCursor(cursor, cursor_col_);
    }

private:
    struct Mark {
        int row = -1;
        std::string ebayid;
    };
    guimain& window_;
    std::vector<Mark> selected_;
    Mark cursor_;
    int cursor_col_ = -1;
};

}  // namespace

bool guimain::refresh_results_held() const {
    return tenvik1::modal_dialog_open() || tenvik1::window_request_running() || !IsEnabled() ||
           grid_1->IsCellEditControlEnabled() || grid_2->IsCellEditControlEnabled();
}

void guimain::refresh_results_tick() {
    const std::int64_t now = now_seconds ? now_seconds() : system_seconds();
    result_ends.clear();
    for (const tenvik1::ItemPtr& item : process().listed_items)
        if (item) result_ends.push_back(item->endtime_value + timediff);
    const ResultRefresh::Window state{config && config->flag("autorefresh"), Online, refresh_results_held()};
    if (!result_refresh.tick(now, result_ends, state)) return;
    result_refresh.finished(refresh_results());
}

bool guimain::refresh_results() {
    ProcessState& state = process();
    const OutcomeMarks before = snipe_marks(state.items);
    KeepSelection selection(*this);
    const ServiceRequest request = bidding_request();
    // A failure is told in the status line only.
    if (!read_reply(getpage(request.address, request.fields))) return false;

    // The group and the filter stay as the user chose them.
    _dosort(state.sort.key, state.sort.ascending);
    populatedata_items(getselectedgroup());
    selection.restore();
    _updatetime();
    click_select();

    notify_results(changed_outcomes(before, state.items));
    return true;
}

}  // namespace pandrel
