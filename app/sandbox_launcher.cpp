// pandrel-sandbox: the client against a sandbox service running in the same
// process, with a settings folder of its own and a fresh demo account.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/process_state.h"
#include "app/sandbox_setup.h"
#include "app/startup.h"
#include "sandbox/sandbox_service.h"
#include "service/core/links.h"
#include "service/core/settings_store.h"
#include "service/core/webclient2.h"

int main() {
    namespace fs = std::filesystem;
    // Before the service's thread starts.
    webclient2::global_init();

    const fs::path state_dir = pandrel::sandbox_state_directory();
    std::error_code ec;
    fs::create_directories(state_dir, ec);
    if (!ec) fs::permissions(state_dir, fs::perms::owner_all, fs::perm_options::replace, ec);
    if (ec) {
        std::fprintf(stderr, "pandrel-sandbox: cannot use %s: %s\n", state_dir.c_str(), ec.message().c_str());
        return 1;
    }
    // The client finds its settings folder through APPDATA; pointing it here
    // keeps the user's own settings out of reach.
    ::setenv("APPDATA", state_dir.c_str(), 1);

    const std::string password = pandrel::random_password();
    if (password.empty()) {
        std::fprintf(stderr, "pandrel-sandbox: no random source for the demo password\n");
        return 1;
    }
    pandrel::sandbox::Config config;
    config.accounts = {{pandrel::SANDBOX_DEMO_USER, password}};
    pandrel::sandbox::SandboxService service(std::move(config));
    try {
        service.start(0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pandrel-sandbox: cannot start the sandbox service: %s\n", e.what());
        return 1;
    }
    service.populate_demo(pandrel::SANDBOX_DEMO_USER);
    tenvik1::set_service_base(service.base_url());

    std::printf("Sandbox service: %s\n", service.base_url().c_str());
    std::printf("Demo account:    user \"%s\", password \"%s\" (new at every start)\n",
                pandrel::SANDBOX_DEMO_USER, password.c_str());
    std::printf("Client settings: %s\n", (state_dir / tenvik1::CONFIG_DIR).c_str());
    std::fflush(stdout);

    const int rc = pandrel::start_with([&] {
        std::string error;
        if (!pandrel::store_demo_account_in_settings(pandrel::SANDBOX_DEMO_USER, password, &error))
            std::fprintf(stderr, "pandrel-sandbox: could not store the demo account: %s\n", error.c_str());
    });
    // An idle kept-alive connection would hold the service's stop back.
    pandrel::process().web_client.reset();
    service.stop();
    return rc;
}
