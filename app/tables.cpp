#include "tables.h"

#include "service/core/translate.h"

namespace pandrel {
namespace {

struct Site {
    const char* name;  // source text
    const char* code;
    int id;
    bool translated;
};

// Site ids are the service's and are not contiguous.
constexpr Site SITES[] = {
    {"United States", "us", 1, true},    {"United Kingdom", "uk", 25, true},
    {"Australia", "au", 2, true},        {"Austria", "at", 3, true},
    {"Belgium (nl)", "benl", 4, true},   {"Belgium (fr)", "befr", 5, true},
    {"Canada (en)", "ca", 6, true},      {"Canada (fr)", "cafr", 7, true},
    {"France", "fr", 10, true},          {"Germany", "de", 11, true},
    {"Hong Kong", "hk", 12, true},       {"India", "in", 13, true},
    {"Ireland", "ie", 14, true},         {"Italy", "it", 15, true},
    {"Malaysia", "my", 16, true},        {"Netherlands", "nl", 17, true},
    {"Philippines", "ph", 18, true},     {"Poland", "pl", 19, true},
    {"Singapore", "sg", 20, true},       {"Spain", "es", 21, true},
    {"Switzerland", "ch", 23, true},     {"Global", "global", 200, false},
};

// The sources are listed literally so that the catalogue extraction sees them.
std::vector<std::string> site_names() {
    return {
        tenvik1::tr("United States"), tenvik1::tr("United Kingdom"), tenvik1::tr("Australia"),
        tenvik1::tr("Austria"),       tenvik1::tr("Belgium (nl)"),   tenvik1::tr("Belgium (fr)"),
        tenvik1::tr("Canada (en)"),   tenvik1::tr("Canada (fr)"),    tenvik1::tr("France"),
        tenvik1::tr("Germany"),       tenvik1::tr("Hong Kong"),      tenvik1::tr("India"),
        tenvik1::tr("Ireland"),       tenvik1::tr("Italy"),          tenvik1::tr("Malaysia"),
        tenvik1::tr("Netherlands"),   tenvik1::tr("Philippines"),    tenvik1::tr("Poland"),
        tenvik1::tr("Singapore"),     tenvik1::tr("Spain"),          tenvik1::tr("Switzerland"),
        "Global",
    };
}

std::vector<GridName> grid_names() {
    return {
        // TRANSLATORS: item-grid column titles follow; keep them short, as columns
        // are narrow. This one: the eBay item number.
        {"ebayid", tenvik1::tr("ID")},
        {"title", tenvik1::tr("Title")},
        {"seller", tenvik1::tr("Seller")},
        // TRANSLATORS: column title: the auction's current bid.
        {"currentbid", tenvik1::tr("Cur.Bid")},
        {"bids", tenvik1::tr("Bids")},
        // TRANSLATORS: column title: the item's Buy It Now price.
        {"buyitnow", tenvik1::tr("BuyItNow")},
        // TRANSLATORS: column title: the quantity offered.
        {"qnty", tenvik1::tr("Qnt")},
        {"ship", tenvik1::tr("Shipping")},
        {"timeleft", tenvik1::tr("Time Left")},
        {"mybid", tenvik1::tr("My Bid")},
        // TRANSLATORS: column title: the quantity the user's snipe bids for.
        {"myqnty", tenvik1::tr("My Qnty")},
        // TRANSLATORS: column title: seconds before the end at which the snipe bids.
        {"mytime", tenvik1::tr("My Time")},
        // TRANSLATORS: column title: how far the purchase has got (paid, item received, feedback).
        {"status", tenvik1::tr("Stage")},
        {"payment", tenvik1::tr("Payment")},
        // TRANSLATORS: column title: the group the item is in.
        {"group", tenvik1::tr("Group")},
        {"notes", tenvik1::tr("Note")},
    };
}

struct Translated {
    std::map<std::string, LabelIdRows> stage_ids;
    std::map<std::string, std::string> countries;
    std::map<std::string, int> country_ids;
    std::map<std::string, std::string> codes;
    std::vector<GridName> grid_names;
};

Translated make_translated() {
    Translated t;
    t.stage_ids["buyer"] = {
        {"", "1"},
        // TRANSLATORS: stages of a purchase, shown in the Stage column and chosen in the snipe details.
        {tenvik1::tr("Paid"), "3"},
        // TRANSLATORS: stage of a purchase: the item has arrived.
        {tenvik1::tr("GotItem"), "4"},
        // TRANSLATORS: stage of a purchase: feedback has been left.
        {tenvik1::tr("Feedback"), "5"},
    };
    t.stage_ids["seller"] = {};

    const std::vector<std::string> names = site_names();
    for (std::size_t i = 0; i < std::size(SITES); ++i) {
        t.countries[names[i]] = SITES[i].code;
        t.country_ids[SITES[i].code] = SITES[i].id;
        t.codes[SITES[i].code] = names[i];
    }
    t.codes[""] = names[0];  // an empty country setting means the United States site
    t.grid_names = grid_names();
    return t;
}

Translated& translated() {
    static Translated instance = make_translated();
    return instance;
}

}  // namespace

const std::map<std::string, std::string>& LANGUAGES() {
    static const std::map<std::string, std::string> languages = {
        {"English", "en"}, {"Dutch", "nl"},      {"German", "de"},  {"Spanish", "es"},
        {"French", "fr"},  {"Portuguese", "pt"}, {"Italian", "it"}, {"Russian", "ru"},
    };
    return languages;
}

const LabelIdRows& PAYMENT_IDS() {
    static const LabelIdRows rows = {
        {"", "1"},     {"PayPal", "3"}, {"C/C", "8"},    {"Money Order", "2"},
        {"Check", "4"}, {"Cash", "5"},  {"Escrow", "6"},
    };
    return rows;
}

const std::map<std::string, LabelIdRows>& STAGE_IDS() { return translated().stage_ids; }
const std::map<std::string, std::string>& COUNTRIES() { return translated().countries; }
const std::map<std::string, int>& COUNTRYIDS() { return translated().country_ids; }
const std::map<std::string, std::string>& CODES() { return translated().codes; }
const std::vector<GridName>& GRID_NAMES() { return translated().grid_names; }

std::string grid_name(std::string_view key) {
    for (const GridName& g : GRID_NAMES())
        if (g.key == key) return g.title;
    return std::string(key);
}

void build_tables() { translated() = make_translated(); }

tenvik1::CoreTables core_tables_for_core() {
    return {PAYMENT_IDS(), STAGE_IDS(), COUNTRYIDS()};
}

}  // namespace pandrel
