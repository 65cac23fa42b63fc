// The program's own start, signed in with the stored password against the
// service at PANDREL_BENCH_SERVICE. At the first idle event with all
// PANDREL_BENCH_ITEMS items in the items grid it prints the wall clock (ns
// since the epoch) and its resident memory (KiB), then ends at once or, with
// PANDREL_BENCH_KEEP_RUNNING set, runs on as the program does. The loaded
// start-up benchmark runs it.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <wx/app.h>
#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/grid.h>

#include "app/guimain.h"
#include "app/startup.h"
#include "bench/bench_items.h"
#include "service/core/links.h"

namespace {

long resident_kib() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

class GridFilled : public wxEventFilter {
public:
    GridFilled(int rows, bool keep_running) : rows_(rows), keep_running_(keep_running) {}

    int FilterEvent(wxEvent& event) override {
        if (done_ || event.GetEventType() != wxEVT_IDLE) return Event_Skip;
        auto* main = dynamic_cast<pandrel::guimain*>(wxTheApp->GetTopWindow());
        if (main == nullptr || main->grid_1 == nullptr || main->grid_1->GetNumberRows() != rows_) return Event_Skip;
        using namespace std::chrono;
        const auto ns = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
        std::printf("%lld %ld\n", static_cast<long long>(ns), resident_kib());
        std::fflush(stdout);
        if (!keep_running_) _exit(0);
        done_ = true;
        return Event_Skip;
    }

private:
    int rows_;
    bool keep_running_;
    bool done_ = false;
};

}  // namespace

int main() {
    const char* service = std::getenv("PANDREL_BENCH_SERVICE");
    if (service == nullptr || *service == '\0') {
        std::fprintf(stderr, "PANDREL_BENCH_SERVICE names no service\n");
        return 2;
    }
    tenvik1::set_service_base(service);
    static GridFilled filled(static_cast<int>(pandrel::bench::item_count()),
                             std::getenv("PANDREL_BENCH_KEEP_RUNNING") != nullptr);
    return pandrel::start_with([] { wxEvtHandler::AddFilter(&filled); });
}
