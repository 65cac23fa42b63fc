#include "xml_tags.h"

#include <pugixml.hpp>

namespace tenvik1 {
namespace {

pugi::xml_node find_tag(const pugi::xml_document& doc, std::string_view tag) {
    return doc.find_node([tag](const pugi::xml_node& node) {
        return node.type() == pugi::node_element && tag == node.name();
    });
}

bool load(pugi::xml_document& doc, std::string_view xml) {
    if (xml.empty()) return false;
    return static_cast<bool>(doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_auto));
}

}  // namespace

Attributes parsexmltag(std::string_view xml, std::string_view tag) {
    Attributes attributes;
    pugi::xml_document doc;
    if (!load(doc, xml)) return attributes;
    const pugi::xml_node node = find_tag(doc, tag);
    for (const pugi::xml_attribute& a : node.attributes()) attributes.emplace(a.name(), a.value());
    return attributes;
}

bool has_xml_tag(std::string_view xml, std::string_view tag) {
    pugi::xml_document doc;
    return load(doc, xml) && find_tag(doc, tag);
}

}  // namespace tenvik1
