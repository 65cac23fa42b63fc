#include "request_fields.h"

#include <cstddef>

namespace tenvik1 {

namespace {

bool is_unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '~';
}

}  // namespace

RequestFields::RequestFields(std::initializer_list<std::pair<std::string, FieldValue>> init) {
    for (const auto& [name, value] : init) set(name, value);
}

std::pair<std::string, FieldValue>* RequestFields::entry(std::string_view name) {
    const auto it = positions_.find(name);
    return it == positions_.end() ? nullptr : &fields_[it->second];
}

const std::pair<std::string, FieldValue>* RequestFields::entry(std::string_view name) const {
    const auto it = positions_.find(name);
    return it == positions_.end() ? nullptr : &fields_[it->second];
}

void RequestFields::set(std::string_view name, FieldValue value) {
    if (auto* it = entry(name)) {
        it->second = std::move(value);
        return;
    }
    positions_.emplace(std::string(name), fields_.size());
    fields_.emplace_back(std::string(name), std::move(value));
}

void RequestFields::append(std::string_view name, Scalar value) {
    auto* it = entry(name);
    if (it == nullptr) {
        positions_.emplace(std::string(name), fields_.size());
        fields_.emplace_back(std::string(name), std::vector<Scalar>{std::move(value)});
        return;
    }
    if (auto* list = std::get_if<std::vector<Scalar>>(&it->second)) {
        list->push_back(std::move(value));
        return;
    }
    // A scalar already there becomes the list's first element.
    Scalar first = std::holds_alternative<std::string>(it->second)
                       ? Scalar(std::get<std::string>(it->second))
                       : Scalar(std::get<std::int64_t>(it->second));
    it->second = std::vector<Scalar>{std::move(first), std::move(value)};
}

bool RequestFields::contains(std::string_view name) const { return find(name) != nullptr; }

const FieldValue* RequestFields::find(std::string_view name) const {
    const auto* it = entry(name);
    return it == nullptr ? nullptr : &it->second;
}

void RequestFields::erase(std::string_view name) {
    const auto it = positions_.find(name);
    if (it == positions_.end()) return;
    const std::size_t position = it->second;
    positions_.erase(it);
    fields_.erase(fields_.begin() + static_cast<std::ptrdiff_t>(position));
    for (std::size_t i = position; i < fields_.size(); ++i) positions_.find(fields_[i].first)->second = i;
}

std::vector<std::pair<std::string, std::string>> RequestFields::flatten() const {
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(fields_.size());
    for (const auto& [name, value] : fields_) {
        if (const auto* text = std::get_if<std::string>(&value))
            out.emplace_back(name, *text);
        else if (const auto* number = std::get_if<std::int64_t>(&value))
            out.emplace_back(name, std::to_string(*number));
        else
            for (const auto& element : std::get<std::vector<Scalar>>(value))
                out.emplace_back(name, scalar_text(element));
    }
    return out;
}

std::string RequestFields::encode() const {
    std::string out;
    for (const auto& [name, value] : flatten()) {
        if (!out.empty()) out += '&';
        out += url_encode(name);
        out += '=';
        out += url_encode(value);
    }
    return out;
}

std::string scalar_text(const Scalar& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    return std::to_string(std::get<std::int64_t>(value));
}

std::string url_encode(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3 / 2);
    for (unsigned char c : text) {
        if (is_unreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 0x0F];
        }
    }
    return out;
}

}  // namespace tenvik1
