#include "core_tables.h"

#include <utility>

namespace tenvik1 {
namespace {

CoreTables& tables() {
    static CoreTables instance;
    return instance;
}

}  // namespace

void set_core_tables(CoreTables t) { tables() = std::move(t); }

const CoreTables& core_tables() { return tables(); }

}  // namespace tenvik1
