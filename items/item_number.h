#pragma once
// Reading an eBay item number out of what the user typed, pasted or dropped.

#include <optional>
#include <string>
#include <string_view>

namespace pandrel {

// The number in an item reference that is not digits only, by the first rule
// that gives one: the digits after the first "item="; after the first
// "QQitemZ"; the last path segment of an item page address ("/itm/<digits>"
// or "/itm/<anything>/<digits>", before any "?" or "#") when it is 6 to 19
// digits; all the digits of the text run together. None when no digit is found.
std::optional<std::string> extract_item_number(std::string_view text);

}  // namespace pandrel
