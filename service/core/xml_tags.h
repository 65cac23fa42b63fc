#pragma once
// Reading one element's attributes out of a reply.

#include <map>
#include <string>
#include <string_view>

namespace tenvik1 {

using Attributes = std::map<std::string, std::string>;
// The attributes of the first element named `tag` anywhere in the document;
// empty when there is none, or the text is empty or not XML.
Attributes parsexmltag(std::string_view xml, std::string_view tag);
// True when such an element exists (it may carry no attributes).
bool has_xml_tag(std::string_view xml, std::string_view tag);

}  // namespace tenvik1
