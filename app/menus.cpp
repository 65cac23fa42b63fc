// The main window's menu bar.

#include <wx/menu.h>

#include "app/guimain.h"
#include "service/core/translate.h"
#include "service/windows/wx_strings.h"

namespace pandrel {

void guimain::makemenu() {
    if (frame_1_menubar) return;
    auto* file = new wxMenu;
    file->Append(ID_ONLINE, to_wx(tenvik1::tr("Log&in")));
    file->Append(ID_OFFLINE, to_wx(tenvik1::tr("Log&out")));
    file->AppendSeparator();
    file->Append(ID_REFRESH_SERVER, to_wx(tenvik1::tr("Refresh from Server")));
    file->AppendSeparator();
    file->Append(wxID_EXIT, to_wx(tenvik1::tr("&Quit")));

    frame_1_menubar = new wxMenuBar;
    frame_1_menubar->Append(file, to_wx(tenvik1::tr("&File")));
    SetMenuBar(frame_1_menubar);

    Bind(wxEVT_MENU, [this](wxCommandEvent& event) { go_online(&event); }, ID_ONLINE);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { go_offline(); }, ID_OFFLINE);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { loaddata_server(); }, ID_REFRESH_SERVER);
    // File > Quit never asks.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { _go_exit(); }, wxID_EXIT);
}

}  // namespace pandrel
