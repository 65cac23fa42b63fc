// The CSV document of the items list: quoting, the cells, the end time in
// local time.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "exchange/csv_export.h"
#include "service/core/records.h"

namespace pandrel {
namespace {

using tenvik1::ItemField;

// TZ for the scope (POSIX rules, so that no time zone files are needed).
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~ScopedTimeZone() {
        if (old_)
            ::setenv("TZ", old_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> old_;
};

constexpr const char* CENTRAL_EUROPE = "CET-1CEST,M3.5.0,M10.5.0/3";

tenvik1::ItemPtr record(std::initializer_list<std::pair<ItemField, std::string>> fields, std::int64_t endtime) {
    auto item = std::make_shared<tenvik1::ItemRecord>();
    for (const auto& [field, value] : fields) item->set(field, value);
    item->set(ItemField::endtime, std::to_string(endtime));
    item->endtime_value = endtime;
    return item;
}

TEST(CsvExport, FieldsAreQuotedOnlyWhenTheyMustBe) {
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"  blanks kept  ", "  blanks kept  "},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\ronly", "\"cr\ronly\""},
        {"Größe ✓", "Größe ✓"},
    };
    for (const auto& [value, field] : cases) {
        std::string out = "x,";
        append_csv_field(value, out);
        EXPECT_EQ(out, std::string("x,") + field) << value;
    }
}

TEST(CsvExport, EndTimeInLocalTimeWithItsOffset) {
    struct Case {
        const char* tz;
        std::int64_t seconds;
        const char* text;
    };
    const Case cases[] = {
        {"UTC0", 0, "1970-01-01T00:00:00+00:00"},
        {CENTRAL_EUROPE, 1766311200, "2025-12-21T11:00:00+01:00"},
        {CENTRAL_EUROPE, 1751364000, "2025-07-01T12:00:00+02:00"},
        // Either side of the change to summer time.
        {CENTRAL_EUROPE, 1774745999, "2026-03-29T01:59:59+01:00"},
        {CENTRAL_EUROPE, 1774746000, "2026-03-29T03:00:00+02:00"},
        {"EST5EDT,M3.2.0,M11.1.0", 1766311200, "2025-12-21T05:00:00-05:00"},
        {"IST-5:30", 1766311200, "2025-12-21T15:30:00+05:30"},
    };
    for (const Case& c : cases) {
        ScopedTimeZone zone(c.tz);
        EXPECT_EQ(local_iso8601(c.seconds), c.text) << c.tz << " " << c.seconds;
    }
    ScopedTimeZone zone("UTC0");
    // Absurd times are held within the time limits, never overflowed.
    EXPECT_EQ(local_iso8601(INT64_MAX).substr(0, 5), "2370-");
    EXPECT_FALSE(local_iso8601(INT64_MIN).empty());
}

TEST(CsvExport, AKnownTableByteForByte) {
    ScopedTimeZone zone(CENTRAL_EUROPE);
    const std::vector<ExportColumn> columns = {
        {GridColumn::ebayid, "ID"},      {GridColumn::title, "Title"},    {GridColumn::seller, "Seller"},
        {GridColumn::currentbid, "Cur.Bid"}, {GridColumn::timeleft, "Time Left"}, {GridColumn::mybid, "My Bid"},
        {GridColumn::group, "Group"},    {GridColumn::notes, "Note"},
    };
    const tenvik1::ItemTable records = {
        record({{ItemField::ebayid, "110000000001"},
                {ItemField::title, "Leica \"M6\" body, black"},
                {ItemField::seller, "kiosk77"},
                {ItemField::sellerfb, "1,204"},
                {ItemField::currency, "US $"},
                {ItemField::currentbid, "1,250.00"},
                {ItemField::timeleft, "2d 3h"},
                {ItemField::groupname, "Cameras"},
                {ItemField::notes, "first line\nsecond line"},
                {ItemField::notes0, "first line…"}},
               1766311200),
        record({{ItemField::ebayid, "110000000002"},
                {ItemField::title, "Kaffeemühle – Zassenhaus"},
                {ItemField::seller, "soundhaus"},
                {ItemField::sellerfb, "7"},
                {ItemField::currency, "EUR"},
                {ItemField::currentbid, "12.50"},
                {ItemField::mycurrency, "EUR"},
                {ItemField::mybid, "15.00"},
                {ItemField::myqntyX, "x 2"},
                {ItemField::groupname, "Records & Radios"},
                {ItemField::notes, "say \"hi\", then pay"}},
               1751364000),
        record({{ItemField::ebayid, "110000000003"}, {ItemField::title, "two\r\nlines"}}, 0),
    };
    const std::string expected =
        "\xEF\xBB\xBF"
        "ID,Title,Seller,Cur.Bid,Time Left,My Bid,Group,Note\r\n"
        "110000000001,\"Leica \"\"M6\"\" body, black\",\"kiosk77 (1,204)\",\"US $ 1,250.00\","
        "2025-12-21T11:00:00+01:00,  ,Cameras,\"first line\nsecond line\"\r\n"
        "110000000002,Kaffeemühle – Zassenhaus,soundhaus (7),EUR 12.50,2025-07-01T12:00:00+02:00,EUR 15.00 x 2,"
        "Records & Radios,\"say \"\"hi\"\", then pay\"\r\n"
        "110000000003,\"two\r\nlines\", (), ,1970-01-01T01:00:00+01:00,  ,,\r\n";
    EXPECT_EQ(items_csv(columns, records), expected);

    // The clock offset moves the end time as it moves the countdown.
    const std::string moved = items_csv({{GridColumn::timeleft, "Time Left"}}, {records[0]}, 3600);
    EXPECT_EQ(moved, "\xEF\xBB\xBF" "Time Left\r\n2025-12-21T12:00:00+01:00\r\n");
    // No rows: the header alone; no columns: empty rows.
    EXPECT_EQ(items_csv(columns, {}), "\xEF\xBB\xBF" "ID,Title,Seller,Cur.Bid,Time Left,My Bid,Group,Note\r\n");
    EXPECT_EQ(items_csv({}, {records[0]}), "\xEF\xBB\xBF\r\n\r\n");
}

// A title longer than any cell shows is exported whole.
TEST(CsvExport, LongTitlesAreWhole) {
    const std::string title(5000, 'x');
    const std::string csv = items_csv({{GridColumn::title, "Title"}}, {record({{ItemField::title, title}}, 0)});
    EXPECT_EQ(csv, "\xEF\xBB\xBF" "Title\r\n" + title + "\r\n");
}

}  // namespace
}  // namespace pandrel
