// The About box and the eBay online help.

#include <wx/aboutdlg.h>
#include <wx/generic/aboutdlgg.h>

#include "app/guimain.h"
#include "service/core/links.h"
#include "service/core/platform.h"
#include "service/core/translate.h"
#include "service/windows/wx_strings.h"

namespace pandrel {

namespace {

constexpr const char* ABOUT_NAME = "Pandrel Auction bid sniper for eBay";
constexpr const char* COPYRIGHT = "(C) The Pandrel developers";

}  // namespace

void guimain::go_about() {
    wxAboutDialogInfo info;
    info.SetName(ABOUT_NAME);
    info.SetVersion(to_wx(std::string(VERSION) + " (build " + SUBVERSION + ")"));
    const wxString about = tr_wx("Pandrel Auction Bid Sniper allows you to place a bid at last seconds\n"
                                 "on eBay auction in order to win it at best price possible.");
    // TRANSLATORS: followed by the operating system's name, release and version.
    const wxString system = tr_wx("System:");
    info.SetDescription(about + "\n\n" + system + " " + to_wx(tenvik1::platform_description()) + "\n");
    info.SetCopyright(COPYRIGHT);
    info.SetWebSite(to_wx(tenvik1::links("download")));
    if (SYSTEM() == "Windows" && icon.IsOk()) info.SetIcon(icon);
#ifdef __WXGTK__
    // The toolkit's own dialog on GTK is not a wx window; the generic one
    // follows the program's theme and font like its other dialogs. Shown
    // without a modal loop (it deletes itself when closed), as GTK's is.
    auto* dialog = new wxGenericAboutDialog(info, this);
    // The toolkit's catalogues lack some of the program's languages.
    // TRANSLATORS: title of the About box; %s is the program's name.
    dialog->SetTitle(to_wx(tenvik1::substitute(tenvik1::tr("About %s"), {ABOUT_NAME})));
    dialog->Show();
#else
    wxAboutBox(info, this);
#endif
}

void guimain::go_online_ebayhelp() {
    if (ask_msg(tenvik1::tr("Click OK for eBay Online Help")) != wxID_OK) return;
    openweb(tenvik1::ebay_help_address(config ? config->get("country") : std::string()));
}

}  // namespace pandrel
