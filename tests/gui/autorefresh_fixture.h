#pragma once
// The main window signed in to a sandbox whose clock the test moves: the
// window's own timer is stopped and the test ticks once a simulated second,
// so a minute of endings takes no minute. Notifications are recorded.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <wx/colour.h>
#include <wx/gdicmn.h>

#include "desktop/notifier.h"
#include "tests/gui/main_window_fixture.h"

namespace pandrel::test {

class AutorefreshTest : public MainWindowTest {
protected:
    // The clocks at the start: the system's, so that the sign-in finds the
    // service's clock in step with ours; the tests count from here.
    const std::int64_t T = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
    static constexpr int CURBID_COL = 3, MYBID_COL = 6;  // in the default columns

    void SetUp() override {
        MainWindowTest::SetUp();
        service->set_clock([this] { return clock.load(); });
        set_result_notifier([this](const ResultNotice& notice, std::function<void()> open) {
            notices.push_back(notice);
            clicks.push_back(std::move(open));
        });
    }
    void TearDown() override {
        set_result_notifier({});
        MainWindowTest::TearDown();
    }

    void open_on_clock(const std::map<std::string, std::string>& changes = {}) {
        open(changes);
        window->timer.Stop();
        window->now_seconds = [this] { return clock.load(); };
    }
    // The sign-in measures the service's clock against the system's; here
    // both are the test's.
    void sign_in_on_clock() {
        sign_in();
        window->timediff = 0;
        window->_updatetime();
    }

    // Ticks once a second until the clock shows `until`; the seconds after T
    // at which a `bidding` request went out.
    std::vector<std::int64_t> tick_until(std::int64_t until) {
        std::vector<std::int64_t> sent;
        while (clock.load() < until) {
            ++clock;
            const std::size_t before = biddings();
            window->timeupdate();
            if (biddings() > before) sent.push_back(clock.load() - T);
        }
        return sent;
    }
    std::size_t biddings() const {
        std::size_t count = 0;
        for (const auto& request : service->requests()) count += request.path == path_of("bidding");
        return count;
    }
    int row_of(const std::string& ebayid) const {
        for (int row = 0; row < window->grid_1->GetNumberRows(); ++row)
            if (cell(row, 0) == ebayid) return row;
        ADD_FAILURE() << ebayid << " is not listed";
        return 0;
    }
    wxColour background(int row, int col) const { return window->grid_1->GetCellBackgroundColour(row, col); }
    static wxColour named(const char* name) { return wxTheColourDatabase->Find(name); }

    std::atomic<std::int64_t> clock{T};
    std::vector<ResultNotice> notices;
    std::vector<std::function<void()>> clicks;
};

}  // namespace pandrel::test
