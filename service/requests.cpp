/*
 * Builds the requests the client makes to the service and hands them to the web client. Each
 * builder gets a request from make, which looks up the address and the base fields, then sets the
 * fields of its own action and returns the result by value. send is the step that passes such a
 * request on, choosing post or get by its method. Rows and groups are read from tables whose
 * entries may be empty, so the builders check an entry before they use it.
 */
#include "requests.h"

#include <algorithm>
#include <charconv>

#include "service/core/links.h"
#include "service/core/password.h"

namespace pandrel {

using tenvik1::FieldValue;
using tenvik1::GroupField;
using tenvik1::ItemField;
using tenvik1::RequestFields;
using tenvik1::Scalar;

namespace {

// The key names the request and selects its base fields, while address_key selects the address;
// the two differ for groupadd, groupupdate, groupdel and groupmove, which all go to the "groups"
// address. The test, checkupdate and ping requests pass false and get no base fields.
ServiceRequest make(std::string key, std::string_view address_key, Method method, Way way,
                    bool with_base_fields = true) {
    ServiceRequest r;
    r.address = tenvik1::links(address_key);
    if (with_base_fields) r.fields = tenvik1::linksdata(key);
    // Moved only after linksdata has read the key; the other way round the lookup would see a
    // moved-from string.
    r.key = std::move(key);
    r.method = method;
    r.way = way;
    return r;
}

std::string text(std::string_view s) { return std::string(s); }

// Accepts a text only if all of it is one number that fits 64 bits. "12" and "-5" pass; "", "12a",
// " 12", "+12" and an overflowing number give nullopt.
std::optional<std::int64_t> whole_number(std::string_view s) {
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return value;
}

// The path of an address, without scheme, host, query or fragment.
std::string page_of(std::string_view address) {
    std::string_view rest = address;
    if (const auto scheme = rest.find("://"); scheme != std::string_view::npos) {
        rest.remove_prefix(scheme + 3);
        const auto slash = rest.find('/');
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
    }
    if (const auto end = rest.find_first_of("?#"); end != std::string_view::npos) rest = rest.substr(0, end);
    return rest.empty() ? std::string("/") : std::string(rest);
}

}  // namespace

// Reads the method, address and fields only; the request's way is not looked at here, so it is up
// to the caller.
std::string send(webclient2::WebClient& wc, const ServiceRequest& request) {
    if (request.method == Method::post) return wc.postpage(request.address, request.fields);
    return wc.getpage(request.address, request.fields);
}

// An absent group leaves its field out, which differs from sending it empty. The two flags are
// likewise sent as "1" or not at all.
ServiceRequest addnew_request(std::string_view newid, const std::optional<std::string>& group, bool quick,
                              bool cache) {
    auto r = make("addnew", "addnew", Method::post, Way::window);
    r.fields.set("newid", text(newid));
    if (group) r.fields.set("group", *group);
    if (quick) r.fields.set("q", text("1"));
    if (cache) r.fields.set("cache", text("1"));
    return r;
}

// Position 0 of the list counts as no group, like no selection. The selected text must also still
// match a name in the table, otherwise the result is nullopt.
std::optional<std::string> selected_group_name(std::optional<int> selection, std::string_view selected_text,
                                               const tenvik1::GroupTable& groups) {
    if (!selection || *selection <= 0 || selected_text.empty()) return std::nullopt;
    for (const auto& g : groups)
        if (g && g->get(GroupField::groupname) == selected_text) return std::string(selected_text);
    return std::nullopt;
}

ServiceRequest bidding_request() { return make("bidding", "bidding", Method::get, Way::window); }

ServiceRequest update_request(const tenvik1::ItemTable& items, std::vector<std::size_t> positions) {
    auto r = make("update", "update", Method::post, Way::window);
    std::sort(positions.begin(), positions.end());
    // unique drops only neighbouring duplicates, so it relies on the sort before it.
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    // From here on each position refers to a filled row, which the dereference in the loop below
    // depends on.
    std::erase_if(positions, [&](std::size_t p) { return p >= items.size() || !items[p]; });

    std::vector<Scalar> seq;
    // Rows are numbered from 1 in the request: positions {4, 1, 4} of filled rows give seq 2, 5
    // and the fields id2, del2 and so on, then id5, del5. The suffixes must match the numbers in
    // seq.
    for (auto p : positions) seq.emplace_back(static_cast<std::int64_t>(p + 1));
    r.fields.set("seq", std::move(seq));
    for (auto p : positions) {
        const auto& item = *items[p];
        auto n = std::to_string(p + 1);
        r.fields.set("id" + n, item.get(ItemField::id));
        r.fields.set("del" + n, text("on"));
        r.fields.set("stage" + n, item.get(ItemField::stageid));
        r.fields.set("pay" + n, item.get(ItemField::paymentid));
    }
    return r;
}

ServiceRequest groupmove_request(const tenvik1::ItemTable& items, const std::vector<std::size_t>& positions,
                                 std::string_view group_name, const tenvik1::GroupTable& groups) {
    auto r = make("groupmove", "groups", Method::get, Way::window);
    // Stays 0 when no group has the name; with duplicate names the first one wins.
    FieldValue target = std::int64_t{0};
    for (const auto& g : groups) {
        if (g && g->get(GroupField::groupname) == group_name) {
            target = g->get(GroupField::groupid);
            break;
        }
    }
    r.fields.set("movegroup", std::move(target));
    std::vector<Scalar> ids;
    for (auto p : positions) {
        if (p >= items.size() || !items[p]) continue;
        // An id that is not a whole number is left out. Unlike in update_request, the caller's
        // order and any duplicates are kept.
        if (auto id = whole_number(items[p]->get(ItemField::id))) ids.emplace_back(*id);
    }
    r.fields.set("id", std::move(ids));
    return r;
}

// Starts from the item's stored bid and quantity and the given snipe time, then replaces the one
// that the edited column names. With any other column all three go out as they were.
ServiceRequest sched_inplace_request(const tenvik1::ItemRecord& item, std::string_view column,
                                     std::string_view cell_text, std::string_view snipetime) {
    auto r = make("sched", "sched", Method::post, Way::window);
    std::string mybid = item.get(ItemField::mybid);
    std::string myqnty = item.get(ItemField::myqnty);
    std::string myseconds(snipetime);
    if (column == "mybid") mybid = cell_text;
    else if (column == "myqnty") myqnty = cell_text;
    else if (column == "mytime") myseconds = cell_text;
    // Covers both a stored quantity that is empty and a cell the user has cleared.
    if (myqnty.empty()) myqnty = "1";

    r.fields.set("id", item.get(ItemField::id));
    // Derived from the bid, so clearing the bid cell sends an empty sched. It must come before the
    // next line, which moves mybid away.
    r.fields.set("sched", text(mybid.empty() ? "" : "on"));
    r.fields.set("mybid", std::move(mybid));
    r.fields.set("myqnty", std::move(myqnty));
    r.fields.set("myseconds", std::move(myseconds));
    r.fields.set("ref", text("main"));
    r.fields.set("q", text("1"));
    return r;
}

// Here the active flag decides sched, whatever the bid holds. Group name, group id and notes are
// left out when they have no value, but an empty text is still sent.
ServiceRequest sched_details_request(const SnipeDetails& s) {
    auto r = make("sched", "sched", Method::post, Way::window);
    r.fields.set("id", s.id);
    r.fields.set("sched", text(s.active ? "on" : ""));
    r.fields.set("mybid", s.mybid);
    r.fields.set("myqnty", s.myqnty);
    r.fields.set("myseconds", s.myseconds);
    r.fields.set("ref", text("main"));
    r.fields.set("stageid", s.stageid);
    r.fields.set("paymentid", s.paymentid);
    if (s.groupname) r.fields.set("groupname", *s.groupname);
    if (s.groupid) r.fields.set("groupid", *s.groupid);
    if (s.notes) r.fields.set("notes", *s.notes);
    return r;
}

ServiceRequest groups_request() { return make("groups", "groups", Method::get, Way::window); }

ServiceRequest groupadd_request(std::string_view name, std::string_view notes, const std::optional<std::string>& towin,
                                std::string_view grouptowin_setting) {
    auto r = make("groupadd", "groups", Method::post, Way::window);
    r.fields.set("newgroup", text(name));
    r.fields.set("groupnotes", text(notes));
    // A given towin wins even if it is empty; the setting is used only when there is none.
    r.fields.set("grouptowin", towin ? *towin : text(grouptowin_setting));
    return r;
}

ServiceRequest groupupdate_request(const std::vector<GroupChange>& changes) {
    auto r = make("groupupdate", "groups", Method::post, Way::window);
    // Four parallel lists: the same index in each belongs to the same group, so every change must
    // add one entry to all of them.
    std::vector<Scalar> ids, names, towins, notes;
    for (const auto& c : changes) {
        ids.emplace_back(c.groupid);
        names.emplace_back(c.groupname);
        towins.emplace_back(c.grouptowin);
        notes.emplace_back(c.groupnotes);
    }
    r.fields.set("groupname", std::move(names));
    r.fields.set("grouptowin", std::move(towins));
    r.fields.set("groupid", std::move(ids));
    r.fields.set("groupnotes", std::move(notes));
    return r;
}

// "12" and "007" come back unchanged, while "", "-1" and "3 " become "0". The length is not
// limited, so the result may exceed an integer's range.
std::string towin_digits_or_zero(std::string_view text) {
    bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    // The parameter hides the helper function text in this body, hence the plain std::string.
    return digits ? std::string(text) : std::string("0");
}

ServiceRequest groupdel_request(const std::vector<std::string>& groupids) {
    auto r = make("groupdel", "groups", Method::post, Way::window);
    std::vector<Scalar> ids(groupids.begin(), groupids.end());
    r.fields.set("id", std::move(ids));
    return r;
}

ServiceRequest preimport_request() { return make("preimport", "preimport", Method::get, Way::window); }

ServiceRequest import_request(std::string_view group_text) {
    auto r = make("import", "import", Method::post, Way::window);
    r.fields.set("group", text(group_text));
    return r;
}

ServiceRequest profile_request(std::string_view email, std::string_view grouptowin) {
    auto r = make("profile", "profile", Method::post, Way::direct);
    r.fields.set("email", text(email));
    r.fields.set("grouptowin", text(grouptowin));
    return r;
}

ServiceRequest logout_request() { return make("logout", "logout", Method::get, Way::direct); }

ServiceRequest test_request() { return make("test", "test", Method::get, Way::direct, false); }

// Takes the password in plain form; login_request is the variant for a protected one. The ref
// field joins system and version, so "x" and "1" give "tenvik-client-x-1". The email is sent only
// if it contains an "@".
ServiceRequest sign_in_request(std::string_view username, std::string_view password, std::string_view email,
                               std::string_view system, std::string_view version) {
    auto r = make("login", "login", Method::post, Way::direct);
    r.fields.set("login", text(username));
    r.fields.set("pass", text(password));
    r.fields.set("m", text("m"));
    r.fields.set("ref", "tenvik-client-" + text(system) + "-" + text(version));
    if (email.find('@') != std::string_view::npos) r.fields.set("email", text(email));
    return r;
}

// Gives nullopt when the password decrypts to an empty text, so the caller must check for a
// request before sending.
std::optional<ServiceRequest> login_request(std::string_view username, std::string_view protected_password,
                                            std::string_view email, std::string_view system,
                                            std::string_view version) {
    const std::string password = tenvik1::mydecrypt(std::string(protected_password));
    if (password.empty()) return std::nullopt;
    return sign_in_request(username, password, email, system, version);
}

ServiceRequest checkupdate_request() {
    return make("checkupdate", "checkupdate", Method::get, Way::direct, false);
}

ServiceRequest ping_request() { return make("ping", "ping", Method::get, Way::direct, false); }

ServiceRequest urchin_request(std::string_view address, std::string_view utmcc) {
    auto r = make("urchin", "urchin", Method::get, Way::direct);
    // Only the path is reported; page_of removes the host, query and fragment.
    r.fields.set("utmp", page_of(address));
    r.fields.set("utmcc", text(utmcc));
    return r;
}

}  // namespace pandrel
