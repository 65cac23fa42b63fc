/*
 * Turns one parsed request into one XML reply, with accounts, sessions, tracked auctions and
 * groups held in memory. handle() first asks refusal(), then answers the operations that need no
 * session itself; for the others it brings the account's auctions up to the given time and passes
 * the call on to the operation's own method. Those methods change the Account, and most of them
 * answer through record_reply(), which writes the items or groups as they now stand. Time is an
 * argument throughout; nothing here reads a clock. The set-up and query methods at the end reach
 * accounts by user name, without a session. There is no locking here, so callers must keep
 * overlapping calls apart.
 */
#include "service_state.h"

#include <algorithm>
#include <charconv>
#include <random>
#include <set>
#include <unordered_map>

#include "items/item_number.h"

namespace pandrel::sandbox {

namespace {

constexpr std::string_view XML_HEAD = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// The third member of Reply carries the cookie to set. It is empty here, so a refusal leaves the
// client's session cookie as it was.
Reply error(int status, std::string_view message) { return {status, error_reply(message), {}}; }

// Accepts a text only when from_chars consumes all of it: "-3" gives -3, while "", "12x", " 12",
// "+5" and a value too large for 64 bits give nothing. Callers that want to allow surrounding
// blanks trim first.
std::optional<std::int64_t> whole_number(std::string_view s) {
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

std::string trimmed(std::string_view s) {
    auto first = s.find_first_not_of(" \t\r\n");
    // A blank text has to leave here, as the length below is computed from `first`. Once one other
    // character is found, the search from the end finds one too.
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1));
}

// The digits stay text and are not converted, so "007" is kept as "007" and length is no limit.
// "", "-1" and "2x" all become "0".
std::string digits_or_zero(std::string_view s) {
    bool digits = !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    return digits ? std::string(s) : std::string("0");
}

// Takes the low eight bits of each draw and writes them as two hex characters, so 16 bytes make a
// token of 32 characters.
std::string random_token(std::size_t bytes) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::random_device rd;
    std::string out;
    for (std::size_t i = 0; i < bytes; ++i) {
        auto b = rd() & 0xFF;
        out += HEX[b >> 4];
        out += HEX[b & 0xF];
    }
    return out;
}

bool same_secret(std::string_view a, std::string_view b) {
    // Compares in time independent of where the texts differ.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    // The loop runs over `a`, the password the client sent, so the stored one's length does not
    // set the number of rounds; past the end of `b` it compares with 0. Bits are only ORed in, so
    // a difference in length noted above can not be cleared: "ab" against "abc" matches in both
    // rounds, yet diff stays 1.
    for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ (i < b.size() ? b[i] : 0));
    return diff == 0;
}

// The operations that answer without a session, and the method each takes.
struct Route {
    std::string_view operation, method;  // method "" accepts GET and POST
    bool needs_session;
};
// refusal() looks here before handle() compares any name, so an operation added to handle() alone
// is answered with 404. A true in the last column is also what lets handle() use the session and
// account unchecked. "groups" takes both methods here because the right one depends on its action,
// which groups() checks itself.
constexpr Route ROUTES[] = {
    {"login", "POST", false},     {"test", "GET", false},      {"checkupdate", "GET", false},
    {"ping", "GET", false},       {"urchin", "", false},       {"logout", "GET", false},
    {"addnew", "POST", true},     {"bidding", "GET", true},    {"groups", "", true},
    {"update", "POST", true},     {"sched", "POST", true},     {"preimport", "GET", true},
    {"import", "POST", true},     {"profile", "POST", true},
};

// The match is exact, including case. The pointer leads into the constant table, so it stays valid
// for the life of the program.
const Route* route_of(std::string_view operation) {
    for (const auto& r : ROUTES)
        if (r.operation == operation) return &r;
    return nullptr;
}

}  // namespace

bool is_operation(std::string_view operation) { return route_of(operation) != nullptr; }

std::string ok_reply() { return std::string(XML_HEAD) + "<tenvik><ok/></tenvik>\n"; }

// The message goes through append_xml_attribute() like any other value, since some messages quote
// a group name that the user typed.
std::string error_reply(std::string_view message) {
    std::string out(XML_HEAD);
    out += "<tenvik><error";
    append_xml_attribute(out, "message", message);
    out += "/></tenvik>\n";
    return out;
}

// For a user who already exists only the password changes; items, groups and open sessions stay.
void ServiceState::add_account(const std::string& user, const std::string& password) {
    accounts_[user].password = password;
}

bool ServiceState::has_account(std::string_view user) const { return accounts_.find(user) != accounts_.end(); }

// Goes from token to user name and from there to the account, and gives null when either step
// finds nothing. An empty token stands for a request without a session cookie and is not looked
// up.
ServiceState::Account* ServiceState::account_of_session(const std::string& token) {
    if (token.empty()) return nullptr;
    auto s = sessions_.find(token);
    if (s == sessions_.end()) return nullptr;
    auto a = accounts_.find(s->second);
    return a == accounts_.end() ? nullptr : &a->second;
}

// The order of the checks decides the status: an unknown operation gives 404, a wrong method 405
// even for a client that is not signed in, and only then does a missing session give 401. A
// session whose account does not exist counts as missing. Nothing means the call may go on; no
// state is changed either way.
std::optional<Reply> ServiceState::refusal(const Call& call) const {
    const Route* route = route_of(call.operation);
    if (!route) return error(404, "Unknown request");
    if (!route->method.empty() && route->method != call.method) return error(405, "Wrong method for this request");
    if (route->needs_session) {
        auto s = call.session.empty() ? sessions_.end() : sessions_.find(call.session);
        if (s == sessions_.end() || !has_account(s->second)) return error(401, "Not signed in");
    }
    return std::nullopt;
}

Reply ServiceState::handle(const Call& call, std::int64_t now) {
    if (auto refused = refusal(call)) return std::move(*refused);

    const std::string& op = call.operation;
    if (op == "login") return login(call, now);
    if (op == "test") {
        std::string out(XML_HEAD);
        out += "<tenvik><session";
        append_xml_attribute(out, "ip", call.remote_ip);
        append_xml_attribute(out, "time", std::to_string(now));
        out += "/></tenvik>\n";
        return {200, out, {}};
    }
    if (op == "checkupdate") {
        std::string out(XML_HEAD);
        out += "<tenvik><client";
        // The prefix is added on the way out and is not part of the stored version: "1.2" is sent
        // as "stable/1.2".
        append_xml_attribute(out, "version", "stable/" + offered_version_);
        append_xml_attribute(out, "info", offered_info_);
        out += "/></tenvik>\n";
        return {200, out, {}};
    }
    if (op == "ping") return {200, ok_reply(), {}};
    if (op == "urchin") {
        ++urchin_hits_;
        return {200, ok_reply(), {}};
    }
    if (op == "logout") {
        // Logging out needs no session: erasing an unknown token does nothing and the reply is the
        // same. Max-Age=0 tells the client to drop its cookie.
        sessions_.erase(call.session);
        return {200, ok_reply(), std::string(SESSION_COOKIE) + "=; Path=/; Max-Age=0; HttpOnly"};
    }

    // Only operations marked needs_session come this far, and refusal() has already found both
    // their session and their account, which is why neither look-up is checked. `user` refers to
    // the string inside sessions_, so the methods called below must not erase that session.
    Account* account = account_of_session(call.session);
    const std::string& user = sessions_.find(call.session)->second;
    // This comes before the operation so that sched() sees whether a snipe has fired or an auction
    // is settled as of `now`, and so that replies show current prices. record_reply() does not
    // advance anything itself.
    advance_all(*account, now);

    if (op == "addnew") return addnew(*account, call, now);
    if (op == "bidding") return {200, record_reply(*account, now, true, false), {}};
    if (op == "groups") return groups(*account, call, now);
    if (op == "update") return update(*account, call, now);
    if (op == "sched") return sched(*account, call, now);
    if (op == "preimport") return preimport(user, *account, now);
    if (op == "import") return import(user, *account, call, now);
    if (op == "profile") return profile(*account, call);
    // Reached only if ROUTES lists an operation with a session that has no branch above.
    return error(404, "Unknown request");
}

// An unknown user and a wrong password get the same answer, so the reply does not tell which of
// the two was wrong. Each login adds a session and leaves earlier ones valid, so one user can be
// signed in several times.
Reply ServiceState::login(const Call& call, std::int64_t now) {
    auto user = field(call.fields, "login").value_or("");
    auto pass = field(call.fields, "pass").value_or("");
    auto a = accounts_.find(user);
    if (user.empty() || a == accounts_.end() || !same_secret(pass, a->second.password))
        return error(403, "Wrong user name or password");
    // An address without "@" is ignored and does not fail the login; the stored one then stays.
    // profile() has no such test.
    if (auto email = field(call.fields, "email"); email && email->find('@') != std::string::npos)
        a->second.email = clean_text(*email);
    std::string token = random_token(16);
    sessions_[token] = user;
    std::string out(XML_HEAD);
    out += "<tenvik><session";
    // This id is a second random value, used only in the reply body and not stored. The token that
    // identifies the session travels in the cookie alone.
    append_xml_attribute(out, "id", random_token(6));
    append_xml_attribute(out, "time", std::to_string(now));
    out += "/></tenvik>\n";
    return {200, out, std::string(SESSION_COOKIE) + "=" + token + "; Path=/; HttpOnly"};
}

void ServiceState::advance_all(Account& account, std::int64_t now) {
    for (auto& item : account.items) advance(item.auction, now);
}

// Finds the item by its eBay number or appends a new one, so a number added twice stays one item
// with its id, group and notes. The reference points into account.items and is invalid once
// another item is appended; callers finish with it before they track the next.
ServiceState::Item& ServiceState::track(Account& account, const std::string& ebayid, std::int64_t now, bool cache) {
    for (auto& item : account.items) {
        if (item.auction.ebayid != ebayid) continue;
        // Only a repeated request without `cache` counts as a refresh; the call that first adds
        // the item does not reach this line.
        if (!cache) ++item.refreshes;
        advance(item.auction, now);
        return item;
    }
    Item item;
    item.id = account.next_item_id++;
    item.auction = make_auction(ebayid, seed_, now);
    account.items.push_back(std::move(item));
    return account.items.back();
}

// The pointer leads into account.groups, so it must not be kept across adding or deleting a group,
// or across the group update that replaces the whole list.
ServiceState::Group* ServiceState::group_by_id(Account& account, std::int64_t id) {
    for (auto& g : account.groups)
        if (g.id == id) return &g;
    return nullptr;
}

// Returns the first match. Adding and renaming both refuse a name already in use, so there is no
// second one to miss. The comparison is exact, including case.
ServiceState::Group* ServiceState::group_by_name(Account& account, std::string_view name) {
    for (auto& g : account.groups)
        if (g.name == name) return &g;
    return nullptr;
}

Reply ServiceState::addnew(Account& a, const Call& call, std::int64_t now) {
    auto newid = field(call.fields, "newid").value_or("");
    bool quick = field(call.fields, "q") == "1";
    bool cache = field(call.fields, "cache") == "1";
    std::string text = trimmed(newid);
    bool digits_only = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    // A text made only of digits is taken as the number itself; anything else, such as a pasted
    // address, is left to extract_item_number().
    std::optional<std::string> number = digits_only ? std::optional<std::string>(text) : extract_item_number(text);
    // eBay numbers are long; a stray digit or two in some text is no item.
    if (number && (number->size() < 6 || number->size() > 19)) number.reset();
    if (number) {
        Item& item = track(a, *number, now, cache);
        if (auto group = field(call.fields, "group")) {
            // A group name that matches none leaves the item in the group it had.
            if (Group* g = group_by_name(a, *group)) item.groupid = g->id;
        }
    }
    if (quick) return {200, ok_reply(), {}};
    return {200, record_reply(a, now, true, true), {}};
}

// As the route lets both methods through, each action checks its own: listing and "move" need GET,
// the rest POST. An unknown action therefore gives 405 by GET and 400 by POST.
Reply ServiceState::groups(Account& a, const Call& call, std::int64_t now) {
    auto action = field(call.fields, "action").value_or("");
    if (action.empty()) {
        if (call.method != "GET") return error(405, "Wrong method for this request");
        return {200, record_reply(a, now, false, true), {}};
    }
    if (action == "move") {
        if (call.method != "GET") return error(405, "Wrong method for this request");
        auto target = whole_number(field(call.fields, "movegroup").value_or(""));
        if (!target) return error(400, "The target group is not a number");
        // Target 0 means "in no group", so it is accepted without a look-up.
        if (*target != 0 && !group_by_id(a, *target)) return error(404, "No such group");
        // Ids that are not numbers or belong to no item are passed over, and the others still
        // move.
        for (const auto& id_text : field_values(call.fields, "id")) {
            auto id = whole_number(id_text);
            for (auto& item : a.items)
                if (id && item.id == *id) item.groupid = *target;
        }
        return {200, record_reply(a, now, true, true), {}};
    }
    if (call.method != "POST") return error(405, "Wrong method for this request");

    if (action == "add") {
        std::string name = trimmed(clean_text(field(call.fields, "newgroup").value_or("")));
        if (name.empty()) return error(400, "Group name can not be empty");
        // Compared after cleaning and trimming, the form in which names are stored, so blanks
        // around a name do not make it a new one.
        if (group_by_name(a, name)) return error(409, "Group \"" + name + "\" already exists");
        Group g;
        g.id = a.next_group_id++;
        g.name = name;
        g.notes = clean_text(field(call.fields, "groupnotes").value_or(""));
        // Without the field the group takes the account's default, which profile() sets. A field
        // that is present but not a number gives "0", not the default.
        g.towin = digits_or_zero(field(call.fields, "grouptowin").value_or(a.grouptowin));
        a.groups.push_back(std::move(g));
        return {200, record_reply(a, now, true, true), {}};
    }
    if (action == "update") {
        auto ids = field_values(call.fields, "groupid");
        auto names = field_values(call.fields, "groupname");
        auto towins = field_values(call.fields, "grouptowin");
        auto notes = field_values(call.fields, "groupnotes");
        // The four lists are matched by position, so with different lengths there is no telling
        // which name belongs to which group.
        if (names.size() != ids.size() || towins.size() != ids.size() || notes.size() != ids.size())
            return error(400, "The group lists differ in length");
        // Checked on a copy so that a refused update changes nothing.
        auto groups = a.groups;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            auto id = whole_number(ids[i]);
            auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return id && x.id == *id; });
            // An id that matches no group is skipped, for instance one deleted in the meantime;
            // the other groups are still updated.
            if (g == groups.end()) continue;
            std::string name = trimmed(clean_text(names[i]));
            if (name.empty()) return error(400, "Group name can not be empty");
            g->name = name;
            g->towin = digits_or_zero(towins[i]);
            g->notes = clean_text(notes[i]);
        }
        // Names are compared only after all of them have been changed. Two groups can thus swap
        // names in one request, which a check inside the loop above would refuse at the first
        // rename.
        for (std::size_t i = 0; i < groups.size(); ++i)
            for (std::size_t k = i + 1; k < groups.size(); ++k)
                if (groups[i].name == groups[k].name)
                    return error(409, "Group \"" + groups[i].name + "\" already exists");
        a.groups = std::move(groups);
        return {200, record_reply(a, now, true, true), {}};
    }
    if (action == "delete") {
        for (const auto& id_text : field_values(call.fields, "id")) {
            auto id = whole_number(id_text);
            if (!id) continue;
            std::erase_if(a.groups, [&](const Group& g) { return g.id == *id; });
            // Without this the items would keep an id that leads to no group, and write_item()
            // would send it with an empty group name.
            for (auto& item : a.items)
                if (item.groupid == *id) item.groupid = 0;
        }
        return {200, record_reply(a, now, true, true), {}};
    }
    return error(400, "Unknown group action");
}

Reply ServiceState::update(Account& a, const Call& call, std::int64_t now) {
    // A request may name many items of a long list: the items are found by
    // an index, and the deleted ones leave in one pass at the end, as
    // erasing them one by one would move the rest of the list each time.
    std::unordered_map<std::int64_t, std::size_t> position_of;
    position_of.reserve(a.items.size());
    // The positions stay right because the list keeps its order and size until the pass at the end
    // of this method.
    for (std::size_t i = 0; i < a.items.size(); ++i) position_of.emplace(a.items[i].id, i);
    std::vector<bool> deleted(a.items.size(), false);
    // Four names per item: one look-up each in an index, not a search of
    // all the fields.
    const FieldIndex fields(call.fields);
    std::string name;
    // Joins word and suffix in one reused buffer: "stage" and "3" look up "stage3".
    auto value_of = [&](std::string_view word, const std::string& n) {
        name.assign(word).append(n);
        return fields.first(name);
    };

    // Each "seq" value is only a suffix that ties fields together, not an item id. For seq=3 the
    // item is named by "id3", and "del3", "stage3" and "pay3" say what to do with it.
    for (const auto& n : field_values(call.fields, "seq")) {
        auto id = whole_number(value_of("id", n).value_or(""));
        if (!id) continue;
        auto found = position_of.find(*id);
        // An item already marked as deleted is passed over when it is named again, so no later
        // entry can bring it back.
        if (found == position_of.end() || deleted[found->second]) continue;
        if (value_of("del", n) == "on") {
            deleted[found->second] = true;
            continue;
        }
        Item& item = a.items[found->second];
        if (auto stage = value_of("stage", n)) item.stageid = clean_text(*stage);
        if (auto pay = value_of("pay", n)) item.paymentid = clean_text(*pay);
    }

    // Moves the kept items forward in their order. With items 10, 11, 12 and 11 deleted, 12 moves
    // from slot 2 to slot 1, `kept` ends at 2 and the tail from slot 2 is erased. The test for
    // kept != i spares items from being moved onto themselves.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < a.items.size(); ++i) {
        if (deleted[i]) continue;
        if (kept != i) a.items[kept] = std::move(a.items[i]);
        ++kept;
    }
    a.items.erase(a.items.begin() + static_cast<std::ptrdiff_t>(kept), a.items.end());
    return {200, record_reply(a, now, true, true), {}};
}

// Every check comes before the first change, so a refused request leaves bid, stage, group and
// notes as they were.
Reply ServiceState::sched(Account& a, const Call& call, std::int64_t now) {
    auto id = whole_number(field(call.fields, "id").value_or(""));
    auto item = std::find_if(a.items.begin(), a.items.end(), [&](const Item& i) { return id && i.id == *id; });
    if (item == a.items.end()) return error(404, "No such item");

    std::string bid_text = trimmed(field(call.fields, "mybid").value_or(""));
    std::optional<Cents> bid;
    // An empty bid is allowed and means there is none; only a text that parse_price() can not read
    // is an error.
    if (!bid_text.empty()) {
        bid = parse_price(bid_text);
        if (!bid) return error(400, "The bid is not a number");
    }
    // The default stands in for a missing field only. A field sent empty is not a whole number and
    // is refused, here as for the seconds below, where 0 is allowed.
    auto qnty = whole_number(trimmed(field(call.fields, "myqnty").value_or("1")));
    if (!qnty || *qnty < 1) return error(400, "The quantity is not a whole number");
    if (*qnty > item->auction.quantity) return error(400, "The quantity is more than the seller offers");
    auto seconds_text = trimmed(field(call.fields, "myseconds").value_or("5"));
    auto seconds = whole_number(seconds_text);
    if (!seconds || *seconds < 0) return error(400, "The snipe time is not a whole number of seconds");

    Auction& auction = item->auction;
    // Without a bid above zero the request counts as inactive even when "sched" is "on".
    bool want_active = field(call.fields, "sched") == "on" && bid && *bid > 0;
    if (want_active) {
        Snipe snipe;
        snipe.max_bid = *bid;
        snipe.bid_text = bid_text;
        snipe.quantity = *qnty;
        snipe.lead_seconds = *seconds;
        arm_snipe(auction, std::move(snipe), now);
    } else if (!auction.snipe.fired && !auction.settled) {
        // Reached only before the snipe has fired and the auction is settled. After that an
        // inactive request leaves the recorded bid alone, though stage, payment, group and notes
        // below are still taken over.
        disarm_snipe(auction);
        // An inactive snipe still remembers the bid the user typed.
        auction.snipe.bid_text = bid_text;
        auction.snipe.max_bid = bid.value_or(0);
        auction.snipe.quantity = *qnty;
        auction.snipe.lead_seconds = *seconds;
    }

    if (auto stage = field(call.fields, "stageid")) item->stageid = clean_text(*stage);
    if (auto pay = field(call.fields, "paymentid")) item->paymentid = clean_text(*pay);
    // The group changes only when "groupname" is sent. A valid "groupid" then wins over the name;
    // without one the name is looked up, and if that fails too, as with an empty name, the item
    // leaves its group.
    if (auto name = field(call.fields, "groupname")) {
        auto gid = whole_number(field(call.fields, "groupid").value_or(""));
        if (gid && group_by_id(a, *gid)) item->groupid = *gid;
        else if (Group* g = group_by_name(a, *name)) item->groupid = g->id;
        else item->groupid = 0;
    }
    if (auto notes = field(call.fields, "notes")) item->notes = clean_text(*notes);
    // handle() advanced this auction before the new settings existed. This second pass runs with
    // them in place, so the reply already reflects them.
    advance(auction, now);
    return {200, record_reply(a, now, true, true), {}};
}

std::vector<WatchItem>& ServiceState::watch_list(const std::string& user, Account& account, std::int64_t now) {
    // The flag, not an empty list, decides, so a list that was deliberately set to nothing stays
    // empty.
    if (!account.watch_set) {
        // A few numbers of this account's own, the same on every run.
        std::uint64_t h = seed_;
        for (unsigned char c : user) h = h * 131 + c;
        for (int i = 0; i < 4; ++i) {
            // The last digit is `i`, which makes the four numbers consecutive: a remainder of 7
            // gives 120000000070 to 120000000073. The remainder is below 900000000, so the numbers
            // keep twelve digits. Only the title of the generated auction is kept; import() makes
            // the auction itself.
            std::string number = std::to_string(120000000000ull + (h % 900000000ull) * 10 + i);
            account.watch.push_back({number, make_auction(number, seed_, now).title});
        }
        account.watch_set = true;
    }
    return account.watch;
}

Reply ServiceState::preimport(const std::string& user, Account& a, std::int64_t now) {
    const auto& watch = watch_list(user, a, now);
    std::string out(XML_HEAD);
    out += "<tenvik><numberofitems";
    append_xml_attribute(out, "number", std::to_string(watch.size()));
    out += ">";
    for (const auto& w : watch) {
        // The flag does not change within the loop, so it ends before the first entry or not at
        // all. The number above is the full count in both cases.
        if (!a.watch_listed) break;
        out += "<watchitem";
        append_xml_attribute(out, "itemid", w.itemid);
        append_xml_attribute(out, "itemtitle", w.itemtitle);
        out += "/>";
    }
    out += "</numberofitems></tenvik>\n";
    return {200, out, {}};
}

// Does not depend on an earlier preimport, as watch_list() makes the list on first use. A missing
// or unknown group gives 0, and items already tracked then keep the group they have.
Reply ServiceState::import(const std::string& user, Account& a, const Call& call, std::int64_t now) {
    Group* group = group_by_name(a, field(call.fields, "group").value_or(""));
    std::int64_t gid = group ? group->id : 0;
    for (const auto& w : watch_list(user, a, now)) {
        // Passing false for `cache` makes an import count as a refresh of each item that was
        // tracked before.
        Item& item = track(a, w.itemid, now, false);
        if (gid) item.groupid = gid;
    }
    return {200, record_reply(a, now, true, true), {}};
}

// Only fields that are sent change anything. The new "grouptowin" serves as the default for groups
// added later; existing groups keep theirs.
Reply ServiceState::profile(Account& a, const Call& call) {
    if (auto email = field(call.fields, "email")) a.email = clean_text(*email);
    if (auto towin = field(call.fields, "grouptowin")) a.grouptowin = digits_or_zero(*towin);
    return {200, ok_reply(), {}};
}

void ServiceState::write_item(std::string& out, const Account& account, const Item& item, std::int64_t now) const {
    const Auction& au = item.auction;
    const Snipe& sn = au.snipe;
    // Whether there is a bid depends on the typed text, not on sn.active, so the remembered bid of
    // an inactive snipe is sent too, with "schedule" as "0".
    bool has_bid = !sn.bid_text.empty();
    std::string groupname;
    if (item.groupid)
        for (const auto& g : account.groups)
            if (g.id == item.groupid) groupname = g.name;
    // Negative once the auction is over, and sent that way in "endtimeleft": an end at 1000 seen
    // at 1300 gives -300.
    std::int64_t left = au.endtime - now;
    // The moment the snipe is due, not the lead time: an end at 1000 with 5 seconds of lead gives
    // 995.
    std::string mytime0 = has_bid ? std::to_string(au.endtime - sn.lead_seconds) : "";

    out += "<item";
    append_xml_attribute(out, "id", std::to_string(item.id));
    append_xml_attribute(out, "ebayid", au.ebayid);
    append_xml_attribute(out, "title", au.title);
    append_xml_attribute(out, "seller", au.seller);
    append_xml_attribute(out, "sellerfb", std::to_string(au.seller_feedback));
    append_xml_attribute(out, "currentbid", format_price(au.price));
    append_xml_attribute(out, "currency", au.currency);
    append_xml_attribute(out, "bids", std::to_string(au.bids));
    append_xml_attribute(out, "qnty", std::to_string(au.quantity));
    append_xml_attribute(out, "timeleft", time_left_text(left));
    append_xml_attribute(out, "endtime", std::to_string(au.endtime));
    append_xml_attribute(out, "endtimeleft", std::to_string(left));
    append_xml_attribute(out, "stageid", item.stageid);
    append_xml_attribute(out, "paymentid", item.paymentid);
    append_xml_attribute(out, "schedule", sn.active && !au.settled ? "1" : "0");
    // The names ending in 0 are blank when there is no bid, while "myqnty" and "mytime" then fall
    // back to "1" and "0". "mybid0" repeats the text as typed; "mybid" is the parsed amount,
    // formatted again.
    append_xml_attribute(out, "mybid0", sn.bid_text);
    append_xml_attribute(out, "myqnty0", has_bid ? std::to_string(sn.quantity) : "");
    append_xml_attribute(out, "myqntyX", has_bid && sn.quantity > 1 ? "x" + std::to_string(sn.quantity) : "");
    append_xml_attribute(out, "mytime0", mytime0);
    append_xml_attribute(out, "mybid", has_bid ? format_price(sn.max_bid) : "");
    append_xml_attribute(out, "myqnty", has_bid ? std::to_string(sn.quantity) : "1");
    append_xml_attribute(out, "mytime", mytime0.empty() ? "0" : mytime0);
    append_xml_attribute(out, "mycurrency", has_bid ? au.currency : "");
    append_xml_attribute(out, "bidderid", au.high_bidder);
    append_xml_attribute(out, "won", au.won ? "1" : "0");
    append_xml_attribute(out, "groupid", item.groupid ? std::to_string(item.groupid) : "");
    append_xml_attribute(out, "groupname", groupname);
    append_xml_attribute(out, "buyitnow", au.buy_it_now ? format_price(*au.buy_it_now) : "");
    append_xml_attribute(out, "ship", format_price(au.shipping));
    append_xml_attribute(out, "notes", item.notes);
    append_xml_attribute(out, "reason", au.reason);
    out += "/>\n";
}

// Writes the account as it stands; callers must have advanced the auctions to `now`, or the time
// left and the rest of an item would not agree.
std::string ServiceState::record_reply(const Account& account, std::int64_t now, bool items, bool groups) const {
    std::string out(XML_HEAD);
    // An estimate of 700 bytes per item to save reallocations, not a limit.
    out.reserve(out.size() + (items ? account.items.size() * 700 : 0) + 256);
    out += "<tenvik>\n";
    if (items) {
        out += "<items>\n";
        for (const auto& item : account.items) write_item(out, account, item, now);
        out += "</items>\n";
    }
    if (groups) {
        out += "<groups>\n";
        for (const auto& g : account.groups) {
            // Counted anew for every reply, so no stored count has to be kept in step when items
            // move or are deleted.
            auto count = std::count_if(account.items.begin(), account.items.end(),
                                       [&](const Item& i) { return i.groupid == g.id; });
            out += "<group";
            append_xml_attribute(out, "groupid", std::to_string(g.id));
            append_xml_attribute(out, "groupname", g.name);
            append_xml_attribute(out, "grouptowin", g.towin);
            append_xml_attribute(out, "groupitems", std::to_string(count));
            append_xml_attribute(out, "groupnotes", g.notes);
            out += "/>\n";
        }
        out += "</groups>\n";
    }
    out += "</tenvik>\n";
    return out;
}

void ServiceState::set_watch_list(const std::string& user, std::vector<WatchItem> items, bool listed) {
    // Creates the account if there is none by this name, as track_items() and populate_demo() do.
    auto& a = accounts_[user];
    a.watch = std::move(items);
    a.watch_set = true;
    a.watch_listed = listed;
}

void ServiceState::set_offered_version(std::string version, std::string info) {
    offered_version_ = std::move(version);
    offered_info_ = std::move(info);
}

// Adds many numbers at once. A set of the known numbers replaces the scan of the whole list that
// track() makes for each one. Numbers already tracked or repeated in the argument are skipped and
// not counted as refreshes, and the length limits of addnew() do not apply.
void ServiceState::track_items(const std::string& user, const std::vector<std::string>& numbers, std::int64_t now) {
    auto& a = accounts_[user];
    a.items.reserve(a.items.size() + numbers.size());
    std::set<std::string, std::less<>> tracked;
    for (const auto& item : a.items) tracked.insert(item.auction.ebayid);
    for (const auto& n : numbers) {
        if (!tracked.insert(n).second) continue;
        Item item;
        item.id = a.next_item_id++;
        item.auction = make_auction(n, seed_, now);
        a.items.push_back(std::move(item));
    }
}

void ServiceState::populate_demo(const std::string& user, std::int64_t now) {
    auto& a = accounts_[user];
    // Returns the id and not a pointer, since adding the next group may move the earlier ones. A
    // group that already has the name is used as it is, with its own notes and count to win.
    auto add_group = [&](std::string name, std::string towin, std::string notes) {
        if (Group* g = group_by_name(a, name)) return g->id;
        a.groups.push_back({a.next_group_id++, std::move(name), std::move(towin), std::move(notes)});
        return a.groups.back().id;
    };
    auto cameras = add_group("Cameras", "1", "One good body is enough");
    auto watches = add_group("Watches", "0", "Für die Sammlung");
    auto records = add_group("Records & Radios", "2", "");

    enum class Plan { none, win, lose, outbid_already };
    struct Demo {
        const char* number;
        std::int64_t ends_in;  // seconds from now; negative: already ended
        Plan plan;
        std::int64_t group;
        const char* notes;
    };
    const Demo demos[] = {
        {"110000000101", -1800, Plan::win, cameras, "Arrived, works fine"},
        {"110000000102", -900, Plan::lose, watches, ""},
        {"110000000103", -300, Plan::none, 0, ""},
        {"110000000104", 120, Plan::win, cameras, "Check the shutter"},
        {"110000000105", 210, Plan::lose, watches, ""},
        {"110000000106", 300, Plan::outbid_already, records, ""},
        {"110000000107", 600, Plan::none, 0, ""},
        {"110000000108", 45 * 60, Plan::win, records, "Only with the original box"},
        {"110000000109", 3 * 3600, Plan::none, cameras, ""},
        {"110000000110", 20 * 3600, Plan::lose, 0, ""},
        {"110000000111", 2 * 86400, Plan::none, watches, ""},
        {"110000000112", 5 * 86400 + 3600, Plan::win, 0, "Birthday present"},
    };
    for (const auto& d : demos) {
        // Ended items are set up in the past and lived through to now.
        std::int64_t start = std::min(now, now + d.ends_in - 3600);
        Item& item = track(a, d.number, start, true);
        Auction& au = item.auction;
        // Made afresh even if track() found the item, so calling this again resets the demo
        // auctions and does not build on their earlier course.
        au = make_auction(d.number, seed_, start);
        au.endtime = now + d.ends_in;
        // Brings the first rival bid to within a minute of the start, so that there is bidding to
        // show.
        au.next_rival_bid = std::min(au.next_rival_bid, start + 60);
        item.groupid = d.group;
        item.notes = d.notes;
        if (d.plan != Plan::none) {
            Snipe s;
            s.lead_seconds = 8;
            // Rivals with room above the price, so that losing is certain.
            if (d.plan != Plan::win) au.rival_max = std::max(au.rival_max, au.price + 6 * bid_increment(au.price));
            // Amounts are in cents. If rivals stop at 2000, a winning snipe gets 2000 + 1000 + 500
            // = 3500. At a price of 1000 with an increment of, say, 50, rivals go to at least
            // 1300, so a losing snipe bids 1100, and one that is already outbid bids 950, but not
            // less than 100.
            if (d.plan == Plan::win) s.max_bid = au.rival_max + au.rival_max / 2 + 500;
            else if (d.plan == Plan::lose) s.max_bid = au.price + 2 * bid_increment(au.price);
            else s.max_bid = std::max<Cents>(au.price - bid_increment(au.price), 100);
            s.bid_text = format_price(s.max_bid);
            // Armed as of `start`, so that advance() below takes the snipe through the whole span
            // up to now, past the end for items that are already over.
            arm_snipe(au, std::move(s), start);
        }
        advance(au, now);
    }
}

bool ServiceState::set_end_time(const std::string& user, std::string_view ebayid, std::int64_t endtime,
                                std::int64_t now) {
    const auto account = accounts_.find(user);
    if (account == accounts_.end()) return false;
    for (Item& item : account->second.items) {
        if (item.auction.ebayid != ebayid) continue;
        // Catches up under the old end first, so that the time up to `now` is not judged by the
        // new one. The new end counts from the next advance() on.
        advance(item.auction, now);
        item.auction.endtime = endtime;
        return true;
    }
    return false;
}

// Uses find() and not [], so asking about an unknown user gives 0 and creates no account.
std::size_t ServiceState::item_count(std::string_view user) const {
    auto a = accounts_.find(user);
    return a == accounts_.end() ? 0 : a->second.items.size();
}

std::size_t ServiceState::group_count(std::string_view user) const {
    auto a = accounts_.find(user);
    return a == accounts_.end() ? 0 : a->second.groups.size();
}

// 0 can mean an unknown user, an untracked item or one that has not been refreshed; the result
// alone does not tell them apart.
int ServiceState::refresh_count(std::string_view user, std::string_view ebayid) const {
    auto a = accounts_.find(user);
    if (a == accounts_.end()) return 0;
    for (const auto& item : a->second.items)
        if (item.auction.ebayid == ebayid) return item.refreshes;
    return 0;
}

}  // namespace pandrel::sandbox
