#pragma once
// The simulated eBay auction behind one tracked item: data drawn
// deterministically from the item number and a seed, other bidders who raise
// the price over time, the end of the auction, and the user's snipe, which
// fires at its lead time and wins or is outbid. Money is held in cents.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pandrel::sandbox {

using Cents = std::int64_t;

struct Snipe {
    bool active = false;
    Cents max_bid = 0;
    std::string bid_text;  // as the user entered it
    std::int64_t quantity = 1;
    std::int64_t lead_seconds = 5;
    bool fired = false;
};

struct Auction {
    std::string ebayid, title, seller, currency, high_bidder;
    std::int64_t seller_feedback = 0;
    Cents price = 0, rival_max = 0, shipping = 0;
    std::optional<Cents> buy_it_now;
    std::int64_t bids = 0, quantity = 1;
    std::int64_t endtime = 0;          // service clock, epoch seconds
    std::int64_t next_rival_bid = 0;   // service clock; INT64_MAX when none
    std::uint64_t rng = 0;
    Snipe snipe;
    bool user_leading = false;
    bool settled = false;  // the end has been processed
    bool won = false;
    std::string reason;
};

// A fresh auction for `ebayid` as seen at `now`; the same number and seed
// always give the same auction relative to `now`.
Auction make_auction(std::string_view ebayid, std::uint64_t seed, std::int64_t now);

// Runs the auction's life up to `now`: rival bids, the snipe, the end.
void advance(Auction& auction, std::int64_t now);

// Arms the snipe; false (and nothing changes) once it can no longer fire.
bool arm_snipe(Auction& auction, Snipe snipe, std::int64_t now);
void disarm_snipe(Auction& auction);

// The smallest step by which a bid must exceed the current price.
Cents bid_increment(Cents price);
std::string format_price(Cents cents);  // "12.50"
// "12.5", "12,50", "7" as cents; nothing for other text or negative values.
std::optional<Cents> parse_price(std::string_view text);
// "2d 03h", "1h 05m", "4m 10s", "Ended".
std::string time_left_text(std::int64_t seconds);

}  // namespace pandrel::sandbox
