// The sandbox's reading of form bodies and its request log's bounds, without
// a server.

#include <gtest/gtest.h>

#include "sandbox/form.h"
#include "sandbox/request_log.h"

namespace {

using pandrel::sandbox::FieldList;
using pandrel::sandbox::LoggedRequest;

TEST(SandboxForm, BodiesAreDecodedAndBrokenEscapesKept) {
    struct Case {
        const char* text;
        FieldList fields;
    };
    const Case cases[] = {
        {"a=1&b=x+y", {{"a", "1"}, {"b", "x y"}}},
        {"n=%41%42c&%6E%61me=%C3%A4", {{"n", "ABc"}, {"name", "\xC3\xA4"}}},
        {"n=100%25", {{"n", "100%"}}},
        {"n=%4", {{"n", "%4"}}},
        {"n=%zz%", {{"n", "%zz%"}}},
        {"n=%%41", {{"n", "%A"}}},
        {"flag&&=x&k=a=b", {{"flag", ""}, {"", "x"}, {"k", "a=b"}}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(pandrel::sandbox::parse_form(c.text), c.fields) << c.text;

    const FieldList fields = {{"seq", "1"}, {"id1", "1001"}, {"seq", "2"}, {"id1", "9"}};
    const pandrel::sandbox::FieldIndex index(fields);
    EXPECT_EQ(index.first("id1"), "1001");
    EXPECT_EQ(index.first("seq"), "1");
    EXPECT_EQ(index.first("id2"), std::nullopt);
}

TEST(SandboxRequestLog, KeepsAPrefixOfEachRequestsFields) {
    constexpr std::size_t BUDGET = 64u << 10;
    static_assert(pandrel::sandbox::LOGGED_FIELD_BYTES == BUDGET);
    struct Case {
        const char* name;
        std::vector<FieldList> adds;  // one call each: the query, then the body
        FieldList logged;
        bool cut;
    };
    const std::string ae = "\xC3\xA4";
    std::string many_ae;
    for (int i = 0; i < 40000; ++i) many_ae += ae;
    const Case cases[] = {
        {"within the budget", {{{"a", "1"}}, {{"b", "2"}}}, {{"a", "1"}, {"b", "2"}}, false},
        {"the crossing value cut, the rest left out",
         {{{"a", std::string(40000, 'x')}, {"b", std::string(40000, 'y')}, {"c", "z"}}},
         {{"a", std::string(40000, 'x')}, {"b", std::string(25534, 'y')}},
         true},
        {"cut between characters", {{{"n", many_ae}}}, {{"n", many_ae.substr(0, 65534)}}, true},
        {"one budget for query and body",
         {{{"q", std::string(65529, 'x')}}, {{"bb", "123456"}}},
         {{"q", std::string(65529, 'x')}, {"bb", "1234"}},
         true},
        {"no room left for a name",
         {{{"q", std::string(BUDGET - 1, 'x')}}, {{"long", "v"}}},
         {{"q", std::string(BUDGET - 1, 'x')}},
         true},
    };
    for (const auto& c : cases) {
        LoggedRequest entry;
        for (const auto& fields : c.adds) pandrel::sandbox::add_logged_fields(entry, fields);
        EXPECT_EQ(entry.fields, c.logged) << c.name;
        EXPECT_EQ(entry.fields_cut, c.cut) << c.name;
    }
}

TEST(SandboxRequestLog, KeepsTheNewestRequestsWithinItsCountAndSize) {
    auto request = [](int n, std::size_t pad) {
        LoggedRequest r;
        r.method = "POST";
        r.path = "/client/update";
        r.fields = {{"n", std::to_string(n)}, {"pad", std::string(pad, 'x')}};
        return r;
    };
    auto numbers = [](const pandrel::sandbox::RequestLog& log) {
        std::vector<std::string> out;
        for (const auto& r : log.entries()) out.push_back(*r.value("n"));
        return out;
    };
    pandrel::sandbox::RequestLog by_count(3, 1u << 30);
    for (int n = 1; n <= 5; ++n) by_count.add(request(n, 10));
    EXPECT_EQ(numbers(by_count), (std::vector<std::string>{"3", "4", "5"}));

    pandrel::sandbox::RequestLog by_size(1000, 100u << 10);
    for (int n = 1; n <= 10; ++n) by_size.add(request(n, 30u << 10));
    EXPECT_EQ(numbers(by_size), (std::vector<std::string>{"8", "9", "10"}));
    EXPECT_LE(by_size.bytes(), 100u << 10);

    by_size.clear();
    EXPECT_TRUE(by_size.entries().empty());
    EXPECT_EQ(by_size.bytes(), 0u);
}

}  // namespace
