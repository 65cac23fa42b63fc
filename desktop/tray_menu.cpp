#include <functional>
#include <memory>

#include <wx/menu.h>
#include <wx/taskbar.h>
#include <wx/translation.h>

#include "app/guimain.h"
#include "service/windows/wx_strings.h"

namespace pandrel {

std::unique_ptr<wxMenu> guimain::make_tray_menu() {
    auto menu = std::make_unique<wxMenu>();
    // Labels are marked for the catalogue and translated here.
    auto add = [this, &menu](const char* label, std::function<void()> action) {
        wxMenuItem* entry = menu->Append(wxID_ANY, tr_wx(label));
        // After the menu has closed: an entry may ask a question or end the program.
        menu->Bind(wxEVT_MENU, [this, action](wxCommandEvent&) { CallAfter(action); }, entry->GetId());
    };
    add(wxTRANSLATE("Restore window"), [this] { onTaskbarActivate(); });
    add(wxTRANSLATE("About"), [this] { go_about(); });
    menu->AppendSeparator();
    if (Online) {
        add(wxTRANSLATE("Logout"), [this] { go_offline(); });
    } else {
        add(wxTRANSLATE("Login"), [this] { go_online_silent(); });
    }
    menu->AppendSeparator();
    add(wxTRANSLATE("&Quit"), [this] { go_exit(); });
    return menu;
}

void guimain::onTaskbarMenu(wxTaskBarIconEvent&) {
    if (!tbicon) return;
    const std::unique_ptr<wxMenu> menu = make_tray_menu();
    tbicon->PopupMenu(menu.get());
}

}  // namespace pandrel
