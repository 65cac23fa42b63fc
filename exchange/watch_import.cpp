// The watch-list import: the service's count of watched items, the question,
// then either one quick add per watch item or the single `import` request.

#include "exchange/watch_import.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <wx/evtloop.h>
#include <wx/listbox.h>
#include <wx/progdlg.h>

#include "app/guimain.h"
#include "exchange/import_rules.h"
#include "service/core/translate.h"
#include "service/requests.h"
#include "service/windows/wx_strings.h"

namespace pandrel {

namespace {

using tenvik1::tr;

constexpr int IMPORT_ATTEMPTS = 5;

// A progress dialog without a cancel button; it closes with the object.
class ImportProgress {
public:
    ImportProgress(wxWindow* parent, const std::string& message, int range, int style)
        : dialog_(tr_wx("Import progress"), to_wx(message), range, parent, style) {}

    void update(int value) {
        dialog_.Update(value);
        if (const ImportProgressHook& hook = import_progress_hook()) hook(dialog_, value);
    }

private:
    wxProgressDialog dialog_;
};

std::string importing_status() {
    // TRANSLATORS: in the status line, followed by a blank and "Please wait...".
    return tr("Importing/Updating...") + " " + tr("Please wait...");
}

// Both ways end alike: the table in the current order, the selected group's
// items listed, and whether anything came in. "Done" only when every request
// was answered: otherwise the status line keeps what failed.
void finish_import(guimain& window, std::size_t count_before, bool answered) {
    const CurrentSort& sort = process().sort;
    window._dosort(sort.key, sort.ascending);
    window.populatedata_items(window.getselectedgroup());
    window._updatetime();
    window.click_select();
    if (answered) window.status(tr("Done"));
    window.info_msg(import_summary(count_before, process().items.size()));
}

}  // namespace

ImportProgressHook& import_progress_hook() {
    static ImportProgressHook hook;
    return hook;
}

void guimain::click_import(wxCommandEvent&) { click_import(); }

void guimain::click_import() {
    const ServiceRequest request = preimport_request();
    const std::string reply = getpage(request.address, request.fields);
    if (reply.empty()) return;
    const std::optional<std::string> number = watch_count(reply);
    // A reply without the count is no answer; the user hears of it.
    if (!number) {
        status(tenvik1::reply_refused_text());
        return;
    }
    if (*number == "0") {
        error_msg(tr("You don't have active items in Watching List"));
        return;
    }
    if (ask_msg(import_question(*number)) != wxID_OK) return;
    do_import(watch_items(reply));
}

void guimain::do_import(const std::vector<std::string>& watch_items) {
    if (watch_items.empty()) {
        do_import_old();
        return;
    }
    const std::size_t count_before = process().items.size();
    status(importing_status());
    bool answered = true;
    {
        const int count = static_cast<int>(watch_items.size());
        ImportProgress progress(IsShown() ? this : nullptr, tr("Importing...") + std::string(12, ' '), count + 2,
                                wxPD_APP_MODAL);
        for (int i = 0; i < count; ++i) {
            progress.update(i);
            // The add takes the groups list's selection as the item's group.
            answered = click_addnew(watch_items[static_cast<std::size_t>(i)], false, true, true) && answered;
        }
        progress.update(count);
        answered = !loaddata_server_items().empty() && answered;
    }
    finish_import(*this, count_before, answered);
}

void guimain::do_import_old() {
    const std::size_t count_before = process().items.size();
    status(importing_status());
    const ServiceRequest request = import_request(to_utf8(list_box_1->GetStringSelection()));

    // Blocks the window like a request does: it keeps repainting, and takes
    // no input and runs no timer until the time is up.
    const auto wait = [this](std::chrono::milliseconds duration) {
        const auto until = std::chrono::steady_clock::now() + duration;
        const auto rest = [&] {
            for (auto now = std::chrono::steady_clock::now(); now < until; now = std::chrono::steady_clock::now()) {
                if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_UI);
                const std::chrono::steady_clock::duration step =
                    std::chrono::milliseconds(tenvik1::REQUEST_YIELD_INTERVAL_MS);
                std::this_thread::sleep_for(std::min(step, until - now));
            }
            return std::string();
        };
        if (wc) wait_for_reply([&](webclient2::WebClient&) { return rest(); });
        else rest();
    };

    std::string reply;
    {
        ImportProgress progress(IsShown() ? this : nullptr, tr("Importing..."), IMPORT_ATTEMPTS,
                                wxPD_APP_MODAL | wxPD_AUTO_HIDE);
        for (int attempt = 1; attempt <= IMPORT_ATTEMPTS && reply.empty(); ++attempt) {
            progress.update(attempt);
            reply = postpage(request.address, request.fields);
            if (reply.empty() && attempt < IMPORT_ATTEMPTS) wait(import_retry_wait);
        }
    }
    bool answered = false;
    if (!reply.empty()) {
        answered = read_reply(reply);
    } else {
        wait(import_reload_wait);
        loaddata_server_items();
    }
    finish_import(*this, count_before, answered);
}

}  // namespace pandrel
