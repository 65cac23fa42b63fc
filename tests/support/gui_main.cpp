// Main of the GUI test binary: GoogleTest first, then wx. Listing the tests
// (ctest's discovery) needs no display, so wx is not started for it.

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include "app/pandrel_app.h"
#include "app/process_state.h"
#include "app/startup.h"
#include "app/startup_steps.h"
#include "service/core/links.h"
#include "service/core/password.h"
#include "service/core/platform.h"
#include "service/windows/generic.h"
#include "service/windows/wx_strings.h"
#include "tests/support/gui_test_support.h"

namespace pandrel::test {

// The program's application object, so that a stray exception is handled as
// in the program.
class TestApp : public pandrel::PandrelApp {
public:
    // The tests' arguments are GoogleTest's; wx must not parse them.
    bool OnInit() override { return true; }
};

}  // namespace pandrel::test

namespace {

void fail_on_assert(const wxString& file, int line, const wxString& func, const wxString& cond,
                    const wxString& msg) {
    ADD_FAILURE_AT(to_utf8(file).c_str(), line)
        << "wx assertion \"" << to_utf8(cond) << "\" failed in " << to_utf8(func) << ": "
        << to_utf8(msg);
}

std::string describe(wxDialog* dialog) {
    if (auto* message = dynamic_cast<wxMessageDialog*>(dialog))
        return "message box \"" + to_utf8(message->GetMessage()) + "\"";
    return to_utf8(dialog->GetClassInfo()->GetClassName()) + " \"" + to_utf8(dialog->GetTitle()) +
           "\"";
}

// Registered before any wxTEST_DIALOG hook, so it is asked last: only a
// dialog that no expectation took reaches it. Without it the dialog would
// show and wait for a click that never comes.
class UnexpectedDialogHook : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override {
        ADD_FAILURE() << "unexpected modal dialog, cancelled: " << describe(dialog);
        return wxID_CANCEL;
    }
};

// The service address the build was made for, restored for every test.
std::string& default_service_base() {
    static std::string base = tenvik1::service_base();
    return base;
}

void reset_for_test() {
    pandrel::reset_process_state();
    pandrel::reset_language();
    pandrel::install_translator();
    pandrel::hand_tables_to_core();
    tenvik1::identity().system = tenvik1::detect_system();
    tenvik1::set_service_base(default_service_base());
    tenvik1::reset_password_key();
    pandrel::test::opened_addresses().clear();
    tenvik1::set_web_opener(
        [](const std::string& address) { pandrel::test::opened_addresses().push_back(address); });
}

class GuiListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { reset_for_test(); }

    void OnTestEnd(const testing::TestInfo& info) override {
        if (info.result()->Failed()) {
            std::string name = std::string(info.test_suite_name()) + "." + info.name() + ".png";
            for (char& c : name)
                if (c == '/') c = '_';
            const auto file = pandrel::test::screenshot_directory() / name;
            if (pandrel::test::save_screenshot(file))
                std::fprintf(stderr, "screenshot of the failure: %s\n", file.c_str());
        }
        pandrel::test::destroy_top_level_windows();
        reset_for_test();
    }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(pandrel::test::TestApp);

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

    // What ctest sets, also for a run by hand: X11 for screenshots and input
    // simulation, no overlay scrollbars, and no session bus, so that no test
    // reaches the desktop's real secret store or accessibility bridge.
    ::setenv("GDK_BACKEND", "x11", 0);
    ::setenv("GTK_OVERLAY_SCROLLING", "0", 0);
    ::setenv("NO_AT_BRIDGE", "1", 0);
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");

    pandrel::init_program();
    default_service_base();
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "gui_tests: cannot start the GUI (is DISPLAY set? run under xvfb-run -a)\n");
        return 1;
    }
    int rc = 1;
    if (wxTheApp->CallOnInit()) {
        wxSetAssertHandler(fail_on_assert);
        delete wxLog::SetActiveTarget(new wxLogStderr);
        pandrel::init_image_handlers();  // screenshots are PNG
        pandrel::install_translator();
        UnexpectedDialogHook unexpected_dialogs;
        unexpected_dialogs.Register();
        testing::UnitTest::GetInstance()->listeners().Append(new GuiListener);
        {
            // One active loop for the run, so that yielding does not make a
            // new one every round.
            wxGUIEventLoop loop;
            wxEventLoopActivator activate(&loop);
            rc = RUN_ALL_TESTS();
        }
        pandrel::test::destroy_top_level_windows();
        wxTheApp->OnExit();
    }
    wxEntryCleanup();
    return rc;
}
