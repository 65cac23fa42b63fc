#include "service/core/links.h"

#include <gtest/gtest.h>

namespace {

class Links : public ::testing::Test {
protected:
    void SetUp() override { saved = tenvik1::service_base(); }
    void TearDown() override { tenvik1::set_service_base(saved); }
    std::string saved;
};

TEST_F(Links, ServiceAddressesFollowTheBase) {
    tenvik1::set_service_base("http://127.0.0.1:9/");
    for (const char* key : {"addnew", "bidding", "groups", "groupadd", "groupupdate", "groupdel", "groupmove", "update",
                            "sched", "preimport", "import", "profile", "logout", "test", "login", "checkupdate",
                            "ping", "urchin", "download", "help", "forums"}) {
        EXPECT_TRUE(tenvik1::links(key).starts_with("http://127.0.0.1:9/")) << key << ": " << tenvik1::links(key);
        EXPECT_NE(tenvik1::links(key), "http://127.0.0.1:9/") << key;
    }
    // The group operations share the groups address.
    EXPECT_EQ(tenvik1::links("groupmove"), tenvik1::links("groups"));
    EXPECT_EQ(tenvik1::links("no such key"), "");
}

TEST_F(Links, EbayAddressesCarryTheCountryPrefix) {
    const std::string viewitem = tenvik1::links("viewitem");
    EXPECT_TRUE(viewitem.starts_with("https://www.ebay.com/")) << viewitem;
    EXPECT_EQ(tenvik1::item_page_address("", "110012345678"), viewitem + "us/110012345678");
    EXPECT_EQ(tenvik1::item_page_address("de", "110012345678"), viewitem + "de/110012345678");

    const std::string help = tenvik1::links("ebayhelp");
    EXPECT_TRUE(help.starts_with("https://www.ebay.com/")) << help;
    EXPECT_FALSE(tenvik1::linksdata_text("ebayhelp").empty());
    EXPECT_EQ(tenvik1::ebay_help_address(""), help + "us/" + tenvik1::linksdata_text("ebayhelp"));
    EXPECT_EQ(tenvik1::ebay_help_address("uk"), help + "uk/" + tenvik1::linksdata_text("ebayhelp"));
}

TEST_F(Links, BaseFieldsAreAFreshCopyEachTime) {
    auto fields = tenvik1::linksdata("groupadd");
    fields.set("newgroup", std::string("x"));
    fields.set("action", std::string("changed"));
    auto again = tenvik1::linksdata("groupadd");
    EXPECT_FALSE(again.contains("newgroup"));
    ASSERT_NE(again.find("action"), nullptr);
    EXPECT_EQ(std::get<std::string>(*again.find("action")), "add");
}

TEST(RequestFields, LaterAssignmentReplacesInPlaceAndListsExpandInOrder) {
    tenvik1::RequestFields f;
    f.set("mybid", std::string("10"));
    f.set("myqnty", std::int64_t{2});
    f.set("mybid", std::string("12.50"));
    f.append("id", std::string("3"));
    f.append("id", std::int64_t{1});
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(f.flatten(), (Pairs{{"mybid", "12.50"}, {"myqnty", "2"}, {"id", "3"}, {"id", "1"}}));
    EXPECT_EQ(f.encode(), "mybid=12.50&myqnty=2&id=3&id=1");
    tenvik1::RequestFields g{{"name", std::string("K\xC3\xA4se & Brot=1+1")}};
    EXPECT_EQ(g.encode(), "name=K%C3%A4se%20%26%20Brot%3D1%2B1");
}

}  // namespace
