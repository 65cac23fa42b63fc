#pragma once
// The results of ended auctions fetched without the user asking: when the
// list is due to be fetched again, and which of the user's snipes a fetch
// settled. Free of any window; the main window's tick feeds it the clock.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "service/core/records.h"

namespace pandrel {

// Decides, tick by tick, when to fetch the list so that auctions that have
// ended show their results. Endings close together share one request; the
// requests keep a distance of their own whatever ends meanwhile.
class ResultRefresh {
public:
    // The service needs a few seconds after an end to settle the auction.
    static constexpr std::int64_t SETTLE_SECONDS = 5;
    // Endings up to this long after the first one waiting are gathered
    // into its request.
    static constexpr std::int64_t GATHER_SECONDS = 10;
    // The least time from one request to the next, and after a failed one.
    static constexpr std::int64_t GAP_SECONDS = 30;
    static constexpr std::int64_t RETRY_SECONDS = 60;

    struct Window {
        bool enabled = true;  // the `autorefresh` setting
        bool online = false;
        // A modal dialog or a cell editor open, or a request running: what
        // falls due waits until it has closed.
        bool busy = false;
    };

    // One tick at `now` (epoch seconds) with the end times of the listed
    // items, the clock offset added. True: send the request now and report
    // how it went with finished(). Endings from before the window went
    // online, or before the setting was turned on, were in the list it read.
    bool tick(std::int64_t now, const std::vector<std::int64_t>& ends, const Window& window);
    // The request sent at the last true tick: `read` when its reply was read.
    void finished(bool read);

    // Endings up to this time are in the list last read; for tests.
    std::int64_t covered_until() const { return covered_until_; }

private:
    bool armed_ = false;
    bool in_flight_ = false;
    std::int64_t covered_until_ = 0;
    std::int64_t sent_at_ = 0;
    std::optional<std::int64_t> last_request_;
    bool last_failed_ = false;
};

// What the user is told of one snipe.
struct SnipeOutcome {
    std::string ebayid;
    std::string title;
    std::string reason;  // the service's status text ("Won for US $ 12.50")
};

// The outcome of each item the user had a bid on, by eBay number, as a
// table holds them before a fetch.
struct OutcomeMark {
    std::string won;
    std::string reason;
};
using OutcomeMarks = std::unordered_map<std::string, OutcomeMark>;
OutcomeMarks snipe_marks(const tenvik1::ItemTable& items);

// The items of `after` (in its order) that had a bid in `before` and whose
// won flag or status text has changed to a status that says something.
std::vector<SnipeOutcome> changed_outcomes(const OutcomeMarks& before, const tenvik1::ItemTable& after);

// The texts of one notification for `outcomes` (one or more): with one, the
// title as heading and the status as body; with several, `heading` and one
// line "title: status" each.
struct ResultNotice {
    std::string heading;
    std::string body;
    std::vector<std::string> ebayids;  // the items, in the order listed
};
ResultNotice result_notice(const std::vector<SnipeOutcome>& outcomes, const std::string& heading);

}  // namespace pandrel
