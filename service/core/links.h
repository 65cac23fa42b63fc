#pragma once
// The service's addresses (`links`) and base fields (`linksdata`) by operation
// key. The base address is a build option (PANDREL_SERVICE_URL) that the
// program's own code may change before start-up (the sandbox launcher, tests).

#include <map>
#include <string>
#include <string_view>

#include "request_fields.h"

namespace tenvik1 {

void set_service_base(std::string base_url);  // e.g. "http://127.0.0.1:8080"
const std::string& service_base();

// Address for an operation key; empty for an unknown key.
std::string links(std::string_view key);
// A fresh copy of the operation's base fields (empty for keys without any).
RequestFields linksdata(std::string_view key);
// `linksdata` entry of `ebayhelp`: a path suffix, not a field map.
std::string linksdata_text(std::string_view key);

// The country prefix: the `country` setting followed by "/", or "us/".
std::string country_prefix(std::string_view country);
// viewitem address + country prefix + item number.
std::string item_page_address(std::string_view country, std::string_view ebayid);
// ebayhelp address + country prefix + the ebayhelp path.
std::string ebay_help_address(std::string_view country);

}  // namespace tenvik1
