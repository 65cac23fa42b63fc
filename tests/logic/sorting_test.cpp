// Order of the item table, the direction of a column click and the marked
// header column.

#include <gtest/gtest.h>
#include <locale.h>
#include <wctype.h>

#include "items/sorting.h"
#include "logic_fixture.h"

namespace pandrel {
namespace {

using tenvik1::ItemField;
using test::make_item;
using tenvik1::ItemTable;

// Items named by `id`, each with one field set.
ItemTable items_with(ItemField field, std::initializer_list<std::pair<const char*, const char*>> rows) {
    ItemTable items;
    for (const auto& [id, value] : rows) items.push_back(make_item({{ItemField::id, id}, {field, value}}));
    return items;
}

std::vector<std::string> ids(const ItemTable& items) {
    std::vector<std::string> out;
    for (const auto& item : items) out.push_back(item->get(ItemField::id));
    return out;
}

using Ids = std::vector<std::string>;

TEST(Sort, NumericKeysByNumberTextKeysByText) {
    struct Case {
        const char* key;
        ItemField field;
        std::initializer_list<std::pair<const char*, const char*>> rows;
        Ids ascending;
    };
    const Case cases[] = {
        // My Qnty is text: "10" before "9".
        {"myqnty", ItemField::myqnty, {{"a", "9"}, {"b", "10"}, {"c", "2"}}, {"b", "c", "a"}},
        {"qnty", ItemField::qnty, {{"a", "9"}, {"b", "10"}, {"c", "2"}}, {"c", "a", "b"}},
        // Through the lenient number: currency text and thousands commas; nothing is 0.
        {"currentbid", ItemField::currentbid,
         {{"a", "US $1,234.50"}, {"b", "999"}, {"c", ""}, {"d", "-3"}, {"e", "abc"}},
         {"d", "c", "e", "b", "a"}},
        {"bids0", ItemField::bids0, {{"a", "12"}, {"b", "3"}, {"c", "0"}}, {"c", "b", "a"}},
        // As text each of these would read "10.00" < "100" < "4.95".
        {"mybid", ItemField::mybid, {{"a", "10.00"}, {"b", "4.95"}, {"c", "100"}}, {"b", "a", "c"}},
        {"buyitnow", ItemField::buyitnow, {{"a", "10.00"}, {"b", "4.95"}, {"c", "100"}}, {"b", "a", "c"}},
        {"ship", ItemField::ship, {{"a", "10.00"}, {"b", "4.95"}, {"c", "100"}}, {"b", "a", "c"}},
        {"mytime", ItemField::mytime, {{"a", "12"}, {"b", "8"}, {"c", "100"}}, {"b", "a", "c"}},
        {"endtimeleft", ItemField::endtimeleft, {{"a", "12"}, {"b", "8"}, {"c", "100"}}, {"b", "a", "c"}},
        // Lower-cased, then by character code; a prefix first.
        {"title", ItemField::title, {{"a", "banana"}, {"b", "Apple pie"}, {"c", "apple"}, {"d", "APPLE"}},
         {"c", "d", "b", "a"}},
        {"title", ItemField::title, {{"a", "Zebra"}, {"b", "_x"}, {"c", "1"}, {"d", ""}}, {"d", "c", "b", "a"}},
        {"title", ItemField::title,
         {{"a", "Vintage camera B"}, {"b", "vintage camera a"}, {"c", "VINTAGE CAMERA"}, {"d", "vintage cameras"}},
         {"c", "b", "a", "d"}},
        // Non-ASCII capitals fold too, and code order puts them after ASCII.
        {"title", ItemField::title, {{"a", "école"}, {"b", "Éclair"}, {"c", "zebra"}}, {"c", "b", "a"}},
        {"groupname", ItemField::groupname, {{"a", "Б"}, {"b", "а"}, {"c", "В"}}, {"b", "a", "c"}},
    };
    for (const auto& c : cases) {
        ItemTable items = items_with(c.field, c.rows);
        _dosort(items, c.key, true, false);
        EXPECT_EQ(ids(items), c.ascending) << c.key;
    }
}

TEST(Sort, BidsColumnSortsByTheBidCount) {
    ItemTable items;
    items.push_back(make_item({{ItemField::id, "a"}, {ItemField::bids, "10 bids"}, {ItemField::bids0, "10"}}));
    items.push_back(make_item({{ItemField::id, "b"}, {ItemField::bids, "9 bids"}, {ItemField::bids0, "9"}}));
    const SortOrder order = next_sort("bids", SortOrder{});
    EXPECT_EQ(order, (SortOrder{"bids0", true}));
    _dosort(items, order, false);
    EXPECT_EQ(ids(items), (Ids{"b", "a"}));
}

TEST(Sort, StableAndDescendingIsTheMirror) {
    const auto rows = {std::pair{"a", "5"}, {"b", "1"}, {"c", "5"}, {"d", "1"}, {"e", "5"}};
    ItemTable items = items_with(ItemField::mybid, rows);
    _dosort(items, "mybid", true, false);
    EXPECT_EQ(ids(items), (Ids{"b", "d", "a", "c", "e"}));

    items = items_with(ItemField::mybid, rows);
    _dosort(items, "mybid", false, false);
    EXPECT_EQ(ids(items), (Ids{"e", "c", "a", "d", "b"}));

    // Text keys equal apart from case count as equal.
    items = items_with(ItemField::seller, {{"a", "Bob"}, {"b", "bob"}, {"c", "BOB"}});
    _dosort(items, "seller", false, false);
    EXPECT_EQ(ids(items), (Ids{"c", "b", "a"}));
}

TEST(Sort, EndingSoonestSplitsRunningFromEnded) {
    const auto rows = {std::pair{"a", "30"}, {"b", "0"}, {"c", "-100"}, {"d", "500"},
                       {"e", "-5"},          {"f", "30"}, {"g", "1"}};
    ItemTable items = items_with(ItemField::endtimeleft, rows);
    _dosort(items, "endtimeleft", true, true);
    EXPECT_EQ(ids(items), (Ids{"d", "a", "f", "g", "c", "e", "b"}));

    items = items_with(ItemField::endtimeleft, rows);
    _dosort(items, "endtimeleft", false, true);
    EXPECT_EQ(ids(items), (Ids{"b", "e", "c", "g", "f", "a", "d"}));

    items = items_with(ItemField::endtimeleft, rows);
    _dosort(items, "endtimeleft", true, false);
    EXPECT_EQ(ids(items), (Ids{"c", "e", "b", "g", "a", "f", "d"}));

    // The flag belongs to Time Left alone.
    items = items_with(ItemField::mybid, rows);
    _dosort(items, "mybid", true, true);
    EXPECT_EQ(ids(items), (Ids{"c", "e", "b", "g", "a", "f", "d"}));
}

TEST(Sort, EmptyAndUnknownKeys) {
    ItemTable none;
    _dosort(none, "title", true, true);
    EXPECT_TRUE(none.empty());

    ItemTable items = items_with(ItemField::title, {{"a", "x"}, {"b", "y"}});
    _dosort(items, "nosuchfield", true, false);
    EXPECT_EQ(ids(items), (Ids{"a", "b"}));
    _dosort(items, "nosuchfield", false, false);
    EXPECT_EQ(ids(items), (Ids{"b", "a"}));
}

TEST(Sort, DirectionOfAColumnClick) {
    struct Case {
        std::optional<std::string_view> column;
        SortOrder current, expected;
    };
    const Case cases[] = {
        {"timeleft", {}, {"endtimeleft", false}},  // the first click after start
        {"timeleft", {"endtimeleft", false}, {"endtimeleft", true}},
        {"title", {"endtimeleft", true}, {"title", true}},
        {"title", {"title", false}, {"title", true}},
        {"status", {"stage", true}, {"stage", false}},
        {"group", {"title", true}, {"groupname", true}},
        {std::nullopt, {"title", true}, {"title", false}},
        {std::nullopt, {"endtimeleft", false}, {"endtimeleft", true}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(next_sort(c.column, c.current), c.expected) << c.column.value_or("(none)") << " on " << c.current.key;
    }
}

TEST(Sort, HeaderMarksTheSortedColumnWhileVisible) {
    const auto shown = visible_columns("ebayid|title|seller|currentbid|qnty|timeleft|mybid|group");
    EXPECT_EQ(marked_column("endtimeleft", shown), 5u);
    EXPECT_EQ(marked_column("groupname", shown), 7u);
    EXPECT_EQ(marked_column("title", shown), 1u);
    EXPECT_EQ(marked_column("stage", shown), std::nullopt);
    EXPECT_EQ(marked_column("stage", visible_columns("title|status")), 1u);
    EXPECT_EQ(marked_column("bids0", visible_columns("bids")), 0u);
    EXPECT_EQ(marked_column("endtimeleft", visible_columns("")), std::nullopt);
}

TEST(Sort, LowerCaseOfUtf8) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"ABC xyz 09", "abc xyz 09"},
        {"ÀÉÎÕÜ Ø ×", "àéîõü ø ×"},
        {"ŁÓDŹ ŚĆ Ÿ", "łódź ść ÿ"},
        {"ΑΘΗΝΑ Ά", "αθηνα ά"},
        {"МОСКВА Ёж", "москва ёж"},
        {"STRAẞE", "straße"},
        {"İ", "i"},
        {"\xff\xc3(A\xe2\x82", "\xff\xc3(a\xe2\x82"},  // broken sequences pass through
        // Overlong, surrogate, past U+10FFFF, cut short: bytes as they are.
        {"\xf0\x8f\xbf\xbf" "A \xed\xa0\x80 \xf4\x90\x80\x80 \xf0\x90\x90",
         "\xf0\x8f\xbf\xbf" "a \xed\xa0\x80 \xf4\x90\x80\x80 \xf0\x90\x90"},
        {"€ 𝐀", "€ 𝐀"},
        // Beyond the fast table.
        {"ȘTEFAN ȚARĂ", "ștefan țară"},
        {"Ɓ Ƿ Ǆ", "ɓ ƿ ǆ"},
        {"ȺȾ", "ⱥⱦ"},  // each grows from two bytes to three
        {"ՀԱՅԱՍՏԱՆ", "հայաստան"},
        {"ᲡᲐᲥᲐᲠᲗᲕᲔᲚᲝ Ⴀ", "საქართველო ⴀ"},
        {"ＡＢＣ ｘｙｚ", "ａｂｃ ｘｙｚ"},
        {"ͰϘϚϜϞϽϴ ϏΣ", "ͱϙϛϝϟͻθ ϗσ"},
        {"ꙀꙂ ⰀⰁ", "ꙁꙃ ⰰⰱ"},
        {"ᎠᎡᏰ", "ꭰꭱᏸ"},
        {"𐐀𐐁 𞤀", "𐐨𐐩 𞤢"},
        {"\u2126 \u212a \u212b", "ω k å"},  // ohm, kelvin and angstrom signs
        {"東京 שלום 서울", "東京 שלום 서울"},
    };
    for (const auto& [text, expected] : cases) {
        std::string out = "kept:";
        append_lower(text, out);
        EXPECT_EQ(out, "kept:" + std::string(expected)) << text;
    }
}

void append_utf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    } else if (c < 0x10000) {
        out += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                static_cast<char>(0x80 | (c & 0x3F))};
    } else {
        out += {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
                static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    }
}

// The fast table and the caseless ranges it skips agree with the C
// library's simple lower case, code point by code point.
TEST(Sort, LowerCaseAgreesWithTheCLibraryEverywhere) {
    const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (utf8 == static_cast<locale_t>(0)) GTEST_SKIP() << "no C.UTF-8 locale";
    // A block of code points at a time, each block one text.
    int wrong = 0;
    for (char32_t block = 0; block <= 0x10FFFF; block += 0x100) {
        if (block >= 0xD800 && block <= 0xDFFF) continue;
        std::string text, expected, lowered;
        for (char32_t c = block; c < block + 0x100; ++c) {
            append_utf8(c, text);
            append_utf8(static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), utf8)), expected);
        }
        append_lower(text, lowered);
        if (lowered != expected && ++wrong <= 10) ADD_FAILURE() << "block U+" << std::hex << static_cast<unsigned>(block);
    }
    freelocale(utf8);
    EXPECT_EQ(wrong, 0);
}

// A capital and its small letter sort as one, in every script: "Ștefan a",
// "ștefan b", "Ștefan c" keep that order.
TEST(Sort, CapitalsOfEveryScriptSortWithTheirSmallLetters) {
    const std::pair<const char*, const char*> words[] = {
        {"Ștefan", "ștefan"}, {"Țară", "țară"},   {"Արամ", "արամ"},   {"Ნინო", "ნინო"}, {"Ｚｅｎ", "ｚｅｎ"},
        {"Ϙoppa", "ϙoppa"},   {"Ꙁело", "ꙁело"},   {"𐐔𐐯𐑅", "𐐼𐐯𐑅"},
    };
    for (const auto& [capital, small] : words) {
        const std::string a = std::string(small) + " b", b = std::string(capital) + " a",
                          c = std::string(capital) + " c";
        ItemTable items = items_with(ItemField::title, {{"a", a.c_str()}, {"b", b.c_str()}, {"c", c.c_str()}});
        _dosort(items, "title", true, false);
        EXPECT_EQ(ids(items), (Ids{"b", "a", "c"})) << capital;
    }
}

}  // namespace
}  // namespace pandrel
