#pragma once
// The one reader for settings files, service record replies and snapshot
// files. All three share a layout (see docs/protocol.md): a root element with
// optional `settings`, `items` and `groups` children. A table the document
// lacks comes back unchanged; bad, truncated or empty input changes nothing
// and never throws.

#include <string_view>

#include "records.h"
#include "settings_table.h"
#include "text_format.h"  // utf8_prefix_length

namespace tenvik1 {

struct ParseResult {
    bool ok = false;  // the text was a well-formed document
    SettingsTable settings;
    ItemTable items;
    GroupTable groups;
};

// Whether a `settings` element of the document is applied. Files the user
// opens and replies of the service have no business changing the proxy or
// the certificate check; their callers pass `ignore`.
enum class SettingsPolicy { apply, ignore };

// `settings` is updated in place as well as returned, as callers share it.
ParseResult _parsedata(std::string_view xml, SettingsTable& settings, const ItemTable& items,
                       const GroupTable& groups, SettingsPolicy policy = SettingsPolicy::apply);

// Fills the eight display fields and the whole-number views from the stored
// fields; endtime and endtimeleft become whole numbers ("0" when not numeric).
// See docs/records.md for the derivations.
void derive_display_fields(ItemRecord& item);

}  // namespace tenvik1
