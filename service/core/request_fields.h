#pragma once
// Request fields: an ordered map from field name to value. A value is a text,
// a whole number or a list of those; a list is sent once per element under
// the field's name, in order. Setting a name again replaces its value in place.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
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

    bool operator==(const RequestFields& other) const { return fields_ == other.fields_; }

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };

    std::vector<std::pair<std::string, FieldValue>> fields_;
    // Each name's position in fields_: an update of many thousand items sets
    // four fields per item, and a search of the list per field made building
    // it quadratic.
    std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> positions_;

    std::pair<std::string, FieldValue>* entry(std::string_view name);
    const std::pair<std::string, FieldValue>* entry(std::string_view name) const;
};

std::string scalar_text(const Scalar& value);
std::string url_encode(std::string_view text);

}  // namespace tenvik1
