// The main window's toolbar: built once, then shown, hidden and re-enabled.

#include <array>

#include <wx/toolbar.h>
#include <wx/translation.h>

#include "app/guimain.h"
#include "icons/icon_bitmaps.h"
#include "service/windows/wx_strings.h"

namespace pandrel {

namespace {

// The icons' own size: they are drawn at 36 x 36 (72 x 72 for high DPI), and
// a 48 x 32 slot would squash them.
constexpr int TOOL_ICON_SIZE = 36;

struct ToolSpec {
    int id;  // 0 stands for a separator
    const char* label;
    const char* icon;
    const char* tooltip;
};

constexpr std::array<ToolSpec, 10> TOOLS = {{
    {ID_ONLINE, wxTRANSLATE("Login"), "greenball", wxTRANSLATE("Login/Connect")},
    {ID_OFFLINE, wxTRANSLATE("Logout"), "redball", wxTRANSLATE("Logout/Disconnect")},
    {0, nullptr, nullptr, nullptr},
    {wxID_PREFERENCES, wxTRANSLATE("Settings"), "preferences", wxTRANSLATE("Settings")},
    {0, nullptr, nullptr, nullptr},
    // TRANSLATORS: short tool label under its icon; the tooltip says more.
    {ID_DETAILS, wxTRANSLATE("Snipe"), "details", wxTRANSLATE("Sniping/Details")},
    // TRANSLATORS: short tool label: open the item's page in the web browser.
    {ID_BROWSER, wxTRANSLATE("Browser"), "browser", wxTRANSLATE("Open in Browser")},
    // TRANSLATORS: short tool label: move the selected items to a group.
    {ID_GROUP, wxTRANSLATE("Group"), "group", wxTRANSLATE("Move to Group")},
    {ID_REFRESH, wxTRANSLATE("&Refresh"), "refresh", wxTRANSLATE("Refresh items")},
    {ID_DELETE, wxTRANSLATE("&Delete"), "delete", wxTRANSLATE("Delete")},
}};

}  // namespace

void guimain::_maketoolbar() {
    if (frame_1_toolbar) return;
    // CreateToolBar makes it the window's toolbar.
    frame_1_toolbar = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT | wxTB_TEXT | wxBORDER_NONE);
    // Filled while hidden: on a shown window each tool would be laid out and
    // styled on its own as it arrives. maketoolbar shows it.
    frame_1_toolbar->Hide();
    frame_1_toolbar->SetToolBitmapSize(wxSize(TOOL_ICON_SIZE, TOOL_ICON_SIZE));
    for (const ToolSpec& tool : TOOLS) {
        if (tool.id == 0) {
            frame_1_toolbar->AddSeparator();
            continue;
        }
        frame_1_toolbar->AddTool(tool.id, tr_wx(tool.label), getBitmapBundle(tool.icon),
                                 tr_wx(tool.tooltip));
    }
    frame_1_toolbar->Realize();
    // The tools' events are the menu events of their ids (bound by makemenu).
    click_select();
}

void guimain::maketoolbar() {
    if (!frame_1_toolbar) _maketoolbar();
    const bool show = config && config->flag("toolbar");
    frame_1_toolbar->Show(show);
    if (show) {
        frame_1_toolbar->EnableTool(ID_ONLINE, !Online);
        frame_1_toolbar->EnableTool(ID_OFFLINE, Online);
    }
    // The client area takes or gives back the toolbar's height.
    SendSizeEvent();
}

}  // namespace pandrel
