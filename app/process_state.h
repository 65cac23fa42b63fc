#pragma once
// The process-wide state: one settings table, the item table with the listed
// items, the group table, the current sort and the shared web client. Windows
// keep pointers to these members, never copies; resetting or parsing assigns
// into them, so such pointers stay valid for the life of the process.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "items/sorting.h"
#include "service/core/record_parser.h"
#include "service/core/records.h"
#include "service/core/settings_table.h"
#include "service/core/webclient2.h"

namespace pandrel {

using CurrentSort = SortOrder;

struct ProcessState {
    tenvik1::SettingsTable settings;
    tenvik1::ItemTable items;
    tenvik1::ItemTable listed_items;  // the rows of the items grid, same records as `items`
    tenvik1::GroupTable groups;
    CurrentSort sort;
    std::shared_ptr<webclient2::WebClient> web_client;  // none until the main window makes one
    // The settings file; empty for a run that must not write it (one that
    // exists but could not be read and could not be kept aside).
    std::filesystem::path config_path;
    // What start-up could not do with the settings directory or file, worded
    // for the status line; the main window shows it.
    std::string startup_problem;
};

ProcessState& process();

// Defaults in the settings table (a fresh utmcc), empty tables, the default
// sort, no web client, no settings path.
void reset_process_state();

// Hands XML (settings file, snapshot or service reply) to the record parser
// and makes the tables it returns the process's tables. Text that is not a
// well-formed document changes nothing. Returns whether it was one.
// Service replies and snapshot files must not change settings (a reply could
// otherwise switch the proxy or the certificate check), so only the settings
// file is read with SettingsPolicy::apply.
bool parsedata(std::string_view xml, tenvik1::SettingsPolicy policy = tenvik1::SettingsPolicy::ignore);

// Reads a settings or snapshot file (gzip, or plain XML) into the tables.
// Nothing at the path, or a file that cannot be read: nothing changes.
// Open File passes SettingsPolicy::ignore.
bool _loadconfig(const std::filesystem::path& path,
                 tenvik1::SettingsPolicy policy = tenvik1::SettingsPolicy::apply);

}  // namespace pandrel
