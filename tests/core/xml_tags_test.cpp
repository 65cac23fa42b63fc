#include "service/core/xml_tags.h"

#include <gtest/gtest.h>

namespace tenvik1 {
namespace {

TEST(Parsexmltag, FirstElementWithTheTagAnywhere) {
    const char* reply = R"(<?xml version="1.0"?><tenvik><numberofitems number="2">)"
                        R"(<watchitem itemid="1" itemtitle="A &amp; B"/><watchitem itemid="2"/>)"
                        R"(</numberofitems><deep><session ip="10.0.0.1" id=""/></deep></tenvik>)";
    EXPECT_EQ(parsexmltag(reply, "numberofitems"), (Attributes{{"number", "2"}}));
    EXPECT_EQ(parsexmltag(reply, "watchitem"), (Attributes{{"itemid", "1"}, {"itemtitle", "A & B"}}));
    EXPECT_EQ(parsexmltag(reply, "session"), (Attributes{{"ip", "10.0.0.1"}, {"id", ""}}));
    EXPECT_TRUE(has_xml_tag(reply, "deep"));
    EXPECT_TRUE(parsexmltag(reply, "deep").empty());
}

TEST(Parsexmltag, NothingForMissingEmptyOrNotXml) {
    for (const char* text : {"", "not xml at all", "<tenvik><client version=\"a/b\"", "<tenvik/>",
                             "<html><body>502 Bad Gateway</body></html>"}) {
        EXPECT_TRUE(parsexmltag(text, "client").empty()) << text;
        EXPECT_FALSE(has_xml_tag(text, "client")) << text;
    }
    EXPECT_TRUE(parsexmltag("<client version=\"1\"/>", "").empty());
}

}  // namespace
}  // namespace tenvik1
