// The item number of the add box, read by the client and by the sandbox
// service from the same text: the client trims what was typed and looks the
// number up (add_lookup); the text goes as `newid` through the form encoder
// to the sandbox, whose reply the client's record parser reads. On every
// input the two agree:
// - an item the service tracks carries the number the client looked for;
// - a number of 6 to 19 digits that the client finds is tracked;
// - text in which the client finds no number tracks nothing.

#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "items/item_command_rules.h"
#include "sandbox/form.h"
#include "sandbox/service_state.h"
#include "service/core/record_parser.h"
#include "service/core/request_fields.h"
#include "service/core/text_format.h"

namespace {

namespace sb = pandrel::sandbox;

constexpr std::int64_t NOW = 1797844870;

sb::Reply call(sb::ServiceState& service, const char* operation, const tenvik1::RequestFields& fields,
               const std::string& session) {
    return service.handle({"POST", operation, sb::parse_form(fields.encode()), session, "127.0.0.1"}, NOW);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = tenvik1::trim(fuzz::as_text(data, size));
    const pandrel::AddLookup lookup = pandrel::add_lookup(text, {});
    const bool has_digit = text.find_first_of("0123456789") != std::string::npos;

    sb::ServiceState service(1);
    service.add_account("demo", "secret");
    const sb::Reply login = call(service, "login", {{"login", "demo"}, {"pass", "secret"}}, "");
    const std::string cookie = login.set_cookie.substr(0, login.set_cookie.find(';'));
    const std::string session = cookie.substr(cookie.find('=') + 1);
    FUZZ_CHECK(login.status == 200 && !session.empty(), "no session");

    const sb::Reply reply = call(service, "addnew", {{"newid", text}}, session);
    FUZZ_CHECK(reply.status == 200, "addnew: HTTP %d", reply.status);
    tenvik1::SettingsTable settings;
    const auto read = tenvik1::_parsedata(reply.body, settings, {}, {}, tenvik1::SettingsPolicy::ignore);
    FUZZ_CHECK(read.ok && read.items.size() <= 1, "reply not read or %zu items", read.items.size());

    if (read.items.size() == 1) {
        const std::string& tracked = read.items[0]->get(tenvik1::ItemField::ebayid);
        FUZZ_CHECK(tracked == lookup.number, "the service tracks %s, the client looks for %s", tracked.c_str(),
                   fuzz::shown(lookup.number).c_str());
    }
    if (has_digit && tenvik1::is_digits(lookup.number) && lookup.number.size() >= 6 && lookup.number.size() <= 19)
        FUZZ_CHECK(read.items.size() == 1, "the client's number %s is not tracked", lookup.number.c_str());
    if (!has_digit) FUZZ_CHECK(read.items.empty(), "text without a digit tracked an item");
    return 0;
}
