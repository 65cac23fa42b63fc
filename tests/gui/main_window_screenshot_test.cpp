// Not a check: the README's picture of the client signed in to the sandbox's
// demo account, items counting down in colour. Run with
//   gui_tests --gtest_also_run_disabled_tests --gtest_filter=MainWindowScreenshot.*
// and PANDREL_DOCS_PICTURES=<repo>/docs to refresh docs/screenshot.png.

#include <chrono>

#include "tests/gui/main_window_fixture.h"

using namespace std::chrono_literals;
using pandrel::test::ExpectText;

namespace {

class MainWindowScreenshot : public pandrel::test::MainWindowTest {};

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

}  // namespace
