#include "desktop/result_refresh.h"

#include <algorithm>
#include <limits>

namespace pandrel {

using tenvik1::ItemField;

bool ResultRefresh::tick(std::int64_t now, const std::vector<std::int64_t>& ends, const Window& window) {
    if (!window.enabled || !window.online) {
        armed_ = false;
        return false;
    }
    if (!armed_) {
        // The list in hand was read about now; what ended just before may
        // not have been settled when it was.
        armed_ = true;
        covered_until_ = now - SETTLE_SECONDS;
    }
    if (in_flight_ || window.busy) return false;

    std::int64_t first = std::numeric_limits<std::int64_t>::max();
    for (const std::int64_t end : ends)
        if (end > covered_until_ && end <= now) first = std::min(first, end);
    if (first > now) return false;
    std::int64_t last = first;
    for (const std::int64_t end : ends)
        if (end > last && end <= now && end <= first + GATHER_SECONDS) last = end;

    std::int64_t due = last + SETTLE_SECONDS;
    if (last_request_) due = std::max(due, *last_request_ + (last_failed_ ? RETRY_SECONDS : GAP_SECONDS));
    if (now < due) return false;
    in_flight_ = true;
    sent_at_ = now;
    return true;
}

void ResultRefresh::finished(bool read) {
    if (!in_flight_) return;
    in_flight_ = false;
    last_request_ = sent_at_;
    last_failed_ = !read;
    // Endings of the last few seconds may not have been settled yet.
    if (read) covered_until_ = std::max(covered_until_, sent_at_ - SETTLE_SECONDS);
}

OutcomeMarks snipe_marks(const tenvik1::ItemTable& items) {
    OutcomeMarks marks;
    for (const tenvik1::ItemPtr& item : items) {
        if (!item || item->get(ItemField::mybid).empty()) continue;
        marks.try_emplace(item->get(ItemField::ebayid), OutcomeMark{item->get(ItemField::won), item->get(ItemField::reason)});
    }
    return marks;
}

std::vector<SnipeOutcome> changed_outcomes(const OutcomeMarks& before, const tenvik1::ItemTable& after) {
    std::vector<SnipeOutcome> outcomes;
    for (const tenvik1::ItemPtr& item : after) {
        if (!item) continue;
        const auto old = before.find(item->get(ItemField::ebayid));
        if (old == before.end()) continue;
        const std::string& reason = item->get(ItemField::reason);
        if (reason.empty()) continue;
        if (reason == old->second.reason && item->get(ItemField::won) == old->second.won) continue;
        // An item listed twice is told of once.
        const bool told = std::any_of(outcomes.begin(), outcomes.end(),
                                      [&](const SnipeOutcome& o) { return o.ebayid == old->first; });
        if (!told) outcomes.push_back({old->first, item->get(ItemField::title), reason});
    }
    return outcomes;
}

ResultNotice result_notice(const std::vector<SnipeOutcome>& outcomes, const std::string& heading) {
    ResultNotice notice;
    for (const SnipeOutcome& outcome : outcomes) notice.ebayids.push_back(outcome.ebayid);
    if (outcomes.size() == 1) {
        notice.heading = outcomes.front().title;
        notice.body = outcomes.front().reason;
        return notice;
    }
    notice.heading = heading;
    for (const SnipeOutcome& outcome : outcomes) {
        if (!notice.body.empty()) notice.body += '\n';
        notice.body += outcome.title + ": " + outcome.reason;
    }
    return notice;
}

}  // namespace pandrel
