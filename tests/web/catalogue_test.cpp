// Every request of the catalogue, built and sent over loopback: what the
// sandbox receives is exactly the method, path and fields in wire order.

#include <functional>

#include "web_support.h"

namespace {

using namespace webtest;
using pandrel::Method;
using pandrel::ServiceRequest;
using pandrel::Way;
using tenvik1::GroupField;
using tenvik1::ItemField;

tenvik1::GroupTable sample_groups() {
    tenvik1::GroupTable groups;
    for (auto [id, name] : {std::pair{"4", "Kameras & Objektive"}, std::pair{"9", "\xE6\x99\x82\xE8\xA8\x88"}}) {
        auto g = std::make_shared<tenvik1::GroupRecord>();
        g->set(GroupField::groupid, id);
        g->set(GroupField::groupname, name);
        groups.push_back(g);
    }
    return groups;
}

tenvik1::ItemTable sample_items() {
    tenvik1::ItemTable items;
    for (int i = 0; i < 6; ++i) {
        auto item = std::make_shared<tenvik1::ItemRecord>();
        item->set(ItemField::id, i == 3 ? "not a number" : "00" + std::to_string(1000 + i));
        item->set(ItemField::stageid, std::to_string(1 + i % 3));
        item->set(ItemField::paymentid, std::to_string(2 + i % 2));
        item->set(ItemField::mybid, i == 1 ? "12.50" : "");
        item->set(ItemField::myqnty, "3");
        items.push_back(item);
    }
    return items;
}

const std::string UTF8_NOTE = "Gr\xC3\xBC\xC3\x9F" "e & <Notiz>\n2. Zeile: 100% \xE2\x82\xAC";

struct Case {
    const char* name;
    std::function<std::optional<ServiceRequest>()> build;
    const char* method;
    const char* path;
    Way way;
    Pairs fields;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<Case> cases() {
    return {
        {"addnew_with_group",
         [] { return pandrel::addnew_request("110012345678", std::string("Kameras & Objektive")); }, "POST",
         "/client/addnew", Way::window, {{"newid", "110012345678"}, {"group", "Kameras & Objektive"}}},
        {"addnew_address_quick_cache",
         [] { return pandrel::addnew_request("https://cgi.ebay.com/x?ViewItem&item=220000000001", {}, true, true); },
         "POST", "/client/addnew", Way::window,
         {{"newid", "https://cgi.ebay.com/x?ViewItem&item=220000000001"}, {"q", "1"}, {"cache", "1"}}},
        {"bidding", [] { return pandrel::bidding_request(); }, "GET", "/client/bidding", Way::window, {}},
        {"groups", [] { return pandrel::groups_request(); }, "GET", "/client/groups", Way::window, {}},
        {"groupadd_setting_default",
         [] { return pandrel::groupadd_request("Vinyl \xE2\x99\xAB", UTF8_NOTE, std::nullopt, "3"); }, "POST",
         "/client/groups", Way::window,
         {{"action", "add"}, {"newgroup", "Vinyl \xE2\x99\xAB"}, {"groupnotes", UTF8_NOTE}, {"grouptowin", "3"}}},
        {"groupadd_towin_as_given", [] { return pandrel::groupadd_request("Uhren", "", std::string("all"), "3"); },
         "POST", "/client/groups", Way::window,
         {{"action", "add"}, {"newgroup", "Uhren"}, {"groupnotes", ""}, {"grouptowin", "all"}}},
        {"groupupdate_lists_in_order",
         [] {
             return pandrel::groupupdate_request({{"9", "\xE6\x99\x82\xE8\xA8\x88", "2", UTF8_NOTE},
                                                  {"4", "Kameras", pandrel::towin_digits_or_zero("all"), ""}});
         },
         "POST", "/client/groups", Way::window,
         {{"action", "update"}, {"groupname", "\xE6\x99\x82\xE8\xA8\x88"}, {"groupname", "Kameras"},
          {"grouptowin", "2"}, {"grouptowin", "0"}, {"groupid", "9"}, {"groupid", "4"},
          {"groupnotes", UTF8_NOTE}, {"groupnotes", ""}}},
        {"groupdel", [] { return pandrel::groupdel_request({"9", "4"}); }, "POST", "/client/groups", Way::window,
         {{"action", "delete"}, {"id", "9"}, {"id", "4"}}},
        {"groupmove_to_group",
         [] { return pandrel::groupmove_request(sample_items(), {0, 2, 3, 5}, "\xE6\x99\x82\xE8\xA8\x88", sample_groups()); },
         "GET", "/client/groups", Way::window,
         {{"action", "move"}, {"movegroup", "9"}, {"id", "1000"}, {"id", "1002"}, {"id", "1005"}}},
        {"groupmove_blank_choice_is_0",
         [] { return pandrel::groupmove_request(sample_items(), {1}, " ", sample_groups()); }, "GET",
         "/client/groups", Way::window, {{"action", "move"}, {"movegroup", "0"}, {"id", "1001"}}},
        {"update_numbered_ascending",
         [] { return pandrel::update_request(sample_items(), {4, 1, 4}); }, "POST", "/client/update", Way::window,
         {{"seq", "2"}, {"seq", "5"},
          {"id2", "001001"}, {"del2", "on"}, {"stage2", "2"}, {"pay2", "3"},
          {"id5", "001004"}, {"del5", "on"}, {"stage5", "2"}, {"pay5", "2"}}},
        {"sched_inplace_quantity_emptied",
         [] { return pandrel::sched_inplace_request(*sample_items()[1], "myqnty", "", "7"); }, "POST",
         "/client/sched", Way::window,
         {{"id", "001001"}, {"sched", "on"}, {"mybid", "12.50"}, {"myqnty", "1"}, {"myseconds", "7"},
          {"ref", "main"}, {"q", "1"}}},
        {"sched_inplace_bid_cleared",
         [] { return pandrel::sched_inplace_request(*sample_items()[1], "mybid", "", "5"); }, "POST",
         "/client/sched", Way::window,
         {{"id", "001001"}, {"sched", ""}, {"mybid", ""}, {"myqnty", "3"}, {"myseconds", "5"}, {"ref", "main"},
          {"q", "1"}}},
        {"sched_inplace_time_on_item_without_bid",
         [] { return pandrel::sched_inplace_request(*sample_items()[0], "mytime", "12", "5"); }, "POST",
         "/client/sched", Way::window,
         {{"id", "001000"}, {"sched", ""}, {"mybid", ""}, {"myqnty", "3"}, {"myseconds", "12"}, {"ref", "main"},
          {"q", "1"}}},
        {"sched_details_all_fields",
         [] {
             pandrel::SnipeDetails s;
             s.id = "1001";
             s.active = true;
             s.mybid = "25.00";
             s.myqnty = 2;
             s.myseconds = 8;
             s.stageid = "3";
             s.paymentid = "8";
             s.groupname = "\xE6\x99\x82\xE8\xA8\x88";
             s.groupid = "9";
             s.notes = UTF8_NOTE;
             return pandrel::sched_details_request(s);
         },
         "POST", "/client/sched", Way::window,
         {{"id", "1001"}, {"sched", "on"}, {"mybid", "25.00"}, {"myqnty", "2"}, {"myseconds", "8"}, {"ref", "main"},
          {"stageid", "3"}, {"paymentid", "8"}, {"groupname", "\xE6\x99\x82\xE8\xA8\x88"}, {"groupid", "9"},
          {"notes", UTF8_NOTE}}},
        {"sched_details_empty_group_no_notes",
         [] {
             pandrel::SnipeDetails s;
             s.id = "1001";
             s.mybid = "3";
             s.myseconds = 5;
             s.stageid = "1";
             s.paymentid = "1";
             s.groupname = "";
             return pandrel::sched_details_request(s);
         },
         "POST", "/client/sched", Way::window,
         {{"id", "1001"}, {"sched", ""}, {"mybid", "3"}, {"myqnty", "1"}, {"myseconds", "5"}, {"ref", "main"},
          {"stageid", "1"}, {"paymentid", "1"}, {"groupname", ""}}},
        {"preimport", [] { return pandrel::preimport_request(); }, "GET", "/client/preimport", Way::window, {}},
        {"import_all_groups_text", [] { return pandrel::import_request(" All groups "); }, "POST", "/client/import",
         Way::window, {{"group", " All groups "}}},
        {"profile", [] { return pandrel::profile_request("a@example.org", "2"); }, "POST", "/client/profile",
         Way::direct, {{"email", "a@example.org"}, {"grouptowin", "2"}}},
        {"test", [] { return pandrel::test_request(); }, "GET", "/client/test", Way::direct, {}},
        {"login_with_email",
         [] { return pandrel::login_request(USER, tenvik1::mycrypt(PASSWORD), "a@example.org", "Windows", "1.2.2"); },
         "POST", "/client/login", Way::direct,
         {{"login", USER}, {"pass", PASSWORD}, {"m", "m"}, {"ref", "tenvik-client-Windows-1.2.2"},
          {"email", "a@example.org"}}},
        {"sign_in_email_without_at_left_out",
         [] { return pandrel::sign_in_request(USER, PASSWORD, "example.org", "Linux", "1.2.2"); },
         "POST", "/client/login", Way::direct,
         {{"login", USER}, {"pass", PASSWORD}, {"m", "m"}, {"ref", "tenvik-client-Linux-1.2.2"}}},
        {"checkupdate", [] { return pandrel::checkupdate_request(); }, "GET", "/client/checkupdate", Way::direct, {}},
        {"ping", [] { return pandrel::ping_request(); }, "GET", "/client/ping", Way::direct, {}},
        {"urchin_path_only",
         [] { return pandrel::urchin_request("https://example.org/client/logout?pass=x#top", "utma=1.2"); }, "GET",
         "/client/urchin", Way::direct, {{"utmp", "/client/logout"}, {"utmcc", "utma=1.2"}}},
        {"urchin_bare_host", [] { return pandrel::urchin_request("https://example.org", ""); }, "GET",
         "/client/urchin", Way::direct, {{"utmp", "/"}, {"utmcc", ""}}},
        {"logout", [] { return pandrel::logout_request(); }, "GET", "/client/logout", Way::direct, {}},
    };
}

class Catalogue : public SandboxTest, public ::testing::WithParamInterface<Case> {};

TEST_P(Catalogue, ArrivesWithExactlyItsFields) {
    const Case& c = GetParam();
    ASSERT_FALSE(sign_in().empty()) << wc->err();
    auto request = c.build();
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->way, c.way);
    EXPECT_EQ(request->method == Method::post ? "POST" : "GET", std::string(c.method));
    sandbox->clear_requests();
    pandrel::send(*wc, *request);

    auto log = sandbox->requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].method, c.method);
    EXPECT_EQ(log[0].path, c.path);
    EXPECT_EQ(log[0].fields, c.fields);
    if (log[0].method == "POST") {
        EXPECT_EQ(log[0].content_type, "application/x-www-form-urlencoded");
    }
}

INSTANTIATE_TEST_SUITE_P(AllRequests, Catalogue, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

class CatalogueRules : public SandboxTest {};

TEST_F(CatalogueRules, SecondAddWithAllGroupsSelectedCarriesNoGroup) {
    ASSERT_FALSE(sign_in().empty()) << wc->err();
    auto groups = sample_groups();
    sandbox->clear_requests();
    pandrel::send(*wc, pandrel::addnew_request("110012345678",
                                               pandrel::selected_group_name(1, "Kameras & Objektive", groups)));
    pandrel::send(*wc,
                  pandrel::addnew_request("110012345679", pandrel::selected_group_name(0, " All groups ", groups)));
    auto log = sandbox->requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].value("group"), "Kameras & Objektive");
    EXPECT_EQ(log[1].names(), std::vector<std::string>{"newid"});
}

TEST(CatalogueGroupOfAnAdd, OnlyAGroupEntrySendsItsName) {
    auto groups = sample_groups();
    // A group may bear the all-groups entry's text (a user's own group
    // "Alle Gruppen" beside the German entry): the entry still sends none.
    auto same_as_entry = std::make_shared<tenvik1::GroupRecord>();
    same_as_entry->set(GroupField::groupid, "12");
    same_as_entry->set(GroupField::groupname, " All groups ");
    groups.push_back(same_as_entry);
    struct Case {
        std::optional<int> selection;
        const char* text;
        std::optional<std::string> group;
    };
    for (const Case& c : {Case{2, "\xE6\x99\x82\xE8\xA8\x88", "\xE6\x99\x82\xE8\xA8\x88"},
                          Case{3, " All groups ", " All groups "}, Case{0, " All groups ", std::nullopt},
                          Case{std::nullopt, "Kameras & Objektive", std::nullopt}, Case{1, "", std::nullopt},
                          Case{1, "Kameras", std::nullopt}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(pandrel::selected_group_name(c.selection, c.text, groups), c.group);
    }
}

TEST_F(CatalogueRules, EmptyStoredPasswordSendsNoSignIn) {
    EXPECT_FALSE(pandrel::login_request(USER, "", "a@example.org", "Linux", "1.2.2").has_value());
    // A protected value that no longer decrypts counts as no password.
    EXPECT_FALSE(pandrel::login_request(USER, "v1:garbage", "", "Linux", "1.2.2").has_value());
}

TEST_F(CatalogueRules, LargeBodiesArriveWhole) {
    ASSERT_FALSE(sign_in().empty()) << wc->err();
    std::vector<pandrel::GroupChange> changes;
    for (int i = 0; i < 400; ++i)
        changes.push_back({std::to_string(i + 1), "Gruppe \xC3\xA4 " + std::to_string(i), "1", UTF8_NOTE});
    sandbox->clear_requests();
    pandrel::send(*wc, pandrel::groupupdate_request(changes));
    auto log = sandbox->requests();
    ASSERT_EQ(log.size(), 1u);
    auto names = log[0].values("groupname");
    ASSERT_EQ(names.size(), 400u);
    EXPECT_EQ(names[399], "Gruppe \xC3\xA4 399");
    EXPECT_EQ(log[0].values("groupnotes").back(), UTF8_NOTE);
}

}  // namespace
