// The program's own start-up, ended at its first idle event. The start-up
// benchmark runs it.

#include <wx/event.h>
#include <wx/eventfilter.h>

#include "app/startup.h"
#include "bench/gui/first_idle.h"

namespace {

class FirstIdle : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_IDLE) pandrel::bench::report_first_idle();
        return Event_Skip;
    }
};

}  // namespace

int main() {
    static FirstIdle first_idle;
    return pandrel::start_with([] { wxEvtHandler::AddFilter(&first_idle); });
}
