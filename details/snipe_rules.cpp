#include "snipe_rules.h"

#include <array>
#include <limits>
#include <utility>

#include "service/core/text_format.h"
#include "service/core/translate.h"

namespace pandrel {

namespace {

using tenvik1::ItemField;

// (lower bound, increment) in cents, highest band first.
constexpr std::array<std::pair<std::int64_t, std::int64_t>, 9> INCREMENT_BANDS = {{
    {500000, 10000}, {250000, 5000}, {100000, 2500}, {50000, 1000}, {25000, 500},
    {10000, 250},    {2500, 100},    {500, 50},      {100, 25},
}};
constexpr std::int64_t LOWEST_INCREMENT = 5;

// Far beyond any price, and its cents far enough inside int64 for a step or a cap.
constexpr std::int64_t UNITS_LIMIT = 10'000'000'000'000'000;

// Two decimals built from the digits: no printf, whose decimal point would
// follow the user's locale.
std::string two_decimals(std::int64_t cents) {
    const std::int64_t magnitude = cents < 0 ? -cents : cents;
    std::string text = cents < 0 ? "-" : "";
    text += std::to_string(magnitude / 100);
    text += '.';
    text += static_cast<char>('0' + magnitude % 100 / 10);
    text += static_cast<char>('0' + magnitude % 10);
    return text;
}

// A decimal text ("12.5", " -3 ", "0.99") in whole cents, without binary
// fractions on the way.
std::optional<std::int64_t> parse_cents(std::string_view text) {
    text = tenvik1::trim_view(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const auto point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto digits_or_none = [](std::string_view part) { return part.empty() || tenvik1::is_digits(part); };
    if ((whole.empty() && fraction.empty()) || !digits_or_none(whole) || !digits_or_none(fraction)) {
        return std::nullopt;
    }
    std::int64_t units = 0;
    for (char c : whole) {
        units = units * 10 + (c - '0');
        if (units >= UNITS_LIMIT) return std::nullopt;
    }
    std::int64_t cents = units * 100;
    if (!fraction.empty()) cents += (fraction[0] - '0') * 10;
    if (fraction.size() > 1) cents += fraction[1] - '0';
    if (fraction.size() > 2 && fraction[2] >= '5') ++cents;
    return negative ? -cents : cents;
}

std::int64_t whole_or(std::string_view text, std::int64_t fallback) {
    return tenvik1::parse_whole(text).value_or(fallback);
}

constexpr std::int64_t DEFAULT_SNIPE_SECONDS = 5;

}  // namespace

std::int64_t bid_increment(std::int64_t current_cents) {
    for (const auto& [lower, increment] : INCREMENT_BANDS) {
        if (current_cents >= lower) return increment;
    }
    return LOWEST_INCREMENT;
}

std::optional<std::string> minimum_bid_text(std::string_view currentbid, std::string_view buyitnow) {
    if (currentbid == buyitnow) return std::nullopt;
    const auto current = parse_cents(currentbid);
    if (!current) return std::nullopt;
    std::int64_t minimum = *current + bid_increment(*current);
    if (!buyitnow.empty()) {
        const auto bin = parse_cents(buyitnow);
        if (bin && minimum > *bin) minimum = *bin - 1;
    }
    return two_decimals(minimum);
}

std::string snipe_seconds(const tenvik1::ItemRecord& item, std::string_view snipetime) {
    const auto end = tenvik1::parse_whole(item.get(ItemField::endtime));
    const auto fire = tenvik1::parse_whole(item.get(ItemField::mytime0));
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    if (!end || !fire || (*fire < 0 && *end > max + *fire) || (*fire > 0 && *end < min + *fire)) {
        return std::string(snipetime);
    }
    return tenvik1::to_text(*end - *fire);
}

SnipeBoxes snipe_boxes(const tenvik1::ItemRecord& item, std::string_view snipetime) {
    SnipeBoxes boxes;
    if (item.get(ItemField::qnty) == "1") {
        boxes.myqnty = "1";
        boxes.myqnty_enabled = false;
    }
    if (const auto& quantity = item.get(ItemField::myqnty0); !quantity.empty()) boxes.myqnty = quantity;
    if (const auto& bid = item.get(ItemField::mybid0); !bid.empty()) boxes.mybid = bid;
    boxes.myseconds = snipe_seconds(item, snipetime);
    return boxes;
}

std::optional<std::size_t> choice_row_for_id(const tenvik1::LabelIdRows& rows, std::string_view id) {
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (rows[row].second == id) return row;
    }
    return std::nullopt;
}

std::string choice_id_for_label(const tenvik1::LabelIdRows& rows, std::string_view label) {
    for (const auto& [row_label, id] : rows) {
        if (row_label == label) return id;
    }
    return {};
}

std::vector<std::string> group_choice_entries(const tenvik1::GroupTable& groups) {
    std::vector<std::string> entries{std::string()};
    for (const auto& group : groups) entries.push_back(group->get(tenvik1::GroupField::groupname));
    return entries;
}

std::optional<std::size_t> group_choice_row(const std::vector<std::string>& entries, std::string_view groupname) {
    for (std::size_t row = 0; row < entries.size(); ++row) {
        if (entries[row] == groupname) return row;
    }
    return std::nullopt;
}

ApplyReading read_apply(const ApplyForm& form, const tenvik1::ItemRecord& item, std::string_view snipetime) {
    ApplyReading reading;
    reading.bid = tenvik1::trim(form.mybid);
    reading.quantity = whole_or(tenvik1::trim_view(form.myqnty), 1);
    reading.seconds = whole_or(tenvik1::trim_view(form.myseconds), whole_or(snipetime, DEFAULT_SNIPE_SECONDS));
    reading.ask_activate = !form.active && !reading.bid.empty() && reading.bid != item.get(ItemField::mybid0);
    return reading;
}

std::string activate_question() { return tenvik1::tr("Snipe is NOT Active. Activate it?"); }

SchedValues sched_values(const ApplyForm& form, const ApplyReading& reading, bool activate,
                         const tenvik1::ItemRecord& item, const tenvik1::LabelIdRows& stages,
                         const tenvik1::LabelIdRows& payments, const tenvik1::GroupTable& groups,
                         std::string_view notes_baseline) {
    SchedValues values;
    values.id = item.get(ItemField::id);
    values.active = form.active || (reading.ask_activate && activate);
    values.mybid = reading.bid;
    values.myqnty = reading.quantity;
    values.myseconds = reading.seconds;
    values.stageid = choice_id_for_label(stages, form.stage);
    values.paymentid = choice_id_for_label(payments, form.payment);
    if (form.group) {
        values.groupname = *form.group;
        // Should names repeat, the last group bearing the name wins.
        for (const auto& group : groups) {
            if (group->get(tenvik1::GroupField::groupname) == *form.group) {
                values.groupid = group->get(tenvik1::GroupField::groupid);
            }
        }
    }
    values.refill_list = values.groupid && *values.groupid != item.get(ItemField::groupid);
    // Blanks around the note alone are no change, on either side.
    std::string notes = tenvik1::trim(form.notes);
    if (notes != tenvik1::trim_view(notes_baseline)) values.notes = std::move(notes);
    return values;
}

std::vector<std::string> stored_bid_errors(const tenvik1::ItemRecord& item) {
    std::vector<std::string> errors;
    const std::string& mybid = item.get(ItemField::mybid);
    const std::string& buyitnow = item.get(ItemField::buyitnow);
    if (!buyitnow.empty()) {
        const auto bid = tenvik1::parse_decimal(mybid);
        const auto bin = tenvik1::parse_decimal(buyitnow);
        if (bid && bin && *bid >= *bin) {
            errors.push_back(tenvik1::tr("Your bid can not be higher or equal Buy It Now price\n"
                                         "If you want to bid so high, then consider just Buy It Now instead."));
        }
    }
    if (mybid == "0.00") errors.push_back(tenvik1::tr("Your bid can not be 0.00\nIf you want to bid, then put your maximum"));
    return errors;
}

}  // namespace pandrel
