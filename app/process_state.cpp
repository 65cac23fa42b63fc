#include "process_state.h"

#include <system_error>

#include "service/core/record_parser.h"
#include "service/core/settings_store.h"

namespace pandrel {

ProcessState& process() {
    static ProcessState state;
    return state;
}

void reset_process_state() {
    ProcessState& s = process();
    s.settings = tenvik1::make_default_settings();
    s.items.clear();
    s.listed_items.clear();
    s.groups.clear();
    s.sort = CurrentSort{};
    s.web_client.reset();
    s.config_path.clear();
    s.startup_problem.clear();
}

bool parsedata(std::string_view xml, tenvik1::SettingsPolicy policy) {
    ProcessState& s = process();
    tenvik1::ParseResult result = tenvik1::_parsedata(xml, s.settings, s.items, s.groups, policy);
    if (!result.ok) return false;
    s.items = std::move(result.items);
    s.groups = std::move(result.groups);
    return true;
}

bool _loadconfig(const std::filesystem::path& path, tenvik1::SettingsPolicy policy) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return false;
    const std::optional<std::string> text = tenvik1::read_settings_text(path);
    if (!text) return false;
    return parsedata(*text, policy);
}

}  // namespace pandrel
