// The yardstick of the start-up benchmark: a bare frame with an empty grid,
// ended at its first idle event.

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/grid.h>

#include "bench/gui/first_idle.h"

namespace {

class BareApp : public wxApp {
public:
    bool OnInit() override {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "bare", wxDefaultPosition, wxSize(1000, 550));
        auto* grid = new wxGrid(frame, wxID_ANY);
        grid->CreateGrid(0, 0);
        frame->CreateStatusBar();
        frame->Show();
        Bind(wxEVT_IDLE, [](wxIdleEvent&) { pandrel::bench::report_first_idle(); });
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    wxApp::SetInstance(new BareApp);
    return wxEntry(argc, argv);
}
