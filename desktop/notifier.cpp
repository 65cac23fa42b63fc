// Telling the user of settled snipes: the replaceable notifier, the
// desktop's notification or the tray balloon, and what a click opens.

#include "desktop/notifier.h"

#include <algorithm>
#include <utility>

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/notifmsg.h>
// After the base class it builds on.
#include <wx/generic/notifmsg.h>

#include "app/guimain.h"
#include "details/details_window.h"
#include "service/windows/wx_strings.h"

namespace pandrel {

namespace {

ResultNotifier& notifier_slot() {
    static ResultNotifier notifier;
    return notifier;
}

using tenvik1::ItemField;

tenvik1::ItemPtr find_item(const tenvik1::ItemTable& table, const std::string& ebayid) {
    const auto found = std::find_if(table.begin(), table.end(), [&](const tenvik1::ItemPtr& item) {
        return item && item->get(ItemField::ebayid) == ebayid;
    });
    return found == table.end() ? nullptr : *found;
}

}  // namespace

void set_result_notifier(ResultNotifier notifier) { notifier_slot() = std::move(notifier); }

const ResultNotifier& result_notifier() { return notifier_slot(); }

void guimain::notify_results(const std::vector<SnipeOutcome>& outcomes) {
    if (outcomes.empty()) return;
    const int count = static_cast<int>(outcomes.size());
    // TRANSLATORS: heading of the desktop notification that lists the results
    // of several auctions that have just ended.
    const wxString heading = wxString::Format(wxPLURAL("%d auction result", "%d auction results", count), count);
    const ResultNotice notice = result_notice(outcomes, to_utf8(heading));
    wxWeakRef<guimain> self(this);
    auto open = [self, ebayids = notice.ebayids] {
        if (self) self->open_result_details(ebayids);
    };

    if (const ResultNotifier& notifier = result_notifier()) {
        notifier(notice, std::move(open));
        return;
    }
    if (SYSTEM() == "Windows") {
        // The balloon opens the details window of the item it carries.
        _balloon(notice.heading + "\n" + notice.body, 3000, find_item(process().items, notice.ebayids.front()));
        return;
    }
    // The desktop's notification service; without one the toolkit's own
    // pop-up, and the status line when even that cannot show.
    if (show_note(std::make_unique<wxNotificationMessage>(to_wx(notice.heading), to_wx(notice.body), this), open))
        return;
    if (show_note(std::make_unique<wxGenericNotificationMessage>(to_wx(notice.heading), to_wx(notice.body), this),
                  open))
        return;
    std::string line = notice.heading + ": ";
    for (const char c : notice.body) {
        if (c == '\n') line += "; ";
        else line += c;
    }
    status(line);
}

bool guimain::show_note(std::unique_ptr<wxNotificationMessageBase> note, const std::function<void()>& open) {
    note->Bind(wxEVT_NOTIFICATION_MESSAGE_CLICK, [open](wxCommandEvent&) { open(); });
    bool shown = false;
    {
        wxLogNull quiet;  // a missing notification service is no error to report
        shown = note->Show(wxNotificationMessageBase::Timeout_Auto);
    }
    if (shown) result_note = std::move(note);
    return shown;
}

void guimain::open_result_details(const std::vector<std::string>& ebayids) {
    const ProcessState& state = process();
    for (const std::string& ebayid : ebayids) {
        const auto listed = std::find_if(state.listed_items.begin(), state.listed_items.end(),
                                         [&](const tenvik1::ItemPtr& item) {
                                             return item && item->get(ItemField::ebayid) == ebayid;
                                         });
        if (listed != state.listed_items.end()) {
            // Raises the item's open window, else opens one.
            selectRow(static_cast<int>(listed - state.listed_items.begin()));
        } else if (tenvik1::ItemPtr item = find_item(state.items, ebayid)) {
            details.emplace_back(open_details(this, std::move(item)));
        }
    }
}

}  // namespace pandrel
