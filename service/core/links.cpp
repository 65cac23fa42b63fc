#include "links.h"

#include <array>
#include <utility>

#ifndef PANDREL_SERVICE_URL
#define PANDREL_SERVICE_URL "http://127.0.0.1:8080"
#endif

namespace tenvik1 {

namespace {

std::string& base_storage() {
    static std::string base = PANDREL_SERVICE_URL;
    return base;
}

struct Link {
    std::string_view key;
    std::string_view path;  // relative to the service base unless absolute
};

// The group operations share one address; their base field `action` tells
// the service which one it is.
constexpr std::array LINKS{
    Link{"addnew", "/client/addnew"},
    Link{"bidding", "/client/bidding"},
    Link{"groups", "/client/groups"},
    Link{"groupadd", "/client/groups"},
    Link{"groupupdate", "/client/groups"},
    Link{"groupdel", "/client/groups"},
    Link{"groupmove", "/client/groups"},
    Link{"update", "/client/update"},
    Link{"sched", "/client/sched"},
    Link{"preimport", "/client/preimport"},
    Link{"import", "/client/import"},
    Link{"profile", "/client/profile"},
    Link{"logout", "/client/logout"},
    Link{"test", "/client/test"},
    Link{"login", "/client/login"},
    Link{"checkupdate", "/client/checkupdate"},
    Link{"ping", "/client/ping"},
    Link{"urchin", "/client/urchin"},
    Link{"download", "/download"},
    Link{"help", "/help"},
    Link{"forums", "/forums"},
    // eBay ignores the path segment before the item number, so the country
    // prefix can sit there and the page still opens.
    Link{"viewitem", "https://www.ebay.com/itm/"},
    Link{"ebayhelp", "https://www.ebay.com/help/"},
};

bool is_absolute(std::string_view path) {
    return path.starts_with("http://") || path.starts_with("https://");
}

}  // namespace

void set_service_base(std::string base_url) {
    while (!base_url.empty() && base_url.back() == '/') base_url.pop_back();
    base_storage() = std::move(base_url);
}

const std::string& service_base() { return base_storage(); }

std::string links(std::string_view key) {
    for (const auto& link : LINKS) {
        if (link.key != key) continue;
        if (is_absolute(link.path)) return std::string(link.path);
        return service_base() + std::string(link.path);
    }
    return {};
}

RequestFields linksdata(std::string_view key) {
    if (key == "groupadd") return {{"action", std::string("add")}};
    if (key == "groupupdate") return {{"action", std::string("update")}};
    if (key == "groupdel") return {{"action", std::string("delete")}};
    if (key == "groupmove") return {{"action", std::string("move")}};
    return {};
}

std::string linksdata_text(std::string_view key) {
    if (key == "ebayhelp") return "buying/bidding/automatic-bidding?id=4014";
    return {};
}

std::string country_prefix(std::string_view country) {
    if (country.empty()) return "us/";
    return std::string(country) + "/";
}

std::string item_page_address(std::string_view country, std::string_view ebayid) {
    return links("viewitem") + country_prefix(country) + std::string(ebayid);
}

std::string ebay_help_address(std::string_view country) {
    return links("ebayhelp") + country_prefix(country) + linksdata_text("ebayhelp");
}

}  // namespace tenvik1
