#include "update_check.h"

namespace pandrel {

std::optional<UpdateOffer> read_update_offer(const tenvik1::Attributes& client) {
    const auto version = client.find("version");
    if (version == client.end()) return std::nullopt;
    const std::string& text = version->second;
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos) return std::nullopt;
    const std::size_t next = text.find('/', slash + 1);
    UpdateOffer offer;
    offer.version = text.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1);
    if (const auto info = client.find("info"); info != client.end()) offer.info = info->second;
    return offer;
}

UpdateAnswer update_answer(const std::optional<UpdateOffer>& offer, std::string_view current_version,
                           bool from_menu) {
    if (!offer) return UpdateAnswer::nothing;
    if (version_newer(offer->version, current_version)) return UpdateAnswer::new_version;
    return from_menu ? UpdateAnswer::no_new_version : UpdateAnswer::nothing;
}

std::string new_version_question(const UpdateOffer& offer) {
    return "New version " + offer.version + " is available.\nDownload it now?\n" + offer.info;
}

TickRule::Actions TickRule::tick(bool autoupdate, bool question_open, bool autotime, bool window_shown) {
    Actions actions;
    if (++count_ > checkevery_) {
        actions.contact = autoupdate && !question_open ? Contact::update_check : Contact::ping;
        count_ = 0;
    }
    actions.countdown = autotime && window_shown;
    return actions;
}

}  // namespace pandrel
