#pragma once
// Form fields as they arrive: name/value pairs in wire order, names repeated
// for list values.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pandrel::sandbox {

using FieldList = std::vector<std::pair<std::string, std::string>>;

// application/x-www-form-urlencoded text (also a query string) to fields;
// "+" is a blank, a broken percent sequence stays as it is.
FieldList parse_form(std::string_view text);
std::string percent_decode(std::string_view text);

// First value of `name`, if present.
std::optional<std::string> field(const FieldList& fields, std::string_view name);
// Every value of `name`, in order.
std::vector<std::string> field_values(const FieldList& fields, std::string_view name);

// The first value of each name, found in constant time: for requests that
// look up many names (`update` names four per item). It views `fields`,
// which must outlive it unchanged.
class FieldIndex {
public:
    explicit FieldIndex(const FieldList& fields);
    std::optional<std::string_view> first(std::string_view name) const;

private:
    std::unordered_map<std::string_view, std::string_view> first_;
};

// Valid UTF-8 without the control characters XML cannot carry; bad bytes
// become U+FFFD.
std::string clean_text(std::string_view text);
// Text escaped for an XML attribute value.
void append_xml_attribute(std::string& out, std::string_view name, std::string_view value);

}  // namespace pandrel::sandbox
