#pragma once
// What the sandbox service knows: accounts, sessions, each account's tracked
// items, groups and watch list, and the answers to every request of the
// protocol. No HTTP here; the server hands each request in as a Call.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "auction.h"
#include "form.h"

namespace pandrel::sandbox {

inline constexpr std::string_view SESSION_COOKIE = "pandrel_session";

struct WatchItem {
    std::string itemid, itemtitle;
};

struct Call {
    std::string method;     // "GET" or "POST"
    std::string operation;  // the last path segment: "addnew", "groups", ...
    FieldList fields;
    std::string session;    // the session cookie's value, if any
    std::string remote_ip;
};

struct Reply {
    int status = 200;
    std::string body;
    std::string set_cookie;  // a Set-Cookie header value, if any
};

class ServiceState {
public:
    explicit ServiceState(std::uint64_t seed) : seed_(seed) {}

    void add_account(const std::string& user, const std::string& password);
    bool has_account(std::string_view user) const;

    Reply handle(const Call& call, std::int64_t now);
    // What handle() answers whatever the fields: an unknown operation, the
    // wrong method, no session where one is needed. Nothing otherwise.
    std::optional<Reply> refusal(const Call& call) const;

    // `listed` false: preimport gives the count but no watchitem.
    void set_watch_list(const std::string& user, std::vector<WatchItem> items, bool listed = true);
    void set_offered_version(std::string version, std::string info);
    // Tracks items with the given numbers at once (no request needed).
    void track_items(const std::string& user, const std::vector<std::string>& numbers, std::int64_t now);
    // A demo mix: ended, won and outbid items within minutes, groups, notes.
    void populate_demo(const std::string& user, std::int64_t now);
    // The auction lived through to `now` first, so the new end only counts from now on.
    bool set_end_time(const std::string& user, std::string_view ebayid, std::int64_t endtime, std::int64_t now);

    int urchin_hits() const { return urchin_hits_; }
    std::size_t item_count(std::string_view user) const;
    std::size_t group_count(std::string_view user) const;
    // Times the item was fetched again from eBay (not from the cache).
    int refresh_count(std::string_view user, std::string_view ebayid) const;

private:
    struct Item {
        std::int64_t id = 0;
        Auction auction;
        std::string stageid = "1", paymentid = "1";
        std::int64_t groupid = 0;
        std::string notes;
        int refreshes = 0;
    };
    struct Group {
        std::int64_t id = 0;
        std::string name, towin = "0", notes;
    };
    struct Account {
        std::string password, email, grouptowin = "0";
        std::vector<Item> items;
        std::vector<Group> groups;
        std::vector<WatchItem> watch;
        bool watch_set = false;
        bool watch_listed = true;
        std::int64_t next_item_id = 1001, next_group_id = 1;
    };

    Account* account_of_session(const std::string& token);
    void advance_all(Account& account, std::int64_t now);
    Item& track(Account& account, const std::string& ebayid, std::int64_t now, bool cache);
    Group* group_by_id(Account& account, std::int64_t id);
    Group* group_by_name(Account& account, std::string_view name);
    std::vector<WatchItem>& watch_list(const std::string& user, Account& account, std::int64_t now);

    std::string record_reply(const Account& account, std::int64_t now, bool items, bool groups) const;
    void write_item(std::string& out, const Account& account, const Item& item, std::int64_t now) const;

    Reply login(const Call& call, std::int64_t now);
    Reply addnew(Account& a, const Call& call, std::int64_t now);
    Reply groups(Account& a, const Call& call, std::int64_t now);
    Reply update(Account& a, const Call& call, std::int64_t now);
    Reply sched(Account& a, const Call& call, std::int64_t now);
    Reply preimport(const std::string& user, Account& a, std::int64_t now);
    Reply import(const std::string& user, Account& a, const Call& call, std::int64_t now);
    Reply profile(Account& a, const Call& call);

    std::uint64_t seed_;
    std::map<std::string, Account, std::less<>> accounts_;
    std::map<std::string, std::string, std::less<>> sessions_;  // token -> user
    std::string offered_version_ = "1.2.2";
    std::string offered_info_ = "You have the newest version.";
    int urchin_hits_ = 0;
};

// An operation of the protocol ("addnew", "groups", ...).
bool is_operation(std::string_view operation);

// Replies that are not record replies.
std::string ok_reply();
std::string error_reply(std::string_view message);

}  // namespace pandrel::sandbox
