#pragma once
// Records for the logic tests, built the way the parser leaves them: every
// field present, the whole-number views in step with their texts.

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "service/core/records.h"
#include "service/core/text_format.h"

namespace pandrel::test {

using tenvik1::ItemField;

inline tenvik1::ItemPtr make_item(std::initializer_list<std::pair<ItemField, std::string>> fields) {
    auto item = std::make_shared<tenvik1::ItemRecord>();
    item->set(ItemField::endtimeleft, "3600");
    for (const auto& [field, value] : fields) item->set(field, value);
    item->endtime_value = tenvik1::parse_whole(item->get(ItemField::endtime)).value_or(0);
    item->endtimeleft_value = tenvik1::parse_whole(item->get(ItemField::endtimeleft)).value_or(0);
    return item;
}

inline tenvik1::GroupPtr make_group(std::string id, std::string name) {
    auto group = std::make_shared<tenvik1::GroupRecord>();
    group->set(tenvik1::GroupField::groupid, std::move(id));
    group->set(tenvik1::GroupField::groupname, std::move(name));
    return group;
}

}  // namespace pandrel::test
