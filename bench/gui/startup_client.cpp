// The program's own start-up, ended at its first idle event, when it prints
// the wall clock (ns since the epoch). The start-up benchmark runs it.

#include <chrono>
#include <cstdio>
#include <unistd.h>

#include <wx/event.h>
#include <wx/eventfilter.h>

#include "app/startup.h"

namespace {

class FirstIdle : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_IDLE) {
            using namespace std::chrono;
            std::printf("%lld\n", static_cast<long long>(
                                      duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count()));
            std::fflush(stdout);
            _exit(0);
        }
        return Event_Skip;
    }
};

}  // namespace

int main() {
    static FirstIdle first_idle;
    return pandrel::start_with([] { wxEvtHandler::AddFilter(&first_idle); });
}
