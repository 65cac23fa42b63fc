#pragma once
// The lookup tables of start-up. The translated ones are built by
// build_tables() once the language is set; before that they hold the English
// source texts.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "service/core/core_tables.h"

namespace pandrel {

using tenvik1::LabelIdRows;

// Interface language (English name, never translated) to the toolkit's
// canonical language name ("de", "pt", ...). Sorted by name, as the Language
// menu lists them.
const std::map<std::string, std::string>& LANGUAGES();

// (label, id) rows; the labels are not translated.
const LabelIdRows& PAYMENT_IDS();
// Party ("buyer", "seller") to (label, id) rows, labels translated.
const std::map<std::string, LabelIdRows>& STAGE_IDS();
// Translated eBay site name to site code.
const std::map<std::string, std::string>& COUNTRIES();
// Site code to numeric site id.
const std::map<std::string, int>& COUNTRYIDS();
// Site code to translated site name, plus "" for the United States.
const std::map<std::string, std::string>& CODES();

struct GridName {
    std::string key;    // column key, in items-grid column order
    std::string title;  // translated column title
};
// The sixteen column titles in column order.
const std::vector<GridName>& GRID_NAMES();
// Title of a column key; the key itself when it is not a column.
std::string grid_name(std::string_view key);

// Rebuilds the translated tables through tenvik1::tr.
void build_tables();

// PAYMENT_IDS, STAGE_IDS and COUNTRYIDS as the core library takes them.
tenvik1::CoreTables core_tables_for_core();

}  // namespace pandrel
