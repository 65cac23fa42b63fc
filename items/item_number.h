#pragma once
// Reading an eBay item number out of what the user typed, pasted or dropped.

#include <optional>
#include <string>
#include <string_view>

namespace pandrel {

// The number in an item reference that is not digits only: the digits after
// the first "item=", else after the first "QQitemZ", else all the digits of
// the text run together; nothing when no digit is found.
std::optional<std::string> extract_item_number(std::string_view text);

}  // namespace pandrel
