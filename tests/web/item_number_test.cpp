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
        {"item=abc QQitemZ345", "345"},             // "item=" without digits falls through
        {"QQitemZ QQ 7x8", "78"},                   // neither marker has digits: all digits
        {"https://www.ebay.com/itm/Camera-Body/1234-5678-90", "1234567890"},
        {"  110012345678  ", "110012345678"},
        {"", std::nullopt},
        {"no digits at all", std::nullopt},
        {"item=", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(pandrel::extract_item_number(c.text), c.number) << c.text;
}

}  // namespace
