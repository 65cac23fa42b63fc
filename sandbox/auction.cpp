#include "auction.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace pandrel::sandbox {

namespace {

constexpr std::int64_t NEVER = std::numeric_limits<std::int64_t>::max();

std::uint64_t splitmix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::int64_t uniform(std::uint64_t& state, std::int64_t lo, std::int64_t hi) {
    return lo + static_cast<std::int64_t>(splitmix(state) % static_cast<std::uint64_t>(hi - lo + 1));
}

template <std::size_t N>
std::string_view pick(std::uint64_t& state, const std::array<std::string_view, N>& list) {
    return list[splitmix(state) % N];
}

std::uint64_t hash_text(std::string_view text, std::uint64_t seed) {
    std::uint64_t h = 1469598103934665603ull ^ seed;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

constexpr std::array<std::string_view, 8> CONDITION{"Vintage", "New", "Boxed", "Rare", "Mint", "Used",
                                                    "Restored", "Collectable"};
constexpr std::array<std::string_view, 12> MAKER{"Leica", "Canon", "Nikon", "Omega", "Seiko", "Fender",
                                                 "Braun", "Zeiss", "Olympus", "Gibson", "Rolleiflex",
                                                 "Märklin"};
constexpr std::array<std::string_view, 12> THING{"Camera", "Lens 50mm", "Wristwatch", "Guitar", "Radio",
                                                 "Turntable", "Binoculars", "Kaffeemühle", "Pocket Watch",
                                                 "Flash Unit", "Model Railway Set", "Amplifier"};
constexpr std::array<std::string_view, 10> SELLER{"camera_corner", "retro-finds", "ticktock.shop",
                                                  "attic_treasures", "soundhaus", "lens.lounge",
                                                  "the-old-mill", "bargain_barn", "kiosk77", "mercado_sur"};

// Rivals bid more often as the end comes closer.
std::int64_t rival_interval(std::uint64_t& rng, std::int64_t remaining) {
    if (remaining < 600) return uniform(rng, 20, 90);
    if (remaining < 3600) return uniform(rng, 60, 400);
    if (remaining < 86400) return uniform(rng, 900, 5400);
    return uniform(rng, 3600, 14400);
}

void rival_bid(Auction& a, std::int64_t at) {
    if (a.price < a.rival_max) {
        a.price = std::min(a.rival_max, a.price + bid_increment(a.price));
        ++a.bids;
        a.high_bidder = "r***" + std::to_string(a.rng % 10) + "";
    }
    a.next_rival_bid = a.price >= a.rival_max ? NEVER : at + rival_interval(a.rng, a.endtime - at);
}

void fire_snipe(Auction& a) {
    a.snipe.fired = true;
    const Cents max = a.snipe.max_bid;
    if (max < a.price + bid_increment(a.price) && !(a.bids == 0 && max >= a.price)) {
        a.reason = "Outbid: the price was above your bid when the snipe was due";
        return;
    }
    ++a.bids;
    if (max > a.rival_max) {
        // The winner pays one step above the runner-up, never more than its maximum.
        Cents runner_up = std::max(a.price, a.rival_max);
        a.price = std::max(a.price, std::min(max, runner_up + bid_increment(runner_up)));
        a.user_leading = true;
        a.high_bidder = "you";
        a.reason = "Bid placed: you are the highest bidder";
    } else {
        a.price = std::min(a.rival_max, max + bid_increment(max));
        ++a.bids;
        a.reason = "Outbid: another bidder's maximum was higher";
    }
}

void settle(Auction& a) {
    a.settled = true;
    a.next_rival_bid = NEVER;
    if (a.user_leading) {
        a.won = true;
        a.reason = "Won for " + a.currency + " " + format_price(a.price);
    } else if (!a.snipe.fired) {
        a.reason = a.snipe.active ? "Ended before the snipe was due" : "Auction ended";
    }
    a.snipe.active = false;
}

}  // namespace

Cents bid_increment(Cents price) {
    if (price < 100) return 5;
    if (price < 500) return 25;
    if (price < 2500) return 50;
    if (price < 10000) return 100;
    if (price < 25000) return 250;
    if (price < 50000) return 500;
    if (price < 100000) return 1000;
    if (price < 250000) return 2500;
    if (price < 500000) return 5000;
    return 10000;
}

Auction make_auction(std::string_view ebayid, std::uint64_t seed, std::int64_t now) {
    Auction a;
    a.ebayid = std::string(ebayid);
    std::uint64_t rng = hash_text(ebayid, seed);
    a.title = std::string(pick(rng, CONDITION)) + " " + std::string(pick(rng, MAKER)) + " " +
              std::string(pick(rng, THING)) + " No. " + std::to_string(uniform(rng, 2, 990));
    a.seller = std::string(pick(rng, SELLER)) + std::to_string(uniform(rng, 1, 99));
    a.seller_feedback = uniform(rng, 0, 25000);
    auto currency = uniform(rng, 0, 19);
    a.currency = currency < 13 ? "US $" : currency < 16 ? "EUR" : currency < 18 ? "GBP" : "AU $";

    // Starting prices spread over orders of magnitude, like real listings.
    double log_start = std::log(99.0) + (std::log(40000.0) - std::log(99.0)) * (uniform(rng, 0, 1000) / 1000.0);
    Cents start = static_cast<Cents>(std::exp(log_start));
    a.price = start;
    a.rival_max = start * uniform(rng, 150, 600) / 100;
    a.shipping = uniform(rng, 0, 3) == 0 ? 0 : uniform(rng, 3, 30) * 50 - 1;
    a.quantity = uniform(rng, 0, 7) == 0 ? uniform(rng, 2, 10) : 1;
    if (uniform(rng, 0, 3) == 0) {
        Cents bin = a.rival_max * uniform(rng, 110, 180) / 100;
        a.buy_it_now = bin - bin % 100 + 99;
    }

    // A quarter each: minutes, hours, about a day, several days.
    std::int64_t duration = 0;
    switch (uniform(rng, 0, 3)) {
    case 0: duration = uniform(rng, 3 * 60, 20 * 60); break;
    case 1: duration = uniform(rng, 20 * 60, 6 * 3600); break;
    case 2: duration = uniform(rng, 6 * 3600, 36 * 3600); break;
    default: duration = uniform(rng, 36 * 3600, 7 * 86400); break;
    }
    a.endtime = now + duration;
    a.rng = rng;
    for (auto n = uniform(a.rng, 0, 8); n > 0; --n) rival_bid(a, now);
    a.next_rival_bid = a.price >= a.rival_max ? NEVER : now + rival_interval(a.rng, duration);
    return a;
}

void advance(Auction& a, std::int64_t now) {
    if (a.settled) return;
    const std::int64_t horizon = std::min(now, a.endtime);
    // Bounded so that a clock jumped far ahead cannot spin for long.
    for (int steps = 0; steps < 100000; ++steps) {
        std::int64_t fire_at = a.snipe.active && !a.snipe.fired ? a.endtime - a.snipe.lead_seconds : NEVER;
        std::int64_t next = std::min(fire_at, a.next_rival_bid);
        if (next > horizon) break;
        if (fire_at <= a.next_rival_bid) fire_snipe(a);
        else if (a.snipe.fired) a.next_rival_bid = NEVER;  // too late for rivals
        else rival_bid(a, next);
    }
    if (now >= a.endtime) settle(a);
}

bool arm_snipe(Auction& a, Snipe snipe, std::int64_t now) {
    if (a.settled || a.snipe.fired || now >= a.endtime) return false;
    snipe.active = true;
    snipe.fired = false;
    snipe.lead_seconds = std::max<std::int64_t>(snipe.lead_seconds, 1);
    a.snipe = std::move(snipe);
    a.reason = "Snipe active";
    return true;
}

void disarm_snipe(Auction& a) {
    if (a.settled || a.snipe.fired) return;
    a.snipe.active = false;
    a.reason.clear();
}

std::string format_price(Cents cents) {
    std::string units = std::to_string(cents / 100);
    auto rest = cents % 100;
    return units + (rest < 10 ? ".0" : ".") + std::to_string(rest);
}

std::optional<Cents> parse_price(std::string_view text) {
    std::string s(text);
    std::replace(s.begin(), s.end(), ',', '.');
    auto dot = s.find('.');
    std::string whole = s.substr(0, dot);
    std::string frac = dot == std::string::npos ? "" : s.substr(dot + 1);
    if (whole.empty() && frac.empty()) return std::nullopt;
    if (frac.size() > 2) return std::nullopt;
    auto digits = [](const std::string& d) { return std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; }); };
    if (!digits(whole) || !digits(frac) || whole.size() > 12) return std::nullopt;
    Cents value = whole.empty() ? 0 : std::stoll(whole);
    while (frac.size() < 2) frac += '0';
    return value * 100 + std::stoll(frac);
}

std::string time_left_text(std::int64_t s) {
    if (s <= 0) return "Ended";
    auto two = [](std::int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    if (s >= 86400) return std::to_string(s / 86400) + "d " + two(s % 86400 / 3600) + "h";
    if (s >= 3600) return std::to_string(s / 3600) + "h " + two(s % 3600 / 60) + "m";
    return std::to_string(s / 60) + "m " + two(s % 60) + "s";
}

}  // namespace pandrel::sandbox
