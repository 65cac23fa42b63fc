#include "service/core/record_parser.h"

#include <gtest/gtest.h>

#include "service/core/core_tables.h"
#include "service/core/password.h"

namespace tenvik1 {
namespace {

using F = ItemField;

class RecordParser : public ::testing::Test {
protected:
    void SetUp() override {
        CoreTables tables;
        tables.payment_ids = {{"", "1"}, {"PayPal", "3"}, {"C/C", "8"}, {"Money Order", "2"}};
        tables.stage_ids["buyer"] = {{"", "1"}, {"Paid", "3"}, {"GotItem", "4"}, {"Feedback", "5"}};
        tables.stage_ids["seller"] = {};
        set_core_tables(std::move(tables));
        set_password_key_for_tests(std::string(PASSWORD_KEY_SIZE, '\x33'));
        settings.set("username", "me");
    }
    void TearDown() override {
        set_core_tables({});
        reset_password_key();
    }

    ParseResult parse(std::string_view xml) { return _parsedata(xml, settings, items, groups); }

    // A table as an earlier reply left it.
    void start_with_lists() {
        SettingsTable ignored;
        auto first = _parsedata(R"(<tenvik><items><item id="1" ebayid="100"/><item id="2" ebayid="200"/></items>
                                   <groups><group groupid="7" groupname="Old"/></groups></tenvik>)",
                                ignored, {}, {});
        items = first.items;
        groups = first.groups;
    }

    SettingsTable settings;
    ItemTable items;
    GroupTable groups;
};

TEST_F(RecordParser, TableTheDocumentLacksComesBackAsTheSameRecords) {
    start_with_lists();
    auto only_groups = parse(R"(<tenvik><groups><group groupid="8" groupname="New" grouptowin="2"
                                groupitems="3" groupnotes="n" other="x"/></groups></tenvik>)");
    ASSERT_TRUE(only_groups.ok);
    EXPECT_EQ(only_groups.items, items);  // same shared records
    ASSERT_EQ(only_groups.groups.size(), 1u);
    const GroupRecord& g = *only_groups.groups[0];
    EXPECT_EQ(g.get(GroupField::groupid), "8");
    EXPECT_EQ(g.get(GroupField::groupname), "New");
    EXPECT_EQ(g.get(GroupField::grouptowin), "2");
    EXPECT_EQ(g.get(GroupField::groupitems), "3");
    EXPECT_EQ(g.get(GroupField::groupnotes), "n");
    EXPECT_FALSE(g.changed.has_value());

    auto empty_items = parse("<tenvik><items/></tenvik>");
    EXPECT_TRUE(empty_items.items.empty());
    EXPECT_EQ(empty_items.groups, groups);

    auto neither = parse(R"(<tenvik><error message="Wrong user name or password"/></tenvik>)");
    EXPECT_TRUE(neither.ok);
    EXPECT_EQ(neither.items, items);
    EXPECT_EQ(neither.groups, groups);
}

TEST_F(RecordParser, ReadsASnapshotAsWritten) {
    const std::string snapshot =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<tenvik>\r\n\t<items>\r\n"
        "\t\t<item bidderid=\"b\" bids=\"4\" buyitnow=\"\" currency=\"US $\" currentbid=\"12.50\" "
        "ebayid=\"110012345678\" endtime=\"1700000000\" endtimeleft=\"3600\" groupid=\"7\" groupname=\"Cams\" "
        "id=\"17\" mybid=\"15.00\" mybid0=\"15\" mycurrency=\"US $\" myqnty=\"1\" myqnty0=\"1\" myqntyX=\"\" "
        "mytime=\"8\" mytime0=\"1699999992\" notes=\"say &quot;hi&quot; &amp; &lt;go&gt;\" paymentid=\"3\" "
        "qnty=\"1\" reason=\"ok\" schedule=\"1\" seller=\"s\" sellerfb=\"99\" ship=\"4.95\" stageid=\"4\" "
        "timeleft=\"1h 00m 00s\" title=\"Caf\xc3\xa9 camera\" won=\"0\" colour=\"red\"/>\r\n"
        "\t</items>\r\n\t<groups>\r\n\t\t<group groupid=\"7\" groupitems=\"1\" groupname=\"Cams\" "
        "groupnotes=\"\" grouptowin=\"0\"/>\r\n\t</groups>\r\n</tenvik>\r\n";
    const SettingsTable before = settings;
    auto result = parse(snapshot);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.settings, before);
    ASSERT_EQ(result.items.size(), 1u);
    const ItemRecord& item = *result.items[0];
    EXPECT_EQ(item.get(F::id), "17");
    EXPECT_EQ(item.get(F::title), "Caf\xc3\xa9 camera");
    EXPECT_EQ(item.get(F::notes), "say \"hi\" & <go>");
    EXPECT_EQ(item.get(F::currentbid), "12.50");
    EXPECT_EQ(item.get(F::mytime0), "1699999992");
    EXPECT_EQ(item.endtime_value, 1700000000);
    EXPECT_EQ(item.endtimeleft_value, 3600);
    EXPECT_EQ(item.get("colour"), "red");
    EXPECT_EQ(item.get(F::stage), "GotItem");
    EXPECT_EQ(item.get(F::payment), "PayPal");
    EXPECT_EQ(item.get(F::mytimeleft), "8");
    EXPECT_EQ(item.get(F::currencyship), "US $");
    EXPECT_EQ(item.get(F::currencybin), "");
    ASSERT_EQ(result.groups.size(), 1u);
    EXPECT_EQ(result.groups[0]->get(GroupField::groupname), "Cams");
}

TEST_F(RecordParser, MissingFieldsAreEmptyAndNumbersWhole) {
    auto result = parse(R"(<tenvik><items><item id="5" ebayid="500"/></items></tenvik>)");
    ASSERT_EQ(result.items.size(), 1u);
    const ItemRecord& item = *result.items[0];
    for (std::size_t i = 0; i < ITEM_FIELD_COUNT; ++i) {
        const auto f = static_cast<ItemField>(i);
        const std::string expected = f == F::id ? "5" : f == F::ebayid ? "500"
                                     : (f == F::endtime || f == F::endtimeleft || f == F::bids0) ? "0"
                                                                                                 : "";
        EXPECT_EQ(item.get(f), expected) << item_field_name(f);
    }
}

TEST_F(RecordParser, AttributesInAnyOrderAndRepeatedOnesKeepTheLast) {
    auto result = parse(R"(<tenvik><items>
        <item id="1" ebayid="100" title="first" groupid="4"/>
        <item title="second" id="2" groupid="5" ebayid="200" id="3"/>
        <item ebayid="300" odd="x" id="4" title="third"/>
        </items></tenvik>)");
    ASSERT_EQ(result.items.size(), 3u);
    const auto& a = *result.items[0];
    const auto& b = *result.items[1];
    const auto& c = *result.items[2];
    EXPECT_EQ(a.get(F::title), "first");
    EXPECT_EQ(a.get(F::groupid), "4");
    EXPECT_EQ(b.get(F::id), "3");
    EXPECT_EQ(b.get(F::ebayid), "200");
    EXPECT_EQ(b.get(F::title), "second");
    EXPECT_EQ(b.get(F::groupid), "5");
    EXPECT_EQ(c.get(F::id), "4");
    EXPECT_EQ(c.get(F::title), "third");
    EXPECT_EQ(c.get(F::groupid), "");
    EXPECT_EQ(c.get("odd"), "x");
}

// Names are matched whole against the field the same position held in the
// previous item, in the parser's own buffer and in one pugixml converted.
TEST_F(RecordParser, NamesThatOnlyStartLikeAFieldAreNotThatField) {
    const std::string xml = R"(<tenvik><items>
        <item id="1" mybid="5" title="A camera with a rather long title &amp; a lens" shipping="x"/>
        <itemX id="3" title="C"/><items2 id="4"/>
        <item i="9" mybid0="6" title="B" ship="2"/>
        </items><groups><group groupid="5"/><groupX groupid="6"/><groups2 groupid="7"/></groups></tenvik>)";
    std::u16string utf16 = u"\uFEFF";
    for (const char c : xml) utf16 += static_cast<char16_t>(c);
    const std::string utf16_bytes(reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2);

    for (const std::string& text : {xml, utf16_bytes}) {
        auto result = parse(text);
        ASSERT_EQ(result.items.size(), 2u);
        const auto& a = *result.items[0];
        const auto& b = *result.items[1];
        EXPECT_EQ(a.get(F::mybid), "5");
        EXPECT_EQ(a.get(F::title), "A camera with a rather long title & a lens");
        EXPECT_EQ(a.get(F::ship), "");
        EXPECT_EQ(a.get("shipping"), "x");
        EXPECT_EQ(b.get(F::id), "");
        EXPECT_EQ(b.get("i"), "9");
        EXPECT_EQ(b.get(F::mybid), "");
        EXPECT_EQ(b.get(F::mybid0), "6");
        EXPECT_EQ(b.get(F::ship), "2");
        ASSERT_EQ(result.groups.size(), 1u);
        EXPECT_EQ(result.groups[0]->get(GroupField::groupid), "5");
    }
}

// A long reply is read in slices; every record must still be its own item's,
// in the document's order, whatever order each item gives its attributes.
TEST_F(RecordParser, ALongReplyKeepsEveryItemInItsPlace) {
    constexpr int COUNT = 9001;
    std::string xml = "<tenvik><items>";
    for (int i = 0; i < COUNT; ++i) {
        const std::string n = std::to_string(i);
        xml += i % 3 == 0 ? "<item id=\"" + n + "\" title=\"Item " + n + " with a title past the short form\" bids=\"" + n + "\"/>"
                          : "<item bids=\"" + n + "\" id=\"" + n + "\" extra=\"" + n + "\" title=\"Item " + n + "\"/>";
        if (i % 1000 == 0) xml += "<note/>";
    }
    xml += "</items></tenvik>";

    const auto result = parse(xml);
    ASSERT_EQ(result.items.size(), static_cast<std::size_t>(COUNT));
    for (int i = 0; i < COUNT; ++i) {
        const std::string n = std::to_string(i);
        const ItemRecord& item = *result.items[i];
        ASSERT_EQ(item.get(F::id), n);
        ASSERT_EQ(item.get(F::bids0), n);
        ASSERT_EQ(item.get(F::title), i % 3 == 0 ? "Item " + n + " with a title past the short form" : "Item " + n);
        ASSERT_EQ(item.get("extra"), i % 3 == 0 ? "" : n);
    }
}

TEST_F(RecordParser, EndTimesAlwaysHoldWholeNumbers) {
    const struct {
        const char* given;
        const char* text;
        std::int64_t value;
    } cases[] = {
        {"1700000000", "1700000000", 1700000000},
        {" 42 ", "42", 42},
        {"+7", "7", 7},
        {"-30", "-30", -30},
        {"12.9", "12", 12},
        {"", "0", 0},
        {"abc", "0", 0},
        {"1e9", "0", 0},
        // Clamped to 400 years either side of the epoch, however long.
        {"12622780800", "12622780800", 12622780800},
        {"12622780801", "12622780800", 12622780800},
        {"-12622780800", "-12622780800", -12622780800},
        {"-12622780801", "-12622780800", -12622780800},
        {"12622780801.5", "12622780800", 12622780800},
        {"4611686018427387904", "12622780800", 12622780800},
        {"-4611686018427387904", "-12622780800", -12622780800},
        {"9223372036854775807", "12622780800", 12622780800},
        {"-9223372036854775808", "-12622780800", -12622780800},
        {"99999999999999999999999", "12622780800", 12622780800},
        {" -99999999999999999999999.9 ", "-12622780800", -12622780800},
    };
    for (const auto& c : cases) {
        ItemRecord item;
        item.set(F::endtime, c.given);
        item.set(F::endtimeleft, c.given);
        derive_display_fields(item);
        EXPECT_EQ(item.get(F::endtime), c.text) << c.given;
        EXPECT_EQ(item.get(F::endtimeleft), c.text) << c.given;
        EXPECT_EQ(item.endtime_value, c.value) << c.given;
        EXPECT_EQ(item.endtimeleft_value, c.value) << c.given;
    }
}

TEST_F(RecordParser, DisplayFieldsFromStoredFields) {
    const std::string long_note(50, 'n');
    std::string umlauts;
    for (int i = 0; i < 45; ++i) umlauts += "\xc3\xa4";
    const struct {
        std::vector<std::pair<F, std::string>> stored;
        F field;
        std::string expected;
    } cases[] = {
        {{{F::currency, "EUR"}, {F::buyitnow, "25.00"}}, F::currencybin, "EUR"},
        {{{F::currency, "EUR"}, {F::buyitnow, ""}}, F::currencybin, ""},
        {{{F::currency, "EUR"}, {F::ship, "0.00"}}, F::currencyship, "EUR"},
        {{{F::currency, "EUR"}, {F::ship, " "}}, F::currencyship, ""},
        {{{F::ship, "0.00"}}, F::ship1, "0.00"},
        {{{F::ship, ""}}, F::ship1, ""},
        {{{F::mybid, "10.00"}, {F::endtime, "1000"}, {F::mytime0, "990"}}, F::mytimeleft, "10"},
        {{{F::mybid0, "10"}, {F::endtime, "1000"}, {F::mytime0, "1000"}}, F::mytimeleft, "0"},
        {{{F::endtime, "1000"}, {F::mytime0, "990"}}, F::mytimeleft, ""},
        {{{F::mybid, "10.00"}, {F::endtime, "1000"}, {F::mytime0, ""}}, F::mytimeleft, ""},
        {{{F::mybid, "10.00"}, {F::endtime, "1000"}, {F::mytime0, "0"}}, F::mytimeleft, ""},
        {{{F::mybid, "10.00"}, {F::endtime, "x"}, {F::mytime0, "990"}}, F::mytimeleft, ""},
        {{{F::mybid, "10.00"}, {F::endtime, "1000"}, {F::mytime0, "1010"}}, F::mytimeleft, ""},
        {{{F::mybid, "1"}, {F::endtime, "-9223372036854775808"}, {F::mytime0, "1"}}, F::mytimeleft, ""},
        {{{F::mybid, "1"}, {F::endtime, "9223372036854775807"}, {F::mytime0, "1"}}, F::mytimeleft, "12622780799"},
        {{{F::mybid, "1"}, {F::endtime, "1700000000"}, {F::mytime0, "9223372036854775807"}}, F::mytimeleft, ""},
        {{{F::mybid, "1"}, {F::endtime, "9223372036854775807"}, {F::mytime0, "9223372036854775807"}},
         F::mytimeleft, "0"},
        {{{F::stageid, "3"}}, F::stage, "Paid"},
        {{{F::stageid, "1"}}, F::stage, ""},
        {{{F::stageid, "9"}}, F::stage, ""},
        {{{F::paymentid, "8"}}, F::payment, "C/C"},
        {{{F::paymentid, ""}}, F::payment, ""},
        {{{F::notes, "short note"}}, F::notes0, "short note"},
        {{{F::notes, long_note}}, F::notes0, std::string(40, 'n') + "..."},
        {{{F::notes, std::string(40, 'n')}}, F::notes0, std::string(40, 'n')},
        {{{F::notes, "\n  first line \r\nsecond"}}, F::notes0, "first line..."},
        {{{F::notes, umlauts}}, F::notes0, umlauts.substr(0, 80) + "..."},
        {{{F::notes, ""}}, F::notes0, ""},
        {{{F::bids, "12"}}, F::bids0, "12"},
        {{{F::bids, "3 bids"}}, F::bids0, "3"},
        {{{F::bids, "007"}}, F::bids0, "7"},
        {{{F::bids, "-"}}, F::bids0, "0"},
        {{{F::bids, ""}}, F::bids0, "0"},
    };
    for (const auto& c : cases) {
        ItemRecord item;
        for (const auto& [field, value] : c.stored) item.set(field, value);
        derive_display_fields(item);
        EXPECT_EQ(item.get(c.field), c.expected)
            << item_field_name(c.field) << " from " << item_field_name(c.stored[0].first) << "="
            << c.stored[0].second;
    }
}

TEST_F(RecordParser, DisplayFieldsWithoutTablesAreEmpty) {
    set_core_tables({});
    ItemRecord item;
    item.set(F::stageid, "3");
    item.set(F::paymentid, "3");
    derive_display_fields(item);
    EXPECT_EQ(item.get(F::stage), "");
    EXPECT_EQ(item.get(F::payment), "");
}

TEST_F(RecordParser, BadInputChangesNothing) {
    start_with_lists();
    const SettingsTable before = settings;
    const std::string good =
        R"(<tenvik><settings><setting name="username" value="other"/></settings>)"
        R"(<items><item id="9" ebayid="900"/></items><groups/></tenvik>)";
    for (const std::string& bad : std::vector<std::string>{std::string(), std::string("garbage"), good.substr(0, good.size() / 2),
                                  good.substr(0, good.size() - 3), std::string("<?xml version=\"1.0\"?>"),
                                  std::string("\x1f\x8b\x08\x00\x00\x00\xff\xfe", 8),
                                  std::string("<tenvik><items><item id=\"1\" id2=\"\"x\"/></items></tenvik>")}) {
        auto result = parse(bad);
        EXPECT_FALSE(result.ok) << bad;
        EXPECT_EQ(result.items, items) << bad;
        EXPECT_EQ(result.groups, groups) << bad;
        EXPECT_EQ(settings, before) << bad;
        EXPECT_EQ(result.settings, before) << bad;
    }
    EXPECT_TRUE(parse(good).ok);
}

// A document that is not UTF-8, names a character XML has no place for, or
// is no document of ours (a maintenance page) is refused whole.
TEST_F(RecordParser, RefusesDocumentsThatAreNotOursOrNotUtf8) {
    start_with_lists();
    const SettingsTable before = settings;
    const auto document = [](const std::string& title) {
        return "<tenvik><settings><setting name=\"username\" value=\"other\"/></settings>"
               "<items><item id=\"9\" ebayid=\"900\" title=\"" + title + "\"/></items><groups/></tenvik>";
    };
    const struct {
        const char* what;
        std::string xml;
    } cases[] = {
        {"Latin-1 byte", document("Caf\xE9")},
        {"Latin-1 byte, so declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + document("Caf\xE9")},
        {"stray continuation byte", document("Caf\xA9")},
        {"lead byte cut short", document("Caf\xC3")},
        {"overlong form", document("\xC0\xAF")},
        {"surrogate", document("\xED\xA0\x80")},
        {"byte outside every character", document("\xFF")},
        {"byte in an element name", "<tenvik\xC3><items/></tenvik\xC3>"},
        {"reference to a surrogate", document("&#xD800;")},
        {"reference to NUL", document("&#0;")},
        {"reference to a control character", document("&#1;")},
        {"reference above U+10FFFF", document("&#x110000;")},
        {"reference far above U+10FFFF", document("&#99999999999999999999;")},
        {"reference that is not a number", document("&#12a;")},
        {"reference without its end", document("&#65")},
        {"reference with a capital X", document("&#X41;")},
        {"NUL byte in a title", document(std::string("a\0b", 3))},
        {"NUL bytes in the end tag",
         "<tenvik><items><item id=\"9\"/></items><groups/></tenvik" + std::string(3, '\0') + ">"},
        {"maintenance page", "<html><head><title>Down for maintenance</title></head><body/></html>"},
        {"another root with our lists", "<reply><items><item id=\"9\"/></items></reply>"},
        {"root of another case", "<Tenvik><items><item id=\"9\"/></items></Tenvik>"},
        {"root that only starts like ours", "<tenvikX><items><item id=\"9\"/></items></tenvikX>"},
    };
    for (const auto& c : cases) {
        auto result = parse(c.xml);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_EQ(result.items, items) << c.what;
        EXPECT_EQ(result.groups, groups) << c.what;
        EXPECT_EQ(settings, before) << c.what;
    }
}

TEST_F(RecordParser, ReadsUtf8TextsAndCharacterReferences) {
    const struct {
        const char* what;
        std::string attribute;
        std::string title;
    } cases[] = {
        {"two to four bytes", "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xB7", "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xB7"},
        {"line feed and tab", "a&#10;b&#9;c&#13;", "a\nb\tc\r"},
        {"hexadecimal digits of either case", "&#x263A;&#x263a;", "\xE2\x98\xBA\xE2\x98\xBA"},
        {"last code point", "&#1114111;", "\xF4\x8F\xBF\xBF"},
        {"escapes", "&amp;&#38;&lt;", "&&<"},
    };
    for (const auto& c : cases) {
        auto result = parse("<tenvik><items><item id=\"1\" title=\"" + c.attribute + "\"/></items></tenvik>");
        ASSERT_TRUE(result.ok) << c.what;
        ASSERT_EQ(result.items.size(), 1u) << c.what;
        EXPECT_EQ(result.items[0]->get(F::title), c.title) << c.what;
    }
    // A UTF-8 byte order mark is allowed.
    auto marked = parse("\xEF\xBB\xBF<tenvik><items><item id=\"2\"/></items></tenvik>");
    ASSERT_TRUE(marked.ok);
    EXPECT_EQ(marked.items[0]->get(F::id), "2");
}

TEST_F(RecordParser, SettingsAppliedInPlaceWithTheProxyPasswordRestored) {
    const std::string sealed_account = mycrypt("account");
    const std::string document = "<tenvik><settings>"
                                 "<setting name=\"username\" value=\"new\"/>"
                                 "<setting name=\"password\" value=\"" + sealed_account + "\"/>"
                                 "<setting name=\"proxy_pass\" value=\"" + mycrypt("proxy") + "\" protected=\"1\"/>"
                                 "<setting name=\"extra\" value=\"kept\"/><setting value=\"nameless\"/>"
                                 "</settings></tenvik>";
    start_with_lists();
    auto result = parse(document);
    EXPECT_EQ(settings.get("username"), "new");
    EXPECT_EQ(settings.get("password"), sealed_account);
    EXPECT_EQ(settings.get("proxy_pass"), "proxy");
    EXPECT_EQ(settings.get("extra"), "kept");
    EXPECT_FALSE(settings.contains(""));
    EXPECT_EQ(result.settings, settings);
    EXPECT_EQ(result.items, items);

    SettingsTable untouched;
    _parsedata("<tenvik><settings><setting name=\"cert\" value=\"0\"/></settings></tenvik>", untouched, {}, {},
               SettingsPolicy::ignore);
    EXPECT_FALSE(untouched.contains("cert"));
}

// Only the mark says a value is sealed: a proxy password written by hand, or
// by a build that stored it plain, is taken as it stands.
TEST_F(RecordParser, ProxyPasswordWithoutTheProtectedMarkIsKeptAsWritten) {
    const struct {
        const char* attributes;
        const char* kept;
    } cases[] = {
        {R"(value="plain pass")", "plain pass"},
        {R"(value="plain pass" protected="0")", "plain pass"},
    };
    for (const auto& c : cases) {
        settings.set("proxy_pass", "before");
        const auto result = parse(std::string("<tenvik><settings><setting name=\"proxy_pass\" ") + c.attributes +
                                  "/></settings></tenvik>");
        EXPECT_TRUE(result.ok) << c.attributes;
        EXPECT_EQ(settings.get("proxy_pass"), c.kept) << c.attributes;
    }
}

}  // namespace
}  // namespace tenvik1
