// The launcher's set-up: a sandbox service in process and the demo account
// stored before start-up, so that the client signs in with it.

#include "app/guimain.h"
#include "app/process_state.h"
#include "app/sandbox_setup.h"
#include "app/startup.h"
#include "app/startup_steps.h"
#include "sandbox/sandbox_service.h"
#include "service/core/links.h"
#include "service/core/password.h"
#include "service/core/settings_store.h"
#include "service/windows/wx_strings.h"
#include "tests/gui/main_window_fixture.h"
#include "tests/support/gui_test_support.h"

#include <wx/msgdlg.h>

namespace {

class StartupSandbox : public pandrel::test::AppDataTest {
protected:
    void SetUp() override {
        AppDataTest::SetUp();
        previous_base = tenvik1::service_base();
        password = pandrel::random_password();
        pandrel::sandbox::Config config;
        config.accounts = {{pandrel::SANDBOX_DEMO_USER, password}};
        service = std::make_unique<pandrel::sandbox::SandboxService>(std::move(config));
        service->start(0);
        service->populate_demo(pandrel::SANDBOX_DEMO_USER);
        tenvik1::set_service_base(service->base_url());
    }
    void TearDown() override {
        // Without open connections the service stops at once.
        pandrel::test::destroy_top_level_windows();
        pandrel::process().web_client.reset();
        tenvik1::set_service_base(previous_base);
        service->stop();
        tenvik1::reset_password_key();
    }

    std::string previous_base;
    std::string password;
    std::unique_ptr<pandrel::sandbox::SandboxService> service;
};

TEST_F(StartupSandbox, StoredDemoAccountSignsIn) {
    const auto program_dir = tenvik1::program_directory();
    pandrel::prepare_settings_disk(program_dir);
    pandrel::ProcessState& state = pandrel::process();
    pandrel::store_demo_account(state.settings, pandrel::SANDBOX_DEMO_USER, password);
    ASSERT_TRUE(tenvik1::save_settings(state.settings, state.config_path));
    pandrel::reset_process_state();
    pandrel::prepare_settings_disk(program_dir);

    pandrel::guimain* window = nullptr;
    wxTEST_DIALOG(window = pandrel::open_main_window(program_dir),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Data refreshed from server"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(state.settings.get("username"), "demo");
    ASSERT_TRUE(window->go_online2(state.settings.get("password"), false));
    EXPECT_TRUE(window->Online);
    EXPECT_EQ(to_utf8(window->GetTitle()), "Pandrel (Online) - demo");
}

// The sign-in's message shows over the finished first screen: the columns
// laid out and the header drawn with the sort marker on Time Left.
TEST_F(StartupSandbox, SignInMessageShowsOverTheLaidOutGrid) {
    const auto program_dir = tenvik1::program_directory();
    pandrel::prepare_settings_disk(program_dir);
    pandrel::ProcessState& state = pandrel::process();
    pandrel::store_demo_account(state.settings, pandrel::SANDBOX_DEMO_USER, password);
    ASSERT_TRUE(tenvik1::save_settings(state.settings, state.config_path));
    pandrel::reset_process_state();
    pandrel::prepare_settings_disk(program_dir);

    std::vector<int> shown, laid_out;
    int marker_pixels = -1;
    const auto at_message = [&] {
        pandrel::guimain* window = nullptr;
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* main = dynamic_cast<pandrel::guimain*>(top)) window = main;
        ASSERT_NE(window, nullptr);
        wxGrid* grid = window->grid_1;
        for (int col = 0; col < grid->GetNumberCols(); ++col) shown.push_back(grid->GetColSize(col));
        // A layout pass now changes nothing when one has run.
        window->makeresize();
        for (int col = 0; col < grid->GetNumberCols(); ++col) laid_out.push_back(grid->GetColSize(col));

        // The header as it is drawn now: the marker's colour in the Time Left label.
        wxWindow* strip = grid->GetGridColLabelWindow();
        strip->Refresh();
        strip->Update();
        int left = 0;
        for (int col = 0; col < 5; ++col) left += grid->GetColSize(col);
        const wxRect label(strip->ClientToScreen(wxPoint(left, 0)), wxSize(grid->GetColSize(5), grid->GetColLabelSize()));
        const wxImage image = pandrel::test::screen_image(label);
        const wxColour wheat = wxTheColourDatabase->Find("WHEAT");
        marker_pixels = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                marker_pixels += image.GetRed(x, y) == wheat.Red() && image.GetGreen(x, y) == wheat.Green() &&
                                 image.GetBlue(x, y) == wheat.Blue();
    };
    wxTEST_DIALOG(pandrel::open_main_window(program_dir),
                  pandrel::test::ExpectText("Data refreshed from server", wxID_OK, at_message));
    ASSERT_EQ(shown.size(), 8u) << "the default columns";
    EXPECT_EQ(shown, laid_out);
    EXPECT_GT(marker_pixels, 0) << "no sort marker on Time Left";
}

}  // namespace
