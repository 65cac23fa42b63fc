#pragma once
// Request fields: an ordered map from field name to value. A value is a text,
// a whole number or a list of those; a list is sent once per element under
// the field's name, in order. Setting a name again replaces its value in place.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tenvik1 {

using Scalar = std::variant<std::string, std::int64_t>;
using FieldValue = std::variant<std::string, std::int64_t, std::vector<Scalar>>;

class RequestFields {
public:
    RequestFields() = default;
    RequestFields(std::initializer_list<std::pair<std::string, FieldValue>> init);

    void set(std::string_view name, FieldValue value);
    // Appends to a list-valued field, making it a list when absent.
    void append(std::string_view name, Scalar value);
    bool contains(std::string_view name) const;
    const FieldValue* find(std::string_view name) const;
    void erase(std::string_view name);
    bool empty() const { return fields_.empty(); }

    const std::vector<std::pair<std::string, FieldValue>>& entries() const { return fields_; }
    // Name/value pairs as they go on the wire: lists expanded, numbers as text.
    std::vector<std::pair<std::string, std::string>> flatten() const;
    // application/x-www-form-urlencoded text of flatten(), UTF-8 percent-encoded.
    std::string encode() const;

    bool operator==(const RequestFields&) const = default;

private:
    std::vector<std::pair<std::string, FieldValue>> fields_;
};

std::string scalar_text(const Scalar& value);
std::string url_encode(std::string_view text);

}  // namespace tenvik1
