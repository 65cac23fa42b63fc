#pragma once
// The request catalogue: every request the client sends to the service, built
// from a fresh copy of its operation's base fields (`linksdata`) with exactly
// the fields that request adds. The builders take plain values, so the flows
// that send them and the tests share one definition of each request.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "service/core/records.h"
#include "service/core/request_fields.h"
#include "service/core/webclient2.h"

namespace pandrel {

enum class Method { get, post };
// window: through getpage/postpage of the window that sends it (which reports
// failures); direct: through the shared web client itself (reports nothing).
enum class Way { window, direct };

struct ServiceRequest {
    std::string key;  // the request's name: its base-fields or address key
    std::string address;
    tenvik1::RequestFields fields;
    Method method = Method::get;
    Way way = Way::window;
};

// Sends by the request's method through `wc`; the reply, empty on failure.
std::string send(webclient2::WebClient& wc, const ServiceRequest& request);

// --- items -----------------------------------------------------------------

// `group` is present only when a group (not the all-groups entry) is selected.
ServiceRequest addnew_request(std::string_view newid, const std::optional<std::string>& group,
                              bool quick = false, bool cache = false);
// The `group` of an add: the groups list's selected text when it is the name
// of a group. Nothing for no selection, the all-groups entry (position 0,
// whatever its text), an empty text or a name no group has.
std::optional<std::string> selected_group_name(std::optional<int> selection, std::string_view selected_text,
                                               const tenvik1::GroupTable& groups);

ServiceRequest bidding_request();

// Deleting the items at `positions` (0-based, item-table order): `seq` lists
// the 1-based numbers ascending, each with idN, delN "on", stageN and payN.
// Repeated or out-of-range positions are dropped.
ServiceRequest update_request(const tenvik1::ItemTable& items, std::vector<std::size_t> positions);

// Moving the items at `positions` to the group named `group_name`; a name no
// group has (the blank choice, the all-groups entry) sends movegroup 0. Ids
// go as whole numbers; one that is not a number is left out.
ServiceRequest groupmove_request(const tenvik1::ItemTable& items, const std::vector<std::size_t>& positions,
                                 std::string_view group_name, const tenvik1::GroupTable& groups);

// The in-place edit of the items grid: `column` is the edited column's key
// ("mybid", "myqnty" or "mytime") and `cell_text` its new text.
ServiceRequest sched_inplace_request(const tenvik1::ItemRecord& item, std::string_view column,
                                     std::string_view cell_text, std::string_view snipetime);

// The snipe as the details window applies it; the window decides the values.
struct SnipeDetails {
    std::string id;
    bool active = false;
    std::string mybid;  // trimmed
    std::int64_t myqnty = 1;
    std::int64_t myseconds = 0;
    std::string stageid, paymentid;
    std::optional<std::string> groupname;  // only when a group entry is chosen
    std::optional<std::string> groupid;    // only when a group bears that name
    std::optional<std::string> notes;      // only when the note changed
};
ServiceRequest sched_details_request(const SnipeDetails& snipe);

// --- groups ----------------------------------------------------------------

ServiceRequest groups_request();
// `towin` as the caller gives it; without one the grouptowin setting goes.
ServiceRequest groupadd_request(std::string_view name, std::string_view notes,
                                const std::optional<std::string>& towin, std::string_view grouptowin_setting);

struct GroupChange {
    std::string groupid, groupname, grouptowin, groupnotes;
};
// Four lists of equal length, one element per changed group, in order.
ServiceRequest groupupdate_request(const std::vector<GroupChange>& changes);
// The groups grid's rule for a to-win cell: digits only, else "0".
std::string towin_digits_or_zero(std::string_view text);

ServiceRequest groupdel_request(const std::vector<std::string>& groupids);

// --- watch list, account, service ------------------------------------------

ServiceRequest preimport_request();
// `group_text`: the groups list's current selection as shown, or empty.
ServiceRequest import_request(std::string_view group_text);
ServiceRequest profile_request(std::string_view email, std::string_view grouptowin);
ServiceRequest logout_request();
ServiceRequest test_request();
// The sign-in with the password in the clear, as the main window's sign-in
// holds it; `email` goes only when it contains "@".
ServiceRequest sign_in_request(std::string_view username, std::string_view password, std::string_view email,
                               std::string_view system, std::string_view version);
// The same from the stored (protected) password; nothing when it restores to
// empty: no sign-in is sent then.
std::optional<ServiceRequest> login_request(std::string_view username, std::string_view protected_password,
                                            std::string_view email, std::string_view system,
                                            std::string_view version);
ServiceRequest checkupdate_request();
ServiceRequest ping_request();

// The analytics hit for the page at `address`: its path only (never its host,
// query or fragment, which may hold names or secrets) and the `utmcc` cookie.
ServiceRequest urchin_request(std::string_view address, std::string_view utmcc);

}  // namespace pandrel
