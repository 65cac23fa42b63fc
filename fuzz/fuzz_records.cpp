// The record parser on arbitrary bytes and mutated replies, then what the
// client does with a table it read: the countdown, the cell texts and a sort.
// Every input is checked against properties:
// - a failed parse leaves the settings, item and group tables as they were;
//   a table the document does not name stays as it was; a document never
//   changes the settings when its caller ignores them;
// - each record holds what its element says (a repeated attribute: the last
//   value), unknown attributes kept aside, every text valid UTF-8;
// - endtime and endtimeleft are whole numbers within the time limits, the
//   display fields follow from the stored ones;
// - a countdown step from any clock gives the clamped whole number and its
//   time-left text;
// - each cell's text is its template filled by field name, and what a cell
//   shows is at most DISPLAY_CHARS characters;
// - a sort gives the order of a plain stable sort by the documented keys,
//   and descending is its exact reverse;
// - the tables read survive a snapshot save and open.

#include <pugixml.hpp>
#include <utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <locale.h>
#include <optional>
#include <string>
#include <vector>
#include <wctype.h>

#include "fuzz/fuzz_support.h"
#include "fuzz/snapshot_check.h"
#include "items/columns.h"
#include "items/listing.h"
#include "items/sorting.h"
#include "service/core/core_tables.h"
#include "service/core/password.h"
#include "service/core/record_parser.h"
#include "service/core/text_format.h"

namespace {

using tenvik1::GroupTable;
using tenvik1::ItemField;
using tenvik1::ItemRecord;
using tenvik1::ItemTable;
using tenvik1::SettingsTable;

// 12622780800 seconds either way of zero. Sums of a few values held inside this range stay far
// below what 64 bits can carry.
constexpr std::int64_t LIMIT = 146097LL * 86400;

// The tables a parse starts from: not empty, so that "as they were" means
// something.
constexpr const char* PRIOR = R"(<tenvik>
<settings><setting name="username" value="demo"/><setting name="snipetime" value="7"/></settings>
<items>
<item id="1" ebayid="110000000101" title="Prior Camera" endtime="1797843069" endtimeleft="300" mybid="10.00" stageid="1"/>
<item id="2" ebayid="110000000102" title="prior lens" endtime="1797843969" endtimeleft="-1" currentbid="12.50"/>
</items>
<groups><group groupid="1" groupname="Cameras" grouptowin="1" groupitems="1" groupnotes=""/></groups>
</tenvik>)";

// Filled once at start-up and then shared by every input. The settings are copied before a parse,
// while the item and group tables go to the parser as they are. Their entries are pointers, so
// writing into a record taken from here would leak into all later inputs.
struct Prior {
    SettingsTable settings;
    ItemTable items;
    GroupTable groups;
};
// Set by LLVMFuzzerInitialize, which has to run before the first input, and kept for the life of
// the process.
Prior* prior = nullptr;

// Rows are label first, id second. The same two tables are installed as the core tables and read
// by label(), so the parser's lookups and the check's lookups start from equal data.
const tenvik1::LabelIdRows STAGES = {{"Watching", "1"}, {"Paid", "2"}, {"Shipped", "3"}};
const tenvik1::LabelIdRows PAYMENTS = {{"PayPal", "1"}, {"Transfer", "2"}};

// Written out by hand so that the model depends neither on the C locale nor on the trimming code
// under test. Only these six ASCII bytes count, so a no-break space is not a blank.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
// The result is a view into the caller's text and lives only as long as that text does. Text made
// of blanks alone comes back empty.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}
bool digit(char c) { return c >= '0' && c <= '9'; }

// Whole seconds by the rules: blanks, a sign, digits and an optional
// fraction cut toward zero; beyond the limits the limit of the sign.
std::optional<std::int64_t> model_seconds(std::string_view text) {
    text = trimmed(text);
    bool negative = false;
    // One sign at most: in "+-5" the second sign is not a digit, so no number is found.
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    std::size_t i = 0;
    __int128 value = 0;
    // Cutting to the limit after each digit keeps the value small enough that the next
    // multiplication by ten cannot overflow, however many digits follow. Once at the limit it
    // stays there, since ten times the limit is cut back again.
    for (; i < text.size() && digit(text[i]); ++i) value = std::min<__int128>(value * 10 + (text[i] - '0'), LIMIT);
    const std::size_t whole = i;
    std::size_t fraction = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && digit(text[i]); ++i) ++fraction;
        // A point needs a digit on at least one side.
        if (whole == 0 && fraction == 0) return std::nullopt;
    } else if (whole == 0) {
        return std::nullopt;
    }
    // Blanks at the end are already gone, so whatever is left over here makes the whole text
    // invalid.
    if (i != text.size()) return std::nullopt;
    return static_cast<std::int64_t>(negative ? -value : value);
}

// The 128-bit parameter lets a caller add and subtract several 64-bit values first and clamp the
// exact result, with no overflow on the way.
std::int64_t clamp(__int128 v) { return static_cast<std::int64_t>(std::clamp<__int128>(v, -LIMIT, LIMIT)); }

// The index found here is also the numeric value of the ItemField, which slot() relies on when it
// casts it back. Names are compared exactly, case included.
std::optional<std::size_t> slot_of(std::string_view name) {
    const auto& names = tenvik1::item_field_names();
    for (std::size_t k = 0; k < names.size(); ++k)
        if (names[k] == name) return k;
    return std::nullopt;
}

const std::string& slot(const ItemRecord& r, std::size_t k) { return r.get(static_cast<ItemField>(k)); }

// The id must match exactly, so "1 " or "01" finds no row. An empty or unknown id gives an empty
// label.
std::string label(const tenvik1::LabelIdRows& rows, const std::string& id) {
    for (const auto& [text, row_id] : rows)
        if (row_id == id) return text;
    return {};
}

// The first line of the notes, at most 40 characters of it, with "..." when something was left
// out. "\n Box torn\r\nSee photo" gives "Box torn...".
std::string model_note(std::string_view notes) {
    const std::string_view text = trimmed(notes);
    // The blanks around the whole text went first, so leading line breaks do not make the first
    // line empty, and a break found here has further text after it.
    const std::size_t end = text.find_first_of("\r\n");
    const std::string_view line = trimmed(text.substr(0, end));
    std::size_t cut = line.size(), chars = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // UTF-8 continuation bytes are not counted, so the cut can only fall on the first byte of
        // a character and never splits one.
        if ((static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) continue;
        // Reached only when a 41st character exists. A line of exactly 40 runs through the loop,
        // keeps its full length and gets no dots for its size.
        if (chars == 40) {
            cut = i;
            break;
        }
        ++chars;
    }
    // Trimmed once more because the cut may fall right after a blank, which would otherwise stand
    // before the dots.
    std::string out(trimmed(line.substr(0, cut)));
    if (cut < line.size() || end != std::string_view::npos) out += "...";
    return out;
}

// The leading digits without their zeros, "0" if there are none: " 007 bids" gives "7", while
// "000", "-3" and "none" give "0". It works on text and converts nothing, so a run of digits of
// any length is kept.
std::string model_bids(std::string_view bids) {
    std::string_view text = trimmed(bids);
    std::size_t n = 0;
    while (n < text.size() && digit(text[n])) ++n;
    text = text.substr(0, n);
    while (text.size() > 1 && text[0] == '0') text.remove_prefix(1);
    return text.empty() ? "0" : std::string(text);
}

// Run after the parse and again after every countdown step, because a step that rewrites the times
// must leave the other derived fields consistent. The argument `where` only names the stage in the
// message.
void check_derived(const ItemRecord& r, std::string_view where) {
    using F = ItemField;
    const std::string& endtime = r.get(F::endtime);
    const std::string& endtimeleft = r.get(F::endtimeleft);
    // The time is stored twice, as text and as a number. Cells show the text and the countdown
    // computes from the number, so the two must not drift apart.
    FUZZ_CHECK(endtime == fuzz::decimal(r.endtime_value) && r.endtime_value >= -LIMIT && r.endtime_value <= LIMIT,
               "%.*s: endtime \"%s\" view %lld", int(where.size()), where.data(), fuzz::shown(endtime).c_str(),
               static_cast<long long>(r.endtime_value));
    FUZZ_CHECK(endtimeleft == fuzz::decimal(r.endtimeleft_value) && r.endtimeleft_value >= -LIMIT &&
                   r.endtimeleft_value <= LIMIT,
               "%.*s: endtimeleft \"%s\" view %lld", int(where.size()), where.data(),
               fuzz::shown(endtimeleft).c_str(), static_cast<long long>(r.endtimeleft_value));
    const std::string& currency = r.get(F::currency);
    // A currency stands only beside an amount, and an amount of nothing but blanks counts as
    // missing.
    FUZZ_CHECK(r.get(F::currencybin) == (trimmed(r.get(F::buyitnow)).empty() ? "" : currency), "currencybin");
    FUZZ_CHECK(r.get(F::currencyship) == (trimmed(r.get(F::ship)).empty() ? "" : currency), "currencyship");
    FUZZ_CHECK(r.get(F::ship1) == r.get(F::ship), "ship1");
    FUZZ_CHECK(r.get(F::stage) == label(STAGES, r.get(F::stageid)), "stage");
    FUZZ_CHECK(r.get(F::payment) == label(PAYMENTS, r.get(F::paymentid)), "payment");
    FUZZ_CHECK(r.get(F::notes0) == model_note(r.get(F::notes)), "notes0 \"%s\" of \"%s\"",
               fuzz::shown(r.get(F::notes0)).c_str(), fuzz::shown(r.get(F::notes)).c_str());
    FUZZ_CHECK(r.get(F::bids0) == model_bids(r.get(F::bids)), "bids0 \"%s\" of \"%s\"",
               fuzz::shown(r.get(F::bids0)).c_str(), fuzz::shown(r.get(F::bids)).c_str());
}

// The parsed tables against a second, plain reading of the same document.
void check_against_document(std::string_view xml, const tenvik1::ParseResult& r) {
    pugi::xml_document doc;
    // The encoding is fixed to UTF-8 instead of detected, which is why the caller keeps documents
    // with a UTF-16 or UTF-32 byte order mark away from this function.
    FUZZ_CHECK(doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8),
               "the parser took a document pugixml refuses");
    const pugi::xml_node root = doc.document_element();
    FUZZ_CHECK(std::strcmp(root.name(), "tenvik") == 0, "root \"%s\" taken", root.name());
    // Only the first "items" element under the root is read; a second one would not be looked at.
    if (const pugi::xml_node list = root.child("items")) {
        std::vector<pugi::xml_node> nodes;
        // Comments, text and elements of other names between the items must not shift the
        // numbering, as node i is compared with record i.
        for (pugi::xml_node n : list.children())
            if (n.type() == pugi::node_element && std::strcmp(n.name(), "item") == 0) nodes.push_back(n);
        FUZZ_CHECK(nodes.size() == r.items.size(), "%zu item elements, %zu records", nodes.size(), r.items.size());
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const ItemRecord& rec = *r.items[i];
            // Has room for every field, though only those below ITEM_STORED_COUNT are compared
            // further down. An attribute named like a later field is therefore neither expected as
            // a stored value nor counted as unknown.
            std::array<std::optional<std::string>, tenvik1::ITEM_FIELD_COUNT> stored;
            std::vector<std::pair<std::string, std::string>> unknown;
            for (pugi::xml_attribute a : nodes[i].attributes()) {
                if (const auto k = slot_of(a.name())) {
                    stored[*k] = a.value();
                    continue;
                }
                // A repeated unknown attribute keeps its first place and takes its last value:
                // a="1" b="2" a="3" is expected as a=3, b=2. The order matters, since the lists
                // are compared element by element.
                auto same = std::find_if(unknown.begin(), unknown.end(), [&](const auto& p) { return p.first == a.name(); });
                if (same != unknown.end())
                    same->second = a.value();
                else
                    unknown.emplace_back(a.name(), a.value());
            }
            for (std::size_t k = 0; k < tenvik1::ITEM_STORED_COUNT; ++k) {
                // An attribute that is absent is expected to read the same as an empty one.
                const std::string given = stored[k].value_or("");
                std::string expected = given;
                // The two times are kept in normal form and not as sent: "12.9" becomes "12", and
                // a missing or unreadable time becomes "0".
                if (k == std::size_t(ItemField::endtime) || k == std::size_t(ItemField::endtimeleft))
                    expected = fuzz::decimal(model_seconds(given).value_or(0));
                FUZZ_CHECK(slot(rec, k) == expected, "item %zu field %s: \"%s\", expected \"%s\"", i,
                           std::string(tenvik1::item_field_names()[k]).c_str(), fuzz::shown(slot(rec, k)).c_str(),
                           fuzz::shown(expected).c_str());
            }
            FUZZ_CHECK(rec.extra() == unknown, "item %zu: %zu unknown attributes kept, %zu given", i,
                       rec.extra().size(), unknown.size());
            // The snipe's lead: endtime - mytime0 with a bid and both times.
            using F = ItemField;
            // Taken from the attribute and not from the record, where an unreadable end time has
            // already turned into "0" and could no longer be told from a real one.
            const auto end = model_seconds(stored[std::size_t(F::endtime)].value_or(""));
            const auto fires = model_seconds(rec.get(F::mytime0));
            const bool bid = !trimmed(rec.get(F::mybid)).empty() || !trimmed(rec.get(F::mybid0)).empty();
            // With a bid, an end of 1000 and a firing time of 990 the lead is "10". Firing at 1000
            // gives "0", firing at 1001 or at 0 gives an empty text.
            const std::string lead =
                bid && end && fires && *fires > 0 && *fires <= *end ? fuzz::decimal(*end - *fires) : "";
            FUZZ_CHECK(rec.get(F::mytimeleft) == lead, "item %zu mytimeleft \"%s\", expected \"%s\"", i,
                       rec.get(F::mytimeleft).c_str(), lead.c_str());
        }
    }
    if (const pugi::xml_node list = root.child("groups")) {
        std::size_t n = 0;
        for (pugi::xml_node g : list.children()) {
            if (g.type() != pugi::node_element || std::strcmp(g.name(), "group") != 0) continue;
            // Checked before the index is used below, so that a missing group is reported instead
            // of read past the end.
            FUZZ_CHECK(n < r.groups.size(), "more group elements than groups");
            for (const std::string& name : tenvik1::GROUP_FIELDS()) {
                std::string expected;
                // There is no early exit, so the last of several equal attributes decides.
                for (pugi::xml_attribute a : g.attributes())
                    if (name == a.name()) expected = a.value();
                FUZZ_CHECK(r.groups[n]->get(name) == expected, "group %zu %s", n, name.c_str());
            }
            FUZZ_CHECK(!r.groups[n]->changed, "a group read from a document carries a change mark");
            ++n;
        }
        FUZZ_CHECK(n == r.groups.size(), "%zu group elements, %zu groups", n, r.groups.size());
    }
}

// Each code point lowered by the C library under C.UTF-8.
std::string reference_lower(const std::string& text) {
    // Created on first use and kept, which makes the result independent of the locale the process
    // runs in.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    std::string out;
    auto it = text.begin();
    while (it != text.end()) {
        // utf8::next throws on malformed text. check_items therefore tests the fields of every
        // record for valid UTF-8 before it sorts.
        const auto code = utf8::next(it, text.end());
        utf8::append(static_cast<char32_t>(towlower_l(static_cast<wint_t>(code), utf8)), std::back_inserter(out));
    }
    return out;
}

// Builds the expected order as a list of original positions, then compares it with what _dosort
// makes of two copies of the table.
void check_sort(const ItemTable& items, std::string_view key, bool ending_soonest) {
    const bool numeric = pandrel::is_numeric_sort_key(key);
    const bool time_left = key == "endtimeleft";
    struct Entry {
        double number;
        std::string text;
        std::size_t index;
    };
    std::vector<Entry> entries;
    // The index remembers which record an entry stands for after the entries have moved.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ItemRecord& r = *items[i];
        if (numeric)
            entries.push_back({time_left ? double(r.endtimeleft_value) : tenvik1::myfloat(r.get(key)), {}, i});
        else
            entries.push_back({0, reference_lower(r.get(key)), i});
    }
    // Only the time-left key takes the flag into account. For any other key the expected order is
    // the same with it and without it.
    if (numeric && time_left && ending_soonest) {
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            const bool ra = a.number > 0, rb = b.number > 0;
            if (ra != rb) return ra;
            return ra ? a.number > b.number : a.number < b.number;
        });
    } else if (numeric) {
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.number < b.number; });
    } else {
        // std::string compares bytes as unsigned values, which for UTF-8 is also the order of the
        // code points.
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.text < b.text; });
    }
    // The copies share their records with `items`; sorting only moves pointers. The checks below
    // compare those pointers, so two records with equal contents are still told apart and a lost
    // stability shows.
    ItemTable ascending = items, descending = items;
    pandrel::_dosort(ascending, key, true, ending_soonest);
    pandrel::_dosort(descending, key, false, ending_soonest);
    FUZZ_CHECK(ascending.size() == items.size() && descending.size() == items.size(), "sort changed the count");
    for (std::size_t k = 0; k < entries.size(); ++k) {
        FUZZ_CHECK(ascending[k] == items[entries[k].index], "sort by %.*s (soonest %d): position %zu holds the wrong record",
                   int(key.size()), key.data(), int(ending_soonest), k);
        // Records with equal keys must be reversed too. If A stands before B under the same key,
        // ascending gives A, B and descending must give B, A, which a stable sort with the
        // comparison turned round would not do.
        FUZZ_CHECK(descending[entries.size() - 1 - k] == ascending[k], "descending by %.*s is not the reverse",
                   int(key.size()), key.data());
    }
}

// Keys a sort may get: every field, column keys that are none, and a name
// no record has.
std::vector<std::string> sort_keys() {
    std::vector<std::string> keys;
    for (auto name : tenvik1::item_field_names()) keys.emplace_back(name);
    // Several columns may lead to the same key. A key listed twice is merely picked more often.
    for (auto name : pandrel::GRID_FIELDS) keys.emplace_back(pandrel::sort_key_for_column(name));
    keys.emplace_back("group");
    keys.emplace_back("nosuchfield");
    return keys;
}

// FNV-1a over the bytes of the input. The clock and sort keys derived from it depend on nothing
// else, so a failing input fails the same way when run again.
std::uint64_t hash(std::string_view text) {
    std::uint64_t h = 14695981039346656037ull;
    for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

// "%(seller)s (%(sellerfb)s)" with seller "bob" and sellerfb "12" gives "bob (12)". Inserted
// values are not scanned again, so a title that itself contains "%(notes)s" is shown as it is.
std::string reference_cell(std::string_view pattern, const ItemRecord& r) {
    std::string out;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const std::size_t open = pattern.find("%(", i);
        // If there is no opening mark, `close` becomes npos as well, so the one test below covers
        // both a pattern without further fields and a field that is never closed. Either way the
        // rest is copied unchanged.
        const std::size_t close = open == std::string_view::npos ? open : pattern.find(")s", open);
        if (close == std::string_view::npos) {
            out.append(pattern.substr(i));
            break;
        }
        out.append(pattern.substr(i, open - i));
        const auto k = slot_of(pattern.substr(open + 2, close - open - 2));
        // A name that is no field stays in the text with its marks, "%(" and ")s" included.
        out.append(k ? std::string_view(slot(r, *k)) : pattern.substr(open, close + 2 - open));
        i = close + 2;
    }
    return out;
}

// Counts every byte that is not a continuation byte, which for valid UTF-8 is the number of code
// points.
std::size_t characters(std::string_view text) {
    std::size_t n = 0;
    for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

void check_shown(const std::string& text) {
    // One function returns a new text and the other shortens in place; both must come to the same
    // result.
    const std::string shown = tenvik1::display_text(text);
    std::string limited = text;
    tenvik1::limit_display_text(limited);
    FUZZ_CHECK(shown == limited, "display_text and limit_display_text differ");
    if (characters(text) <= tenvik1::DISPLAY_CHARS) {
        FUZZ_CHECK(shown == text, "a text of %zu characters was shortened", characters(text));
    } else {
        // The ellipsis is one character of three bytes and counts toward the limit. What precedes
        // it must be an unchanged beginning of the text, and the validity test shows that no
        // character was cut in two.
        FUZZ_CHECK(characters(shown) == tenvik1::DISPLAY_CHARS && shown.ends_with("\xE2\x80\xA6") &&
                       text.starts_with(std::string_view(shown).substr(0, shown.size() - 3)) &&
                       utf8::is_valid(shown.begin(), shown.end()),
                   "shortened text of %zu characters", characters(shown));
    }
}

void check_items(const ItemTable& parsed, std::string_view xml) {
    // Copies: the countdown writes into records, and the prior table's
    // records must stay as they are for the next input.
    ItemTable items;
    for (const auto& p : parsed) items.push_back(std::make_shared<ItemRecord>(*p));
    for (const auto& p : items) {
        for (std::size_t k = 0; k < tenvik1::ITEM_FIELD_COUNT; ++k)
            FUZZ_CHECK(utf8::is_valid(slot(*p, k).begin(), slot(*p, k).end()), "field %zu is not UTF-8", k);
        check_derived(*p, "parsed");
    }

    const std::uint64_t h = hash(xml);
    constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t MIN = std::numeric_limits<std::int64_t>::min();
    // A plain clock, the two extremes with clock and offset at opposite ends, and a pair drawn
    // from the input. At the extremes a direct 64-bit subtraction would overflow.
    const std::pair<std::int64_t, std::int64_t> clocks[] = {
        {1797844870, -3}, {MAX, MIN}, {MIN, MAX}, {static_cast<std::int64_t>(h), static_cast<std::int64_t>(h >> 7)}};
    for (const auto& [now, offset] : clocks) {
        // The steps run one after another on the same records, so each result must follow from
        // endtime alone and not from the time left by the step before.
        pandrel::count_down(items, now, offset);
        for (const auto& p : items) {
            // Each operand is clamped before the sum and the sum once more. An end of 1797843069
            // at clock 1797844870 with offset -3 leaves -1804; an end of 0 with the clock at MAX
            // and the offset at MIN comes to twice the limit below zero and is held at -LIMIT.
            const std::int64_t left = clamp(__int128(clamp(p->endtime_value)) + clamp(offset) - clamp(now));
            FUZZ_CHECK(p->endtimeleft_value == left && p->get(ItemField::endtimeleft) == fuzz::decimal(left),
                       "countdown of %lld at %lld%+lld: %lld \"%s\"", static_cast<long long>(p->endtime_value),
                       static_cast<long long>(now), static_cast<long long>(offset),
                       static_cast<long long>(p->endtimeleft_value), p->get(ItemField::endtimeleft).c_str());
            FUZZ_CHECK(p->get(ItemField::timeleft) == fuzz::reference_time_left(left), "time left of %lld: \"%s\"",
                       static_cast<long long>(left), p->get(ItemField::timeleft).c_str());
            check_derived(*p, "counted down");
        }
    }

    // One buffer for all cells, so text left from the previous cell would show up as a mismatch.
    std::string cell;
    for (const auto& p : items) {
        for (std::size_t c = 0; c < pandrel::GRID_COLUMN_COUNT; ++c) {
            const auto column = static_cast<pandrel::GridColumn>(c);
            pandrel::render_cell(column, *p, cell);
            FUZZ_CHECK(cell == reference_cell(pandrel::GRID_VALUES[c], *p), "cell %zu: \"%s\"", c,
                       fuzz::shown(cell).c_str());
            check_shown(cell);
            (void)pandrel::cell_colour(column, *p);
        }
    }

    // By now the records carry the times of the last clock, and the time-left sorts work on those.
    static const std::vector<std::string> keys = sort_keys();
    check_sort(items, "endtimeleft", true);
    check_sort(items, "endtimeleft", false);
    // Different bits of the hash choose the key and the flag, so the two vary independently.
    // Trying every key on every input would cost far more time.
    check_sort(items, keys[h % keys.size()], (h >> 40) & 1);
    check_sort(items, keys[(h >> 20) % keys.size()], false);
    // A name that is no field but an attribute the first record kept aside; other records may lack
    // it.
    if (!items.empty() && !items[0]->extra().empty()) check_sort(items, items[0]->extra().front().first, false);
}

// Recognizes the UTF-16 and UTF-32 byte order marks; the little-endian UTF-32 mark begins with FF
// FE and is caught by the second test. The last one needs its length of 4 spelled out, as the
// literal starts with zero bytes.
bool wide(std::string_view xml) {
    return xml.starts_with("\xFE\xFF") || xml.starts_with("\xFF\xFE") || xml.starts_with(std::string_view("\0\0\xFE\xFF", 4));
}

}  // namespace

// The label tables are installed before PRIOR is parsed, because its first item has a stage id
// whose label is looked up.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tenvik1::CoreTables tables;
    tables.payment_ids = PAYMENTS;
    tables.stage_ids["buyer"] = STAGES;
    tenvik1::set_core_tables(tables);
    tenvik1::set_password_key_for_tests(std::string(tenvik1::PASSWORD_KEY_SIZE, 'k'));
    prior = new Prior;
    prior->settings = tenvik1::make_default_settings();
    // The settings are updated in place on top of the defaults, while items and groups come back
    // in the result and are stored below.
    const auto r = tenvik1::_parsedata(PRIOR, prior->settings, {}, {});
    // Without the two items and the group, the comparisons with the prior tables would pass while
    // proving little, so the run ends here.
    if (!r.ok || r.items.size() != 2 || r.groups.size() != 1) std::abort();
    prior->items = r.items;
    prior->groups = r.groups;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view xml = fuzz::as_text(data, size);
    // A copy, since the parser writes into the table it is given.
    SettingsTable settings = prior->settings;
    const tenvik1::ParseResult r = tenvik1::_parsedata(xml, settings, prior->items, prior->groups);
    FUZZ_CHECK(r.settings == settings, "the returned settings are not the table updated in place");
    if (!r.ok) {
        FUZZ_CHECK(r.items == prior->items && r.groups == prior->groups && settings == prior->settings,
                   "a failed parse changed a table");
        return 0;
    }
    if (!wide(xml)) {
        // A document cannot have an element whose name does not occur in its bytes. The reverse
        // does not hold, as the word may stand in a title, so nothing is concluded when it is
        // found.
        if (xml.find("items") == std::string_view::npos) FUZZ_CHECK(r.items == prior->items, "items replaced");
        if (xml.find("groups") == std::string_view::npos) FUZZ_CHECK(r.groups == prior->groups, "groups replaced");
        if (xml.find("setting") == std::string_view::npos) FUZZ_CHECK(settings == prior->settings, "settings changed");
        check_against_document(xml, r);
    }
    // In a wide document the byte search says nothing about the names, so it always gets the
    // second parse.
    if (xml.find("setting") != std::string_view::npos || wide(xml)) {
        SettingsTable untouched = prior->settings;
        // Starts from a fresh copy, because `settings` may already hold what the first parse
        // applied. The result must also be the same success as before.
        const auto ignored =
            tenvik1::_parsedata(xml, untouched, prior->items, prior->groups, tenvik1::SettingsPolicy::ignore);
        FUZZ_CHECK(ignored.ok && untouched == prior->settings, "ignored settings were applied");
    }
    for (const auto& g : r.groups) FUZZ_CHECK(g != nullptr, "a null group");
    // Works on copies of the records, so the countdown has not altered the tables that go into the
    // snapshot next.
    check_items(r.items, xml);
    fuzz::check_snapshot_round_trip(r.items, r.groups, fuzz::scratch_directory() / "snapshot.xml");
    return 0;
}
