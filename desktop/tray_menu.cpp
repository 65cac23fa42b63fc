#include <functional>
#include <memory>

#include <wx/menu.h>
#include <wx/taskbar.h>

#include "app/guimain.h"
#include "service/core/translate.h"
#include "service/windows/wx_strings.h"

namespace pandrel {

std::unique_ptr<wxMenu> guimain::make_tray_menu() {
    auto menu = std::make_unique<wxMenu>();
    auto add = [this, &menu](const char* label, std::function<void()> action) {
        wxMenuItem* entry = menu->Append(wxID_ANY, to_wx(tenvik1::tr(label)));
        // After the menu has closed: an entry may ask a question or end the program.
        menu->Bind(wxEVT_MENU, [this, action](wxCommandEvent&) { CallAfter(action); }, entry->GetId());
    };
    add("Restore window", [this] { onTaskbarActivate(); });
    add("About", [this] { go_about(); });
    menu->AppendSeparator();
    if (Online) {
        add("Logout", [this] { go_offline(); });
    } else {
        add("Login", [this] { go_online_silent(); });
    }
    menu->AppendSeparator();
    add("&Quit", [this] { go_exit(); });
    return menu;
}

void guimain::onTaskbarMenu(wxTaskBarIconEvent&) {
    if (!tbicon) return;
    const std::unique_ptr<wxMenu> menu = make_tray_menu();
    tbicon->PopupMenu(menu.get());
}

}  // namespace pandrel
