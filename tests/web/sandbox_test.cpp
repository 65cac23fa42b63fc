// The sandbox service's behaviour, driven through the client's own web client
// and request catalogue.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <thread>

#include "web_support.h"

namespace {

using namespace webtest;
using pandrel::sandbox::Fault;

// A signed-in client against a service whose time stands still until a test moves `clock`. The
// helpers keep no copy of the service's state: each call sends a request and reads the reply, so
// what they return holds for the clock at that moment. A refused request gives an empty reply, and
// the reason is then in wc->err().
class Sandbox : public SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        // Set before the sign-in, so that the session too begins on the test's clock.
        sandbox->set_clock([this] { return clock.load(); });
        ASSERT_FALSE(sign_in().empty()) << wc->err();
    }

    std::string send(const pandrel::ServiceRequest& r) { return pandrel::send(*wc, r); }
    std::vector<Attributes> items_after(const pandrel::ServiceRequest& r) { return elements(send(r), "item"); }
    std::vector<Attributes> items() { return items_after(pandrel::bidding_request()); }
    std::vector<Attributes> groups() { return elements(send(pandrel::groups_request()), "group"); }

    // Fetches the whole list anew for each call. An unknown number gives empty attributes, whose
    // fields then read as empty strings.
    Attributes item(const std::string& ebayid) {
        for (auto& i : items())
            if (i["ebayid"] == ebayid) return i;
        return {};
    }
    // Returns the id the sandbox assigned, which later requests need, not the auction number
    // passed in. It is empty if the number isn't in the reply.
    std::string add(const std::string& number) {
        auto list = items_after(pandrel::addnew_request(number, {}));
        for (auto& i : list)
            if (i["ebayid"] == number) return i["id"];
        return {};
    }
    // Arms a snipe of `bid` to fire `seconds` before the auction ends and returns the raw reply,
    // from which a caller can read the item's new state.
    std::string snipe(const std::string& id, const std::string& bid, int seconds) {
        pandrel::SnipeDetails s;
        s.id = id;
        s.active = true;
        s.mybid = bid;
        s.myseconds = seconds;
        s.stageid = "1";
        s.paymentid = "1";
        return send(pandrel::sched_details_request(s));
    }
    // Throws on an empty string, as does money(), so a missing attribute ends the test with an
    // exception instead of counting as 0.
    static std::int64_t number(const std::string& text) { return std::stoll(text); }
    static double money(const std::string& text) { return std::stod(text); }

    // In seconds. Atomic because the service reads it from its own threads while the test sets it;
    // the fixed start gives every run the same auctions.
    std::atomic<std::int64_t> clock{1'800'000'000};
};

TEST_F(Sandbox, AddnewFindsTheNumberInWhatTheUserTyped) {
    struct Case {
        const char* text;
        const char* ebayid;  // nullptr: nothing changes
    };
    // In an address the number is found after "item=", after "QQitemZ" or after "/itm/", and other
    // digits such as those of the hash are passed over. A bare number needs six digits: 123456 is
    // taken, 12345 is not.
    const Case cases[] = {
        {"110012345678", "110012345678"},
        {" 110012345679 ", "110012345679"},
        {"https://cgi.ebay.com/ws/eBayISAPI.dll?ViewItem&item=220011112222&hash=9", "220011112222"},
        {"http://cgi.ebay.de/Kamera_W0QQitemZ330044445555QQcmdZViewItem", "330044445555"},
        {"https://www.ebay.com/itm/440066667777", "440066667777"},
        {"123456", "123456"},
        {"12345", nullptr},
        {"no digits here", nullptr},
        {"", nullptr},
    };
    // The cases build on each other, since the reply lists all items so far. After "123456" there
    // are six, and the three refused texts that follow must each answer with the same six.
    std::size_t expected = 0;
    for (const auto& c : cases) {
        auto list = items_after(pandrel::addnew_request(c.text, {}));
        if (c.ebayid) ++expected;
        EXPECT_EQ(list.size(), expected) << c.text;
        if (c.ebayid) {
            EXPECT_TRUE(std::any_of(list.begin(), list.end(), [&](auto& i) { return i["ebayid"] == c.ebayid; }))
                << c.text;
        }
    }
}

TEST_F(Sandbox, TrackedItemIsRefreshedUnlessCachedAndQuickAddsAnswerShort) {
    // The first add tracks the item; then one full add and two cached ones.
    add("110012345678");
    add("110012345678");
    send(pandrel::addnew_request("110012345678", {}, false, true));
    send(pandrel::addnew_request("110012345678", {}, false, true));
    EXPECT_EQ(sandbox->item_count(USER), 1u);
    EXPECT_EQ(sandbox->refresh_count(USER, "110012345678"), 1);

    // The reply to a quick add is not empty, which would mean an error, but lists no items. Only
    // the count below shows that the item was tracked.
    std::string quick = send(pandrel::addnew_request("110012345699", {}, true));
    EXPECT_FALSE(quick.empty()) << wc->err();
    EXPECT_TRUE(elements(quick, "item").empty());
    EXPECT_EQ(sandbox->item_count(USER), 2u);
}

TEST_F(Sandbox, AuctionDataIsDeterministicPerSeedAndVaried) {
    pandrel::sandbox::Config same;
    // The comparison rests on both services having the same seed and the same clock. User,
    // password and the way the item is tracked differ on purpose: none of them may influence the
    // auction.
    same.seed = 7;
    same.accounts = {{"bob", "x"}};
    same.clock = [this] { return clock.load(); };
    pandrel::sandbox::SandboxService twin(same);
    twin.track_items("bob", {"110012345678"});
    twin.start(0);
    std::string twin_reply;
    {
        webclient2::WebClient c(fast_options());
        tenvik1::set_service_base(twin.base_url());
        pandrel::send(c, *pandrel::login_request("bob", tenvik1::mycrypt("x"), "", "Linux", "1.2.2"));
        twin_reply = pandrel::send(c, pandrel::bidding_request());
        // The service base is shared by all clients in the process. Without this line the add
        // below would go to the twin.
        tenvik1::set_service_base(sandbox->base_url());
    }
    add("110012345678");
    auto mine = item("110012345678");
    auto theirs = element(twin_reply, "item");
    // The auction's own data only. Fields that belong to the user's tracking, such as the id, are
    // left out.
    for (const char* f : {"title", "seller", "sellerfb", "currency", "currentbid", "bids", "qnty", "buyitnow", "ship",
                          "endtime"})
        EXPECT_EQ(mine[f], theirs[f]) << f;

    std::vector<std::string> numbers;
    for (int i = 0; i < 200; ++i) numbers.push_back(std::to_string(150000000000 + i * 7919));
    sandbox->track_items(USER, numbers);
    auto all = items();
    // The 200 new ones and the one added above.
    ASSERT_EQ(all.size(), 201u);
    std::size_t multi = 0, bin = 0, soon = 0, days = 0, euro = 0;
    for (auto& i : all) {
        EXPECT_EQ(i.size(), 31u) << i["ebayid"];
        multi += number(i["qnty"]) > 1;
        bin += !i["buyitnow"].empty();
        soon += number(i["endtimeleft"]) < 20 * 60;
        days += number(i["endtimeleft"]) > 2 * 86400;
        euro += i["currency"] == "EUR";
        // Exact equality is possible because the clock doesn't move between the reply and this
        // line.
        EXPECT_EQ(number(i["endtime"]) - clock.load(), number(i["endtimeleft"]));
    }
    // Each trait has to show up in more than 5 of the 201 items and in fewer than 150, so that it
    // is neither missing nor the rule.
    for (auto count : {multi, bin, soon, days, euro}) {
        EXPECT_GT(count, 5u);
        EXPECT_LT(count, 150u);
    }
}

TEST_F(Sandbox, SnipesFireAtTheirLeadTimeAndEndWonOrOutbid) {
    std::vector<std::string> numbers;
    for (int i = 0; i < 30; ++i) numbers.push_back(std::to_string(160000000000 + i * 104729));
    sandbox->track_items(USER, numbers);
    auto list = items();
    // The soonest to end come first, so the clock can pass the end of both sniped auctions while
    // later ones still run.
    std::sort(list.begin(), list.end(), [](auto& a, auto& b) { return number(a["endtime"]) < number(b["endtime"]); });
    auto winner = list[0], loser = list[1];
    ASSERT_FALSE(snipe(winner["id"], "99999.00", 30).empty()) << wc->err();
    // A bid equal to the current price can't beat it, so this snipe is bound to lose.
    ASSERT_FALSE(snipe(loser["id"], loser["currentbid"], 30).empty()) << wc->err();
    EXPECT_EQ(item(winner["ebayid"])["schedule"], "1");

    const std::int64_t end = number(winner["endtime"]);
    // With a lead time of 30 seconds the snipe is due at end - 30. One second before that it must
    // still be waiting, and one second after it must have been placed while the auction is still
    // running.
    clock = end - 31;
    EXPECT_EQ(item(winner["ebayid"])["reason"], "Snipe active");
    clock = end - 29;
    auto placed = item(winner["ebayid"]);
    EXPECT_EQ(placed["reason"], "Bid placed: you are the highest bidder");
    EXPECT_GT(number(placed["endtimeleft"]), 0);

    // One second past the later of the two ends, so both auctions are over.
    clock = std::max(end, number(loser["endtime"])) + 1;
    auto won = item(winner["ebayid"]);
    EXPECT_EQ(won["won"], "1");
    EXPECT_TRUE(won["reason"].starts_with("Won for ")) << won["reason"];
    EXPECT_LE(number(won["endtimeleft"]), 0);
    EXPECT_EQ(won["schedule"], "0");
    auto lost = item(loser["ebayid"]);
    EXPECT_EQ(lost["won"], "0");
    EXPECT_TRUE(lost["reason"].starts_with("Outbid")) << lost["reason"];
    EXPECT_GE(money(lost["currentbid"]), money(lost["mybid"]));

    // Other bidders keep raising the running auctions.
    clock = clock + 6 * 3600;
    int raised = 0;
    // `list` still holds the prices from before the first snipe. Ended auctions keep their price,
    // hence "at least" for each item and a real rise only for some.
    for (auto& before : list) {
        auto after = item(before["ebayid"]);
        EXPECT_GE(money(after["currentbid"]), money(before["currentbid"]));
        raised += number(after["bids"]) > number(before["bids"]);
    }
    EXPECT_GT(raised, 5);
}

// A snipe due now against a price that others have bid to must beat it by a
// whole step; between 5.00 and 25.00 the step is 0.50.
TEST_F(Sandbox, ASnipeOneStepAboveThePriceIsPlaced) {
    std::vector<std::string> numbers;
    for (int i = 0; i < 60; ++i) numbers.push_back(std::to_string(190000000000 + i * 7331));
    sandbox->track_items(USER, numbers);
    std::vector<Attributes> candidates;
    // Only items with a bid have a price that must be beaten by a step, and only this range has
    // the step of 0.50.
    for (auto& i : items())
        if (number(i["bids"]) > 0 && money(i["currentbid"]) >= 5.0 && money(i["currentbid"]) < 25.0)
            candidates.push_back(i);
    const struct {
        std::int64_t above;  // cents over the price
        bool placed;
    } cases[] = {{50, true}, {49, false}};
    ASSERT_GE(candidates.size(), std::size(cases));

    // Each case takes a candidate of its own, because a placed snipe changes the price and the bid
    // count the next case would start from.
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const auto& c = cases[k];
        auto& before = candidates[k];
        // Rounded, not truncated: 19.99 * 100 is slightly below 1999 in floating point and would
        // lose a cent. With 50 cents on top it becomes 2049.
        const std::int64_t cents = std::llround(money(before["currentbid"]) * 100) + c.above;
        // Puts back the zero that to_string drops: 1205 cents become "12" + ".0" + "5", while 2049
        // become "20" + "." + "49".
        const std::string bid = std::to_string(cents / 100) + (cents % 100 < 10 ? ".0" : ".") + std::to_string(cents % 100);
        Attributes after;
        // The lead time equals the time left, so the snipe is due at the moment it is saved and
        // the reply already shows its outcome. The clock need not move.
        for (auto& i : elements(snipe(before["id"], bid, static_cast<int>(number(before["endtimeleft"]))), "item"))
            if (i["id"] == before["id"]) after = i;
        ASSERT_FALSE(after.empty()) << bid << " " << wc->err();
        if (c.placed) {
            // Placed doesn't mean leading. The check only rules out that the price was already too
            // high, and the risen bid count shows that the bid went in.
            EXPECT_NE(after["reason"], "Outbid: the price was above your bid when the snipe was due") << bid;
            EXPECT_GT(number(after["bids"]), number(before["bids"])) << bid;
        } else {
            EXPECT_EQ(after["reason"], "Outbid: the price was above your bid when the snipe was due") << bid;
            EXPECT_EQ(after["bids"], before["bids"]) << bid;
        }
    }
}

TEST_F(Sandbox, DemoMixShowsEndedWonAndOutbidWithinMinutes) {
    sandbox->populate_demo(USER);
    // Asks for the list on every call, so the same predicate gives a new count once the clock has
    // moved.
    auto count = [&](auto pred) {
        auto list = items();
        return std::count_if(list.begin(), list.end(), pred);
    };
    auto ended = [](auto& i) { return number(i["endtimeleft"]) <= 0; };
    auto won = [](auto& i) { return i["won"] == "1"; };
    // The test for an empty bid has to come first: money() throws on an item that was never given
    // one.
    auto outbid = [](auto& i) { return !i["mybid"].empty() && money(i["currentbid"]) > money(i["mybid"]); };
    EXPECT_GE(count(ended), 3);
    EXPECT_GE(count(won), 1);
    EXPECT_GE(count(outbid), 2);
    EXPECT_GE(count([](auto& i) { return number(i["endtimeleft"]) > 0 && number(i["endtimeleft"]) < 10 * 60; }), 3);
    EXPECT_EQ(groups().size(), 3u);

    // Both counts must be taken before the clock moves. Six minutes later at least one more item
    // is won and at least three more have ended.
    const auto won_before = count(won), ended_before = count(ended);
    clock = clock + 6 * 60;
    EXPECT_GT(count(won), won_before);
    EXPECT_GE(count(ended), ended_before + 3);
}

TEST_F(Sandbox, GroupsAreCountedRenamedMovedAndRefusedWhenNamesClash) {
    // Characters outside Latin-1 together with & and < show that the name survives both the form
    // encoding of the request and the markup of the reply.
    const std::string name = "Kameras \xE2\x80\x93 \xE6\x99\x82\xE8\xA8\x88 & <Co>";
    auto reply = send(pandrel::groupadd_request(name, "Notiz \xC3\xBC", std::string("all"), "0"));
    auto g = element(reply, "group");
    EXPECT_EQ(g["groupname"], name);
    EXPECT_EQ(g["groupnotes"], "Notiz \xC3\xBC");
    EXPECT_EQ(g["grouptowin"], "0");
    // Blanks around a name are dropped before it is compared, so this one clashes, and the error
    // quotes it without them. The name of blanks alone below is empty by the same rule.
    EXPECT_EQ(send(pandrel::groupadd_request(" " + name + " ", "", {}, "0")), "");
    EXPECT_EQ(wc->err(), "HTTP 409: Group \"" + name + "\" already exists");
    EXPECT_EQ(send(pandrel::groupadd_request("  ", "", {}, "0")), "");
    EXPECT_EQ(wc->err(), "HTTP 400: Group name can not be empty");
    send(pandrel::groupadd_request("Uhren", "", {}, "2"));
    ASSERT_EQ(groups().size(), 2u);
    const std::string id1 = groups()[0]["groupid"], id2 = groups()[1]["groupid"];

    for (auto n : {"110012345601", "110012345602", "110012345603"}) add(n);
    // The client's own view of groups and items, from which groupmove_request makes its request.
    // It isn't updated when the service changes, which the last step of this test makes use of.
    tenvik1::GroupTable table;
    for (auto& [id, nm] : {std::pair{id1, name}, std::pair{id2, std::string("Uhren")}}) {
        auto rec = std::make_shared<tenvik1::GroupRecord>();
        rec->set(tenvik1::GroupField::groupid, id);
        rec->set(tenvik1::GroupField::groupname, nm);
        table.push_back(rec);
    }
    tenvik1::ItemTable item_table;
    for (auto& i : items()) {
        auto rec = std::make_shared<tenvik1::ItemRecord>();
        rec->set(tenvik1::ItemField::id, i["id"]);
        item_table.push_back(rec);
    }
    // 0 and 2 are positions in item_table, not ids: they stand for the numbers ending in 601 and
    // 603.
    send(pandrel::groupmove_request(item_table, {0, 2}, "Uhren", table));
    EXPECT_EQ(groups()[1]["groupitems"], "2");
    EXPECT_EQ(item("110012345603")["groupname"], "Uhren");
    // A blank group name takes the item out of its group, and the count falls from 2 to 1.
    send(pandrel::groupmove_request(item_table, {0}, " ", table));
    EXPECT_EQ(groups()[1]["groupitems"], "1");
    EXPECT_EQ(item("110012345601")["groupid"], "");

    // A rename onto another group's name changes nothing at all.
    EXPECT_EQ(send(pandrel::groupupdate_request({{id1, "Neu", "1", ""}, {id2, "Neu", "1", ""}})), "");
    EXPECT_EQ(wc->err(), "HTTP 409: Group \"Neu\" already exists");
    // The first rename was fine by itself and only the second one clashed with it. Had the entries
    // been applied one after the other, this group would now be called "Neu".
    EXPECT_EQ(groups()[0]["groupname"], name);
    // The "x" is no number. It doesn't stop the rename, and grouptowin reads 0 afterwards.
    send(pandrel::groupupdate_request({{id2, "Armbanduhren", "x", "neu"}}));
    EXPECT_EQ(item("110012345603")["groupname"], "Armbanduhren");
    EXPECT_EQ(groups()[1]["grouptowin"], "0");

    // Deleting a group keeps its items: they stay in the list with an empty groupid.
    send(pandrel::groupdel_request({id2}));
    EXPECT_EQ(groups().size(), 1u);
    EXPECT_EQ(item("110012345603")["groupid"], "");

    // A move into the group just deleted is refused.
    EXPECT_EQ(send(pandrel::groupmove_request(item_table, {0}, "Uhren", table)), "");
    // `table` still lists the deleted group, so the client builds the request as before and the
    // refusal has to come from the service.
    EXPECT_EQ(wc->err(), "HTTP 404: No such group");
    EXPECT_EQ(item("110012345601")["groupid"], "");
}

TEST_F(Sandbox, SchedKeepsLargeNotesAndRefusesBadBids) {
    const std::string id = add("110012345678");
    std::string notes;
    while (notes.size() < 30000) notes += "Zeile \xC3\xA4\xE2\x82\xAC & <x>\n";
    pandrel::SnipeDetails s;
    s.id = id;
    // A decimal comma is accepted, and the bid comes back with a point and two decimals, as 12.50.
    s.mybid = "12,5";
    s.myseconds = 7;
    s.stageid = "3";
    s.paymentid = "8";
    s.notes = notes;
    auto reply = send(pandrel::sched_details_request(s));
    auto i = element(reply, "item");
    EXPECT_EQ(i["notes"], notes) << wc->err();
    EXPECT_EQ(i["mybid"], "12.50");
    EXPECT_EQ(i["schedule"], "0");
    EXPECT_EQ(i["stageid"], "3");
    // mytime0 is the moment the snipe is due, the end of the auction less the lead time of 7
    // seconds.
    EXPECT_EQ(number(i["endtime"]) - number(i["mytime0"]), 7);

    // Switched on, a bid arms the snipe only when it is above zero.
    s.active = true;
    for (const auto& [bid, schedule] : {std::pair{"0.01", "1"}, std::pair{"0.00", "0"}}) {
        s.mybid = bid;
        EXPECT_EQ(element(send(pandrel::sched_details_request(s)), "item")["schedule"], schedule) << bid << wc->err();
    }
    s.active = false;

    s.mybid = "zwölf";
    EXPECT_EQ(send(pandrel::sched_details_request(s)), "");
    EXPECT_EQ(wc->err(), "HTTP 400: The bid is not a number");
    // The bid is still "zwölf", yet the answer is 404 and not 400: the item is looked up before
    // the bid is read.
    s.id = "424242";
    EXPECT_EQ(send(pandrel::sched_details_request(s)), "");
    EXPECT_EQ(wc->err(), "HTTP 404: No such item");
}

TEST_F(Sandbox, UpdateDeletesTheNumberedItems) {
    std::vector<std::string> numbers;
    for (int i = 0; i < 400; ++i) numbers.push_back(std::to_string(170000000000 + i));
    sandbox->track_items(USER, numbers);
    tenvik1::ItemTable table;
    for (auto& i : items()) {
        auto rec = std::make_shared<tenvik1::ItemRecord>();
        rec->set(tenvik1::ItemField::id, i["id"]);
        rec->set(tenvik1::ItemField::ebayid, i["ebayid"]);
        table.push_back(rec);
    }
    std::vector<std::size_t> doomed;
    // The even positions, 200 of 400. The numbers were given out in sequence, so the odd ones
    // remain in their old order, from ...001 to ...399.
    for (std::size_t p = 0; p < 400; p += 2) doomed.push_back(p);
    auto left = items_after(pandrel::update_request(table, doomed));
    ASSERT_EQ(left.size(), 200u) << wc->err();
    EXPECT_EQ(left[0]["ebayid"], "170000000001");
    EXPECT_EQ(left[199]["ebayid"], "170000000399");
}

TEST_F(Sandbox, WatchListIsPreimportedAndImportedIntoTheGroup) {
    sandbox->set_watch_list(USER, {{"180000000001", "Eins"}, {"180000000002", "Zwei"}, {"180000000003", "Drei"}});
    auto reply = send(pandrel::preimport_request());
    EXPECT_EQ(element(reply, "numberofitems")["number"], "3");
    auto watch = elements(reply, "watchitem");
    ASSERT_EQ(watch.size(), 3u);
    EXPECT_EQ(watch[2]["itemid"], "180000000003");
    EXPECT_EQ(watch[2]["itemtitle"], "Drei");

    send(pandrel::groupadd_request("Merkliste", "", {}, "0"));
    // The reply lists every tracked item. Nothing was tracked before, so these three are exactly
    // the watch list.
    auto imported = items_after(pandrel::import_request("Merkliste"));
    ASSERT_EQ(imported.size(), 3u);
    for (auto& i : imported) EXPECT_EQ(i["groupname"], "Merkliste");
    EXPECT_EQ(groups()[0]["groupitems"], "3");
}

TEST_F(Sandbox, SessionsClockAndServiceReplies) {
    sandbox->set_offered_version("1.3", "Faster sign-in");
    auto client = element(send(pandrel::checkupdate_request()), "client");
    // The offered version comes back with a channel in front of it.
    EXPECT_EQ(client["version"], "stable/1.3");
    EXPECT_EQ(client["info"], "Faster sign-in");
    EXPECT_EQ(element(send(pandrel::test_request()), "session")["ip"], "127.0.0.1");
    EXPECT_FALSE(send(pandrel::ping_request()).empty());
    wc->getpage(tenvik1::links("urchin"), {{"utmcc", std::string("x")}, {"page", std::string("/client/logout")}});
    wc->getpage(tenvik1::links("urchin"));
    // A hit counts with or without parameters.
    EXPECT_EQ(sandbox->urchin_hits(), 2);

    sandbox->set_clock_offset(std::chrono::hours(1));
    // The offset is added to whatever the clock says: one hour makes 3600 seconds.
    EXPECT_EQ(number(element(sign_in(), "session")["time"]), clock.load() + 3600);

    // Wrong method for the catalogue's request.
    EXPECT_EQ(wc->postpage(tenvik1::links("bidding"), {}), "");
    EXPECT_EQ(wc->err(), "HTTP 405: Wrong method for this request");

    send(pandrel::logout_request());
    // The session is checked ahead of the content: this test created no group, and still the
    // request to delete group 1 is answered with 401.
    for (const auto& r : {pandrel::bidding_request(), pandrel::groups_request(), pandrel::preimport_request(),
                          pandrel::addnew_request("110012345678", {}), pandrel::import_request(""),
                          pandrel::profile_request("", "0"), pandrel::groupdel_request({"1"})}) {
        EXPECT_EQ(send(r), "") << r.key;
        EXPECT_EQ(wc->err(), "HTTP 401: Not signed in") << r.key;
    }
}

TEST_F(Sandbox, SignInNeedsTheWholePassword) {
    // One byte less or one character more has to be enough for a refusal, so a comparison that
    // accepts a prefix in either direction fails here. All of them get the same message.
    for (const std::string& wrong : {std::string("p\xC3\xA4ss"), PASSWORD.substr(0, PASSWORD.size() - 1), PASSWORD + "1",
                                     std::string("P\xC3\xA4ss word:1"), std::string()}) {
        EXPECT_EQ(send(pandrel::sign_in_request(USER, wrong, "", "Linux", "1.2.2")), "") << wrong;
        EXPECT_EQ(wc->err(), "HTTP 403: Wrong user name or password") << wrong;
    }
}

TEST_F(Sandbox, StopEndsAStalledRequestPromptly) {
    sandbox->inject_fault(Fault::stall);
    auto options = fast_options();
    // Long enough that the request can't end by its own timeout during the test; what ends it must
    // be stop().
    options.total_timeout = std::chrono::minutes(2);
    std::string err;
    // The stalled call blocks, so it runs on a thread with a client of its own while this thread
    // stops the service.
    std::thread waiting([&] {
        webclient2::WebClient slow(options);
        pandrel::send(slow, pandrel::test_request());
        err = slow.err();
    });
    while (sandbox->requests().size() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    sandbox->stop();
    // `err` is written by the other thread and may be read only after the join.
    waiting.join();
    EXPECT_FALSE(err.empty());
}

TEST_F(Sandbox, StopDoesNotWaitForAClientsIdleConnection) {
    // The sign-in left the client's connection open for its next request.
    const auto started = std::chrono::steady_clock::now();
    sandbox->stop();
    // Without closing idle connections stop() lasts the keep-alive time (5 s).
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
}

}  // namespace
