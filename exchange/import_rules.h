#pragma once
// The watch-list import's reading of the `preimport` reply and its question.
// No window.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pandrel {

// The `number` of the reply's `numberofitems` element as the service wrote
// it; nothing when the reply has no such element or it has no `number`.
std::optional<std::string> watch_count(std::string_view reply);

// "You have %s active item." (the count is 1) or "You have %s active items."
// with `number` in place of %s, then a line break and "Import/Update all?".
std::string import_question(std::string_view number);

// The `itemid` of each `watchitem` child of the first `numberofitems`
// element, in document order; an element without one gives an empty text.
// A reply that is not XML gives none.
std::vector<std::string> watch_items(std::string_view reply);

// The closing message: whether the import left the item count as it was.
std::string import_summary(std::size_t count_before, std::size_t count_after);

}  // namespace pandrel
