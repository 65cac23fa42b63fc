#pragma once
// The snipe details window's rules, free of any window: the minimum next bid,
// the values its boxes and choices take from the item, and what Apply reads,
// sends and checks.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "service/core/core_tables.h"
#include "service/core/records.h"
#include "service/requests.h"

namespace pandrel {

// The bid step above a current bid, by eBay's price bands, in cents.
std::int64_t bid_increment(std::int64_t current_cents);

// Text of the minimum-bid value (the current bid plus its step, two
// decimals, capped at Buy It Now less 0.01 when that is exceeded), all in
// whole cents (digits past the cents round to the nearest cent, half away
// from zero). None empties the caption and the value: the current bid text
// equals the Buy It Now text, or the current bid is not a decimal number (or
// one of 10^16 or more). A Buy It Now text that is not such a number sets no
// cap.
std::optional<std::string> minimum_bid_text(std::string_view currentbid, std::string_view buyitnow);

// Seconds before the end at which the snipe fires: endtime - mytime0 when
// both are whole numbers, else the `snipetime` setting.
std::string snipe_seconds(const tenvik1::ItemRecord& item, std::string_view snipetime);

// What a reload puts into the snipe boxes; none leaves a box's text as it is.
struct SnipeBoxes {
    std::optional<std::string> mybid;
    std::optional<std::string> myqnty;
    bool myqnty_enabled = true;  // off for a single item ("1" on offer)
    std::string myseconds;
};
SnipeBoxes snipe_boxes(const tenvik1::ItemRecord& item, std::string_view snipetime);

// Payment and stage choices over (label, id) rows: the row preselected for an
// id (the first with that id), and the id sent for a selected text (that of
// the first row with that label; "" when none matches).
std::optional<std::size_t> choice_row_for_id(const tenvik1::LabelIdRows& rows, std::string_view id);
std::string choice_id_for_label(const tenvik1::LabelIdRows& rows, std::string_view label);

// Group choice: an empty entry, then the group names in table order; the entry
// preselected is the first equal to the item's group name.
std::vector<std::string> group_choice_entries(const tenvik1::GroupTable& groups);
std::optional<std::size_t> group_choice_row(const std::vector<std::string>& entries, std::string_view groupname);

// The window's input at Apply.
struct ApplyForm {
    std::string mybid;
    std::string myqnty;
    std::string myseconds;
    bool active = false;               // the check box
    std::optional<std::string> group;  // selected group entry, none when nothing is selected
    std::string stage;                 // selected stage text, "" when none
    std::string payment;               // selected payment text, "" when none
    std::string notes;
};

// Apply's first reading of the form.
struct ApplyReading {
    std::string bid;                // trimmed
    std::int64_t quantity = 1;      // whole number, else 1
    std::int64_t seconds = 0;       // whole number, else `snipetime`
    bool ask_activate = false;      // inactive, and a new bid was typed
};
// A `snipetime` that is no whole number counts as 5 seconds.
ApplyReading read_apply(const ApplyForm& form, const tenvik1::ItemRecord& item, std::string_view snipetime);

// The question to ask when `ask_activate` is set (translated).
std::string activate_question();

// The values of the `sched` request (the optional fields are sent only when
// set), and whether the list needs a refill afterwards.
struct SchedValues : SnipeDetails {
    bool refill_list = false;  // the group changes: refill the whole list, not the row
};
// `activate` is the answer to the activation question (ignored when it was not asked).
SchedValues sched_values(const ApplyForm& form, const ApplyReading& reading, bool activate,
                         const tenvik1::ItemRecord& item, const tenvik1::LabelIdRows& stages,
                         const tenvik1::LabelIdRows& payments, const tenvik1::GroupTable& groups,
                         std::string_view notes_baseline);

// The checks on the stored bid after Apply, as translated error texts in the
// order they are shown; any keeps the window open.
std::vector<std::string> stored_bid_errors(const tenvik1::ItemRecord& item);

}  // namespace pandrel
