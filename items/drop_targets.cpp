#include "items/drop_targets.h"

#include <utility>

#include <wx/app.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include "app/guimain.h"
#include "items/item_command_rules.h"
#include "service/windows/wx_strings.h"

namespace pandrel {

DropTarget::DropTarget(Handler handler) : handler_(std::move(handler)) {}

bool DropTarget::OnDropText(wxCoord x, wxCoord y, const wxString& text) {
    if (!handler_ || !wxTheApp) return false;
    wxTheApp->CallAfter([handler = handler_, x, y, dropped = to_utf8(text)] { handler(x, y, dropped); });
    return true;
}

void guimain::install_drop_targets() {
    // The cells' own window takes the drops; the grid itself is covered by it.
    const wxWeakRef<guimain> self(this);
    auto to = [self](void (guimain::*handler)(int, int, const std::string&)) {
        return new DropTarget([self, handler](int x, int y, const std::string& text) {
            if (self) (self.get()->*handler)(x, y, text);
        });
    };
    grid_1->GetGridWindow()->SetDropTarget(to(&guimain::get_drop));
    text_addnew->SetDropTarget(to(&guimain::get_drop));
    list_box_1->SetDropTarget(to(&guimain::get_drop_group));
}

// Offline there is no add box to add with and no item to move.
void guimain::get_drop(int, int, const std::string& text) {
    if (!Online) return;
    const std::vector<std::string> lines = drop_lines(text);
    if (!lines.empty() && !lines.front().empty()) click_addnew(lines.front());
}

void guimain::get_drop_group(int x, int y, const std::string& text) {
    if (!Online) return;
    const int entry = list_box_1->HitTest(wxPoint(x, y));
    if (entry == wxNOT_FOUND) return;
    const std::vector<std::size_t> positions = item_positions(process().items, drop_lines(text));
    _move_group(positions, to_utf8(list_box_1->GetString(static_cast<unsigned>(entry))));
}

}  // namespace pandrel
