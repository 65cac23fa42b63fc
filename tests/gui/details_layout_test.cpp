// The details window with a full item at the default and at a large desktop
// font: everything fits on the screen without clipping. Its pictures are the
// ones in docs/.

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include "tests/gui/details_fixture.h"
#include "tests/support/window_checks.h"

using pandrel::test::DetailsTest;
using pandrel::test::Fields;

TEST_F(DetailsTest, EverythingFitsAtTheDefaultAndALargeFont) {
    struct Case {
        double scale;
        const char* picture;
    };
    Fields fields = pandrel::test::sample_item();
    fields["qnty"] = "3";
    fields["myqnty0"] = "2";
    fields["schedule"] = "1";
    fields["reason"] = "Snipe active: it bids 8 seconds before the end";
    const int default_height = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPixelSize().y;
    for (const Case& c : {Case{1.0, "details-window.png"}, Case{1.6, "details-window-large.png"}}) {
        SCOPED_TRACE(testing::Message() << "font x" << c.scale);
        std::unique_ptr<pandrel::test::ScopedDesktopFont> font;
        if (c.scale != 1.0) {
            font = std::make_unique<pandrel::test::ScopedDesktopFont>(c.scale);
            ASSERT_TRUE(font->active()) << "cannot change the desktop font";
        }
        auto item = pandrel::test::load_items({fields}).front();
        pandrel::details* window = open(item);
        if (c.scale != 1.0) {
            EXPECT_GT(window->label_seller->GetFont().GetPixelSize().y, default_height * 1.4);
        }

        ASSERT_TRUE(window->status_row_shown());
        pandrel::test::expect_nothing_clipped(window);
        const wxRect screen = wxDisplay(0u).GetClientArea();
        EXPECT_TRUE(screen.Contains(window->GetScreenRect())) << window->GetSize().x << "x" << window->GetSize().y;
        EXPECT_TRUE(pandrel::test::save_window_picture(window, pandrel::test::docs_picture_path(c.picture)));
        window->Destroy();
        pandrel::test::pump_for(std::chrono::milliseconds(30));
    }
}
