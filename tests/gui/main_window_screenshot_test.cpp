// Not a check: the README's picture of the client signed in to the sandbox's
// demo account, items counting down in colour. Run with
//   gui_tests --gtest_also_run_disabled_tests --gtest_filter=MainWindowScreenshot.*
// and PANDREL_DOCS_PICTURES=<repo>/docs to refresh docs/screenshot.png and
// docs/screenshot-de.png.

#include <chrono>
#include <filesystem>
#include <initializer_list>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/toolbar.h>

#include "tests/gui/main_window_fixture.h"

using namespace std::chrono_literals;
using pandrel::test::ExpectText;

namespace {

class MainWindowScreenshot : public pandrel::test::MainWindowTest {};

// The main window drawn from its parts: on GTK 3 a second screen capture in
// a process returns the first one's picture, and a frame's own drawing holds
// only its client area.
bool save_main_window_picture(pandrel::guimain* window, const std::filesystem::path& file) {
    window->Raise();
    window->Refresh();
    window->Update();
    pandrel::test::pump_for(300ms);
    const wxSize size = window->GetSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC memory(bitmap);
        memory.SetBackground(window->GetBackgroundColour());
        memory.Clear();
        const wxPoint origin = window->GetScreenPosition();
        const auto copy = [&](wxWindow* part, wxPoint at) {
            wxWindowDC source(part);
            memory.Blit(at.x, at.y, part->GetSize().x, part->GetSize().y, &source, 0, 0);
        };
        copy(window, window->ClientToScreen(wxPoint(0, 0)) - origin);
        for (wxWindow* part : std::initializer_list<wxWindow*>{window->GetMenuBar(), window->GetToolBar(),
                                                               window->GetStatusBar()})
            if (part != nullptr && part->IsShown()) copy(part, part->GetScreenPosition() - origin);
    }
    return bitmap.SaveFile(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_PNG);
}

TEST_F(MainWindowScreenshot, DISABLED_SignedInWithTheDemoItems) {
    service->populate_demo(pandrel::test::USER);
    wxTEST_DIALOG(open({{"autologin", "1"}}), ExpectText("Data refreshed from server"));
    window->SetSize(window->FromDIP(wxSize(1000, 550)));
    window->Raise();
    pandrel::test::pump_for(300ms);
    window->_updatetime();
    pandrel::test::pump_for(300ms);
    EXPECT_TRUE(pandrel::test::save_window_screenshot(window, pandrel::test::docs_picture_path("screenshot.png")));
}

// The same in German, to see that no translated label is cut off.
TEST_F(MainWindowScreenshot, DISABLED_SignedInWithTheDemoItemsInGerman) {
    service->populate_demo(pandrel::test::USER);
    wxTEST_DIALOG(open({{"autologin", "1"}, {"lang", "German"}}), ExpectText("Daten vom Server aktualisiert"));
    window->SetSize(window->FromDIP(wxSize(1000, 550)));
    pandrel::test::pump_for(300ms);
    window->_updatetime();
    EXPECT_TRUE(save_main_window_picture(window, pandrel::test::docs_picture_path("screenshot-de.png")));
}

}  // namespace
