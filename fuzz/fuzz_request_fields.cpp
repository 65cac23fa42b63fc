// The request-field encoder with arbitrary bytes (UTF-8 among them) in every
// name and value, decoded by the sandbox's form reader as the service reads
// a body or query. The fields are built by a series of set, append and
// erase steps taken from the input; a plain model of those steps says which
// name/value pairs must arrive, in order:
// - flatten() gives the model's pairs, numbers in decimal;
// - the sandbox reads exactly those pairs back from encode(), and finds the
//   first value of each name;
// - the encoded text uses only unreserved characters and "%XX" escapes.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "sandbox/form.h"
#include "service/core/request_fields.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

struct ModelField {
    std::string name;
    bool list = false;
    std::vector<std::string> values;
};

bool allowed(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~' || c == '%' || c == '&' || c == '=';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    // Names the request builders use, so that steps meet the same field.
    static const std::vector<std::string> NAMES = {"newid", "group", "id", "seq", "groupname", "notes", "", "q"};
    tenvik1::RequestFields fields;
    std::vector<ModelField> model;
    auto name_of = [&] {
        return in.ConsumeBool() ? NAMES[in.ConsumeIntegralInRange<std::size_t>(0, NAMES.size() - 1)]
                                : in.ConsumeRandomLengthString(40);
    };
    auto scalar = [&]() -> std::pair<tenvik1::Scalar, std::string> {
        if (in.ConsumeBool()) {
            const auto n = in.ConsumeIntegral<std::int64_t>();
            return {tenvik1::Scalar(n), fuzz::decimal(n)};
        }
        std::string text = in.ConsumeRandomLengthString(200);
        return {tenvik1::Scalar(text), text};
    };
    auto find = [&](const std::string& name) {
        return std::find_if(model.begin(), model.end(), [&](const ModelField& f) { return f.name == name; });
    };
    for (int step = 0; step < 24 && in.remaining_bytes() > 0; ++step) {
        const std::string name = name_of();
        auto at = find(name);
        switch (in.ConsumeIntegralInRange(0, 4)) {
        case 0: {  // a text or number
            auto [value, text] = scalar();
            fields.set(name, std::holds_alternative<std::string>(value) ? tenvik1::FieldValue(std::get<std::string>(value))
                                                                         : tenvik1::FieldValue(std::get<std::int64_t>(value)));
            ModelField f{name, false, {text}};
            if (at != model.end()) *at = f; else model.push_back(f);
            break;
        }
        case 1: {  // a whole list
            std::vector<tenvik1::Scalar> list;
            ModelField f{name, true, {}};
            for (auto n = in.ConsumeIntegralInRange(0, 5); n > 0; --n) {
                auto [value, text] = scalar();
                list.push_back(value);
                f.values.push_back(text);
            }
            fields.set(name, list);
            if (at != model.end()) *at = f; else model.push_back(f);
            break;
        }
        case 2:
        case 3: {  // one more element
            auto [value, text] = scalar();
            fields.append(name, value);
            if (at == model.end())
                model.push_back({name, true, {text}});
            else {
                at->list = true;
                at->values.push_back(text);
            }
            break;
        }
        default:
            fields.erase(name);
            if (at != model.end()) model.erase(at);
            break;
        }
    }

    Pairs expected;
    for (const auto& f : model)
        for (const auto& v : f.values) expected.emplace_back(f.name, v);
    FUZZ_CHECK(fields.flatten() == expected, "flatten: %zu pairs, expected %zu", fields.flatten().size(), expected.size());
    for (const auto& f : model) FUZZ_CHECK(fields.contains(f.name), "field \"%s\" lost", fuzz::shown(f.name).c_str());

    const std::string body = fields.encode();
    for (std::size_t i = 0; i < body.size(); ++i) {
        FUZZ_CHECK(allowed(body[i]), "byte %zu of the body: %s", i, fuzz::shown(body.substr(i, 1)).c_str());
        if (body[i] == '%') {
            FUZZ_CHECK(i + 2 < body.size() && std::string_view("0123456789ABCDEF").find(body[i + 1]) != std::string::npos &&
                           std::string_view("0123456789ABCDEF").find(body[i + 2]) != std::string::npos,
                       "a broken escape at %zu", i);
        }
    }
    const pandrel::sandbox::FieldList got = pandrel::sandbox::parse_form(body);
    const Pairs& arriving = expected;
    if (got != arriving) {
        for (std::size_t i = 0; i < std::max(got.size(), arriving.size()); ++i) {
            const std::string g = i < got.size() ? got[i].first + "=" + got[i].second : "(none)";
            const std::string e = i < arriving.size() ? arriving[i].first + "=" + arriving[i].second : "(none)";
            if (g != e) std::fprintf(stderr, "pair %zu: read \"%s\", sent \"%s\"\n", i, fuzz::shown(g).c_str(), fuzz::shown(e).c_str());
        }
        FUZZ_CHECK(false, "the sandbox read other fields than were sent: %s", fuzz::shown(body).c_str());
    }
    const pandrel::sandbox::FieldIndex index(got);
    for (const auto& f : model) {
        if (f.values.empty()) continue;
        FUZZ_CHECK(index.first(f.name) == f.values.front(), "first value of \"%s\"", fuzz::shown(f.name).c_str());
        FUZZ_CHECK(pandrel::sandbox::field_values(got, f.name).size() == f.values.size(), "values of \"%s\"",
                   fuzz::shown(f.name).c_str());
    }
    return 0;
}
