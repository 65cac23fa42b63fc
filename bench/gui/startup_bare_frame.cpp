// The yardstick of the start-up benchmark: a bare frame with an empty grid.
// Prints the wall clock (ns since the epoch) at its first idle event and ends.

#include <chrono>
#include <cstdio>
#include <unistd.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/grid.h>

namespace {

class BareApp : public wxApp {
public:
    bool OnInit() override {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "bare", wxDefaultPosition, wxSize(1000, 550));
        auto* grid = new wxGrid(frame, wxID_ANY);
        grid->CreateGrid(0, 0);
        frame->CreateStatusBar();
        frame->Show();
        Bind(wxEVT_IDLE, [](wxIdleEvent&) {
            using namespace std::chrono;
            std::printf("%lld\n", static_cast<long long>(
                                      duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count()));
            std::fflush(stdout);
            _exit(0);
        });
        return true;
    }
};

}  // namespace

wxIMPLEMENT_APP(BareApp);
