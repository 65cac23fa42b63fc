#include "items/item_number.h"

#include <gtest/gtest.h>

namespace {

TEST(ExtractItemNumber, TakesTheFirstRuleThatGivesDigits) {
    struct Case {
        const char* text;
        std::optional<std::string> number;
    };
    const Case cases[] = {
        {"https://cgi.ebay.com/ws/eBayISAPI.dll?ViewItem&item=110012345678&rd=1", "110012345678"},
        {"http://cgi.ebay.de/Lens-50mm_W0QQitemZ220098765432QQcmdZViewItem", "220098765432"},
        {"item=12 and QQitemZ34", "12"},             // "item=" wins over "QQitemZ"
        {"?item=12&previtem=34", "12"},               // the first marker, not the last
        {"QQitemZ5QQitemZ6", "5"},
        {"item=abc QQitemZ345", "345"},             // "item=" without digits falls through
        {"QQitemZ QQ 7x8", "78"},                   // neither marker has digits: all digits
        {"https://www.ebay.com/itm/110000000303?item=12", "12"},  // a marker still comes first
        {"https://www.ebay.com/itm/Camera-Body/1234-5678-90", "1234567890"},
        {"  110012345678  ", "110012345678"},
        {"", std::nullopt},
        {"no digits at all", std::nullopt},
        {"item=", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(pandrel::extract_item_number(c.text), c.number) << c.text;
}

// Today's item pages: the number is the last path segment, whatever digits
// the title, the hash or the tracking parameters hold.
TEST(ExtractItemNumber, ItemPagePathEndsInTheNumber) {
    struct Case {
        const char* text;
        std::optional<std::string> number;
    };
    const Case cases[] = {
        {"https://www.ebay.com/itm/Vintage-Camera-Leica/110000000303?hash=item19a4f1b2c3:g:abc", "110000000303"},
        {"https://www.ebay.com/itm/110000000303", "110000000303"},
        {"https://www.ebay.com/itm/110000000303?hash=item19a4f1b2c3:g:AbcAAOSw5L9k", "110000000303"},
        {"https://www.ebay.com/itm/Lens-50mm-f1-8/110000000303", "110000000303"},
        {"https://www.ebay.com/itm/like/110000000303?var=2&chn=ps", "110000000303"},
        {"https://www.ebay.de/itm/110000000303?hash=item19a4f1b2c3:g:abc"
         "&_trkparms=amclksrc%3DITM%26aid%3D1110006%26pos%3D2",
         "110000000303"},
        {"https://www.ebay.co.uk/itm/Nikon-F3-Body-2-Lenses/110000000303#rwid", "110000000303"},
        {"https://m.ebay.com/itm/110000000303?_mwBanner=1&mkcid=16&campid=5338", "110000000303"},
        {"www.ebay.de/itm/110000000303#viTabs_0", "110000000303"},
        {"https://www.ebay.com/itm/uk/110000000303", "110000000303"},  // the Browser command's own address
        {"https://www.ebay.com/itm/Camera/123456", "123456"},  // 6 and 19 digits are the bounds
        {"https://www.ebay.com/itm/1234567890123456789?x=1", "1234567890123456789"},
        // Outside the bounds, or not digits only: all digits run together.
        {"https://www.ebay.com/itm/Camera-2/12345", "212345"},
        {"https://www.ebay.com/itm/12345678901234567890?x=1", "123456789012345678901"},
        {"https://www.ebay.com/sch/i.html?_nkw=camera+2/110000000303", "2110000000303"},
    };
    for (const auto& c : cases) EXPECT_EQ(pandrel::extract_item_number(c.text), c.number) << c.text;
}

}  // namespace
