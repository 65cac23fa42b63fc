#include "startup_steps.h"

#include <system_error>

#include "app/constants.h"
#include "app/process_state.h"
#include "service/core/password.h"
#include "service/core/platform.h"
#include "service/core/settings_store.h"
#include "service/core/translate.h"
#include "service/core/webclient2.h"

namespace pandrel {
namespace {

void add_startup_problem(const std::string& sentence) {
    std::string& problem = process().startup_problem;
    if (!problem.empty()) problem += "; ";
    problem += sentence;
}

std::string with_value(std::string text, const std::string& value) {
    if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, value);
    return text;
}

// `reason` is "path: why".
void keep_settings_unsaved(const std::string& reason) {
    process().config_path.clear();
    // TRANSLATORS: followed by the settings file's path and the reason.
    add_startup_problem(tenvik1::tr("The settings file could not be read and is not saved in this run:") + " " +
                        reason);
}

}  // namespace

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
    state.startup_problem.clear();
    std::string error;
    if (tenvik1::prepare_settings_directory(loc.directory, &error)) {
        tenvik1::migrate_old_settings(loc.old_file, loc.file);
    } else {
        // TRANSLATORS: followed by a folder and the system's reason.
        add_startup_problem(tenvik1::tr("Settings cannot be saved:") + " " + error);
    }
    tenvik1::init_password_key(loc.directory);
    state.config_path = loc.file;
    return loc;
}

void load_settings() {
    ProcessState& state = process();
    const std::filesystem::path path = state.config_path;
    if (path.empty()) return;
    tenvik1::SettingsFileText file = tenvik1::read_settings_file(path);
    std::string damage;
    switch (file.state) {
    case tenvik1::FileState::missing:
        return;
    case tenvik1::FileState::read:
        if (parsedata(file.text, tenvik1::SettingsPolicy::apply)) return;
        // TRANSLATORS: why a settings file was not used, after its path.
        damage = path.string() + ": " + tenvik1::tr("not a settings document");
        break;
    case tenvik1::FileState::damaged:
        damage = file.reason;
        break;
    case tenvik1::FileState::unreadable:
        // Not damaged, perhaps only another user's: left where it is.
        keep_settings_unsaved(file.reason);
        return;
    }
    std::string error;
    if (const auto kept = tenvik1::keep_damaged_file(path, &error)) {
        add_startup_problem(with_value(
            // TRANSLATORS: %s is the path of the kept copy of the old settings file.
            tenvik1::tr("The settings file could not be read and was kept as %s; the default settings are in use"),
            kept->string()));
        return;
    }
    keep_settings_unsaved(damage + "; " + error);
}

}  // namespace pandrel
