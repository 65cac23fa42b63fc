#pragma once
// The update check's decisions and the main window's tick rule, free of any
// window: when to contact the service, what the reply offers, what to show.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "service/core/xml_tags.h"

namespace pandrel {

// Versions compare as plain text, character by character: "1.2.10" is older
// than "1.2.2", "1.3" is newer.
inline bool version_newer(std::string_view offered, std::string_view current) { return offered > current; }

struct UpdateOffer {
    std::string version;  // second part of `version` split at "/"
    std::string info;     // `info`, empty when the element has none
};
// The offer in a `client` element's attributes; none without a `version`
// that holds a "/".
std::optional<UpdateOffer> read_update_offer(const tenvik1::Attributes& client);

enum class UpdateAnswer {
    nothing,        // no offer, or not newer and asked by the timer
    new_version,    // ask the new-version question
    no_new_version, // tell "No new version available" (asked from the menu)
};
UpdateAnswer update_answer(const std::optional<UpdateOffer>& offer, std::string_view current_version,
                           bool from_menu);

// "New version %s is available.\nDownload it now?\n%s", not translated.
std::string new_version_question(const UpdateOffer& offer);

// The main window's one-second tick: a counter that, once above `checkevery`,
// calls for an update check (`autoupdate` on and no new-version question
// open) or else a ping; either sets it back to 0.
class TickRule {
public:
    enum class Contact { none, update_check, ping };
    struct Actions {
        Contact contact = Contact::none;
        bool countdown = false;  // `autotime` on and the main window shown
    };

    explicit TickRule(std::int64_t checkevery) : checkevery_(checkevery) {}

    Actions tick(bool autoupdate, bool question_open, bool autotime, bool window_shown);
    // An update check, a ping or a new-version question outside tick().
    void reset() { count_ = 0; }
    std::int64_t count() const { return count_; }

private:
    std::int64_t checkevery_;
    std::int64_t count_ = 0;
};

}  // namespace pandrel
