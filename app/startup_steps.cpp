#include "startup_steps.h"

#include <system_error>

#include "app/constants.h"
#include "app/process_state.h"
#include "service/core/password.h"
#include "service/core/platform.h"
#include "service/core/settings_store.h"
#include "service/core/webclient2.h"

namespace pandrel {

void init_program() {
    tenvik1::Identity& id = tenvik1::identity();
    id.system = tenvik1::detect_system();
    id.version = VERSION;
    webclient2::myua = user_agent(VERSION, id.system, tenvik1::platform_description(),
                                  tenvik1::locale_tag());
    reset_process_state();
}

std::string user_agent(std::string_view version, std::string_view system,
                       std::string_view platform, std::string_view locale_tag) {
    std::string ua = PRODUCT_NAME;
    ua += '/';
    ua += version;
    ua += " (";
    ua += system;
    ua += "; ";
    ua += platform;
    ua += "; ";
    ua += locale_tag;
    ua += ')';
    return ua;
}

SettingsLocation settings_location(const std::filesystem::path& program_dir) {
    SettingsLocation loc;
    loc.old_file = program_dir / CONFIG_FILE;
    loc.directory = tenvik1::settings_directory();
    loc.file = loc.directory / CONFIG_FILE;
    return loc;
}

std::filesystem::path enter_program_directory() {
    std::filesystem::path dir = tenvik1::program_directory();
    std::error_code ec;
    if (!dir.empty()) std::filesystem::current_path(dir, ec);
    return dir;
}

SettingsLocation prepare_settings_disk(const std::filesystem::path& program_dir) {
    ProcessState& state = process();
    SettingsLocation loc = settings_location(program_dir);
    std::string error;
    if (tenvik1::prepare_settings_directory(loc.directory, &error)) {
        tenvik1::migrate_old_settings(loc.old_file, loc.file);
        state.startup_problem.clear();
    } else {
        state.startup_problem = loc.directory.string() + ": " + error;
    }
    tenvik1::init_password_key(loc.directory);
    state.config_path = loc.file;
    return loc;
}

void load_settings() { _loadconfig(process().config_path); }

}  // namespace pandrel
