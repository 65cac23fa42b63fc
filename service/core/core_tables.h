#pragma once
// Lookup tables that the client builds at start-up (translated where needed)
// and hands to the core library, which uses them to derive display fields.

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tenvik1 {

using LabelIdRows = std::vector<std::pair<std::string, std::string>>;  // (label, id)

struct CoreTables {
    LabelIdRows payment_ids;                      // PAYMENT_IDS
    std::map<std::string, LabelIdRows> stage_ids; // STAGE_IDS: party -> rows
    std::map<std::string, int> country_ids;       // COUNTRYIDS
};

void set_core_tables(CoreTables tables);
const CoreTables& core_tables();

}  // namespace tenvik1
