#include "desktop/item_balloon.h"

#include <utility>

#include "app/guimain.h"
#include "details/details_window.h"

namespace pandrel {

void balloon::onClick(wxMouseEvent&) {
    if (myitem) open_details(parent, myitem);
    onClose();
}

void guimain::_balloon(const std::string& msg, int timeout, tenvik1::ItemPtr myitem) {
    auto* note = new balloon(msg, timeout, this, std::move(myitem));
    note->Show();
}

}  // namespace pandrel
