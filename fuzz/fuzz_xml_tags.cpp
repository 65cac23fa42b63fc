// parsexmltag on arbitrary bytes, for each element the client reads this way
// and for a tag taken from the input: never a crash, and the attributes are
// those of the first element of that name in document order (a second,
// plain reading of the document says which), none when it has none.

#include <pugixml.hpp>

#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "service/core/xml_tags.h"

namespace {

// The first element named `tag` in document order, in a plain reading;
// walked without recursion, as documents may nest deeply.
pugi::xml_node first_named(const pugi::xml_document& doc, const std::string& tag) {
    pugi::xml_node node = doc.first_child();
    while (node) {
        if (node.type() == pugi::node_element && tag == node.name()) return node;
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling()) node = node.parent();
        if (node) node = node.next_sibling();
    }
    return {};
}

void check(std::string_view xml, const std::string& tag) {
    const tenvik1::Attributes got = tenvik1::parsexmltag(xml, tag);
    const bool has = tenvik1::has_xml_tag(xml, tag);
    tenvik1::Attributes expected;
    bool found = false;
    pugi::xml_document doc;
    if (!xml.empty() && doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_auto)) {
        if (const pugi::xml_node node = first_named(doc, tag)) {
            found = true;
            for (pugi::xml_attribute a : node.attributes()) expected.emplace(a.name(), a.value());
        }
    }
    FUZZ_CHECK(has == found, "has_xml_tag(\"%s\") is %d", fuzz::shown(tag).c_str(), int(has));
    FUZZ_CHECK(got == expected, "parsexmltag(\"%s\"): %zu attributes, expected %zu", fuzz::shown(tag).c_str(),
               got.size(), expected.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view xml = fuzz::as_text(data, size);
    for (const char* tag : {"session", "client", "numberofitems", "error"}) check(xml, tag);
    // Names of the first few tags of the input, as other tags.
    std::size_t open = xml.find('<');
    for (int n = 0; n < 3 && open != std::string_view::npos && open < 512; ++n, open = xml.find('<', open + 1)) {
        std::size_t end = open + 1;
        while (end < xml.size() && std::strchr(" \t\r\n/>", xml[end]) == nullptr && end - open < 64) ++end;
        check(xml, std::string(xml.substr(open + 1, end - open - 1)));
    }
    return 0;
}
