// Not a check: the README's pictures of the client signed in to the sandbox's
// demo account, items counting down in colour, in English and in German (to
// see that no translated label is cut off). Run with
//   gui_tests --gtest_also_run_disabled_tests --gtest_filter=MainWindowScreenshot.*
// and PANDREL_DOCS_PICTURES=<repo>/docs to refresh docs/screenshot.png and
// docs/screenshot-de.png.

#include <chrono>
#include <string>

#include "tests/gui/main_window_fixture.h"

using namespace std::chrono_literals;
using pandrel::test::ExpectText;

namespace {

class MainWindowScreenshot : public pandrel::test::MainWindowTest {
protected:
    // `loaded` is the message that the sign-in's refresh shows.
    void take(const std::string& lang, const std::string& loaded, const std::string& picture) {
        service->populate_demo(pandrel::test::USER);
        wxTEST_DIALOG(open({{"autologin", "1"}, {"lang", lang}}), ExpectText(loaded));
        // The size a new user's window has.
        EXPECT_EQ(window->GetSize(), wxSize(1000, 550));
        window->Raise();
        pandrel::test::pump_for(300ms);
        window->_updatetime();
        pandrel::test::pump_for(300ms);
        EXPECT_TRUE(pandrel::test::save_window_screenshot(window, pandrel::test::docs_picture_path(picture)));
    }
};

TEST_F(MainWindowScreenshot, DISABLED_SignedInWithTheDemoItems) {
    take("English", "Data refreshed from server", "screenshot.png");
}

TEST_F(MainWindowScreenshot, DISABLED_SignedInWithTheDemoItemsInGerman) {
    take("German", "Daten vom Server aktualisiert", "screenshot-de.png");
}

}  // namespace
