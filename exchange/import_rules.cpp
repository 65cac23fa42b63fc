#include "import_rules.h"

#include <pugixml.hpp>

#include "service/core/text_format.h"
#include "service/core/translate.h"
#include "service/core/xml_tags.h"

namespace pandrel {

std::optional<std::string> watch_count(std::string_view reply) {
    const tenvik1::Attributes element = tenvik1::parsexmltag(reply, "numberofitems");
    const auto number = element.find("number");
    if (number == element.end()) return std::nullopt;
    return number->second;
}

std::string import_question(std::string_view number) {
    std::string text = tenvik1::parse_whole(number) == 1
                           // TRANSLATORS: %s is the number of items on the eBay watch list, here 1;
                           // "Import/Update all?" follows on the next line.
                           ? tenvik1::tr("You have %s active item.")
                           // TRANSLATORS: %s is the number of items on the eBay watch list, not 1;
                           // "Import/Update all?" follows on the next line.
                           : tenvik1::tr("You have %s active items.");
    if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, number);
    // TRANSLATORS: second line of the question "You have %s active items.".
    return text + "\n" + tenvik1::tr("Import/Update all?");
}

std::vector<std::string> watch_items(std::string_view reply) {
    pugi::xml_document doc;
    if (reply.empty() || !doc.load_buffer(reply.data(), reply.size(), pugi::parse_default, pugi::encoding_utf8))
        return {};
    const pugi::xml_node list = doc.find_node([](const pugi::xml_node& node) {
        return node.type() == pugi::node_element && std::string_view(node.name()) == "numberofitems";
    });
    std::vector<std::string> numbers;
    for (const pugi::xml_node& item : list.children("watchitem")) numbers.emplace_back(item.attribute("itemid").value());
    return numbers;
}

std::string import_summary(std::size_t count_before, std::size_t count_after) {
    return count_after == count_before ? tenvik1::tr("No new items added") : tenvik1::tr("Import completed");
}

}  // namespace pandrel
