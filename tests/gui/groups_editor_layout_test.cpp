// The group editor as users see it, at the default and at a large desktop
// font; and the docs picture of the groups tab with an unsaved edit.

#include <chrono>
#include <memory>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/process_state.h"
#include "groups/group_edit.h"
#include "tests/gui/groups_fixture.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/window_checks.h"

using namespace std::chrono_literals;
using pandrel::test::GroupsTest;

namespace {

TEST(GroupsEditorLayout, BothModesFitAtTheDefaultAndALargeFont) {
    for (double scale : {1.0, 1.6}) {
        SCOPED_TRACE(testing::Message() << "font x" << scale);
        std::unique_ptr<pandrel::test::ScopedDesktopFont> font;
        if (scale != 1.0) {
            font = std::make_unique<pandrel::test::ScopedDesktopFont>(scale);
            ASSERT_TRUE(font->active()) << "cannot change the desktop font";
        }
        for (const bool adding : {false, true}) {
            SCOPED_TRACE(adding ? "add mode" : "edit mode");
            // The harness destroys it should a check below stop the test.
            auto* editor = new pandrel::group_edit(nullptr);
            editor->group->set(tenvik1::GroupField::groupname, "Schallplatten & Röhrenradios der Fünfziger");
            editor->populatedata();
            if (adding) editor->_wxadd();
            editor->Show();
            ASSERT_TRUE(pandrel::test::PumpUntil([&] { return editor->IsShownOnScreen(); }, 2s));
            pandrel::test::pump_for(30ms);

            pandrel::test::expect_nothing_clipped(editor);
            EXPECT_EQ(editor->GetDefaultItem(), editor->button_save);
            EXPECT_EQ(editor->button_cancel->GetId(), wxID_CANCEL) << "Cancel and Escape end the dialog";
            EXPECT_EQ(to_utf8(editor->button_cancel->GetLabel()), "Cancel");
            EXPECT_TRUE(editor->text_grpnotes->IsMultiLine());
            EXPECT_GE(editor->text_grpname->GetSize().x, editor->label_groupname->GetSize().x);
            editor->Destroy();
            pandrel::test::pump_for(10ms);
        }
    }
}

// Not a check: docs/groups-tab.png, the groups tab with one edited cell
// still marked. Run with --gtest_also_run_disabled_tests and
// PANDREL_DOCS_PICTURES=<repo>/docs to refresh it.
TEST_F(GroupsTest, DISABLED_PictureOfTheGroupsTabWithAnUnsavedEdit) {
    EXPECT_EQ(window->GetSize(), wxSize(1000, 550)) << "the size a new user's window has";
    type_into(1, 3, "Für die Sammlung, nur Automatik");
    select_group_rows({0});
    window->Raise();
    pandrel::test::pump_for(300ms);
    EXPECT_TRUE(pandrel::test::save_window_screenshot(window, pandrel::test::docs_picture_path("groups-tab.png")));
}

}  // namespace
