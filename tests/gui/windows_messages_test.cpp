// The window operations of the core: message boxes, the status line, the
// browser opener and saving the settings.

#include <chrono>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <wx/dialog.h>

#include "service/core/links.h"
#include "service/core/settings_store.h"
#include "tests/gui/windows_test_frame.h"
#include "tests/support/gui_test_support.h"

using namespace std::chrono_literals;
using pandrel::test::CoreMainWindow;
using pandrel::test::ExpectMessage;

namespace {

class DialogWithCore : public wxDialog, public tenvik1::generic {
public:
    explicit DialogWithCore(wxWindow* parent) : wxDialog(parent, wxID_ANY, "A dialog") { _myinit(this); }
};

class MessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        main = new CoreMainWindow;
        main->Show();
        pandrel::test::PumpUntil([&] { return main->IsShownOnScreen(); }, 2s);
    }
    CoreMainWindow* main = nullptr;
};

}  // namespace

TEST_F(MessagesTest, InformationGoesToTheStatusLineWhileInTheTrayUnlessForced) {
    struct Case {
        bool in_tray;
        bool force;
        bool box;
    };
    for (const Case& c : {Case{false, false, true}, Case{false, true, true}, Case{true, false, false},
                          Case{true, true, true}}) {
        SCOPED_TRACE(testing::Message() << "in tray " << c.in_tray << ", force " << c.force);
        main->systray = c.in_tray;
        main->SetStatusText("");
        if (c.box) {
            wxTEST_DIALOG(main->info_msg("Item #7 has been added", c.force),
                          ExpectMessage("Item #7 has been added", wxID_OK, wxICON_INFORMATION));
            EXPECT_EQ(main->status_text(), "");
        } else {
            main->info_msg("Item #7 has been added", c.force);  // a box here fails the test
            EXPECT_EQ(main->status_text(), "Item #7 has been added");
        }
    }
}

TEST_F(MessagesTest, ErrorsAndQuestionsAreStandardBoxes) {
    main->systray = true;  // errors still show
    wxTEST_DIALOG(main->error_msg("Group name is empty"),
                  ExpectMessage("Group name is empty", wxID_OK, wxICON_ERROR));

    int answer = 0;
    wxTEST_DIALOG(answer = main->ask_msg("Delete 2 items?"),
                  ExpectMessage("Delete 2 items?", wxID_OK, wxOK | wxCANCEL | wxICON_QUESTION));
    EXPECT_EQ(answer, wxID_OK);
    wxTEST_DIALOG(answer = main->ask_msg("Delete 2 items?"), ExpectMessage("Delete", wxID_CANCEL));
    EXPECT_EQ(answer, wxID_CANCEL);
}

TEST_F(MessagesTest, StatusGoesToTheWindowsOwnBarOrTheMainWindows) {
    auto* dialog = new DialogWithCore(main);
    dialog->status("from the dialog");
    EXPECT_EQ(main->status_text(), "from the dialog");

    auto* other = new wxFrame(main, wxID_ANY, "Other frame");
    other->CreateStatusBar();
    tenvik1::generic core;
    core._myinit(other);
    core.status("from the other frame");
    EXPECT_EQ(to_utf8(other->GetStatusBar()->GetStatusText()), "from the other frame");
    EXPECT_EQ(main->status_text(), "from the dialog");
}

TEST_F(MessagesTest, WebPagesGoThroughTheOpener) {
    main->openweb("https://www.ebay.com/itm/us/110012345678");
    main->go_online_help();
    main->go_online_helpforums();
    main->openweb("");
    const std::vector<std::string> expected{"https://www.ebay.com/itm/us/110012345678",
                                            tenvik1::links("help"), tenvik1::links("forums")};
    EXPECT_EQ(pandrel::test::opened_addresses(), expected);
    EXPECT_FALSE(tenvik1::links("help").empty());
    EXPECT_NE(tenvik1::links("help"), tenvik1::links("forums"));
}

TEST_F(MessagesTest, SavingTheSettingsWritesTheFileOrSaysWhyNot) {
    pandrel::test::TempDir dir;
    main->settings.set("username", "sniper");
    main->settings.set("proxy_pass", "proxy-secret-42");

    main->config_path = dir.path() / "tenvik.cfg";
    EXPECT_TRUE(main->save_settings());
    EXPECT_TRUE(tenvik1::read_settings_text(main->config_path).has_value());
    EXPECT_EQ(main->status_text(), "");

    // A file where the directory should be: no write can succeed, not even as root.
    std::ofstream(dir.path() / "plain-file") << "x";
    main->config_path = dir.path() / "plain-file" / "tenvik.cfg";
    EXPECT_FALSE(main->save_settings());
    EXPECT_NE(main->status_text().find("Could not save the settings"), std::string::npos) << main->status_text();
    EXPECT_EQ(main->status_text().find("proxy-secret-42"), std::string::npos);
    EXPECT_TRUE(tenvik1::read_settings_text(dir.path() / "tenvik.cfg").has_value()) << "the earlier file stays";
}
