// The main window's menu bar, the View switches and the Language menu.

#include <wx/menu.h>
#include <wx/statusbr.h>

#include "app/guimain.h"
#include "app/routing_rules.h"
#include "app/tables.h"
#include "items/column_layout.h"
#include "service/windows/wx_strings.h"

namespace pandrel {

namespace {

// The accelerator follows the translated label, so that catalogues cannot
// change or drop it.
wxString with_accelerator(const char* source, const char* accelerator) {
    return tr_wx(source) + "\t" + accelerator;
}

}  // namespace

void guimain::makemenu() {
    if (frame_1_menubar) return;
    const bool mac = SYSTEM() == "Macintosh";

    auto* file = new wxMenu;
    file->Append(ID_ONLINE, tr_wx("Log&in"));
    file->Append(ID_OFFLINE, tr_wx("Log&out"));
    file->AppendSeparator();
    file->Append(ID_REFRESH_SERVER, tr_wx("Refresh from Server"));
    file->AppendSeparator();
    file->Append(ID_OPEN_FILE, with_accelerator("Open File", "Ctrl+O"));
    file->Append(ID_SAVE_AS, with_accelerator("Save as", "Ctrl+S"));
    // TRANSLATORS: File menu: writes the listed items to a CSV file for spreadsheets.
    file->Append(ID_EXPORT_CSV, tr_wx("Export CSV…"));
    if (!mac) file->AppendSeparator();
    file->Append(wxID_EXIT, with_accelerator("&Quit", "Ctrl+Q"));

    auto* view = new wxMenu;
    view->AppendCheckItem(ID_VIEWTOOLBAR, tr_wx("&Toolbar"));
    view->AppendCheckItem(ID_VIEWGROUPS, tr_wx("&Groups"));
    view->AppendSeparator();
    view->Append(ID_CUSTBASE, tr_wx("Columns"), make_custmenu());
    view->AppendSeparator();
    // Not translated, so that it can be found in any language.
    view->Append(ID_LANGBASE, "Language", make_langmenu());

    frame_1_menubar = new wxMenuBar;
    frame_1_menubar->Append(file, tr_wx("&File"));
    frame_1_menubar->Append(view, tr_wx("&View"));
    if (mac) {
        file->Append(wxID_PREFERENCES, tr_wx("&Preferences"));
    } else {
        auto* options = new wxMenu;
        options->Append(wxID_PREFERENCES, tr_wx("&Settings"));
        frame_1_menubar->Append(options, tr_wx("Options"));
    }

    // The status-bar help texts are not translated.
    auto* help = new wxMenu;
    help->Append(wxID_HELP, tr_wx("Pandrel Online &Help"), "Pandrel Online Help");
    help->Append(ID_HELPFORUMS, tr_wx("Pandrel Support Forums"), "Pandrel Support Forums");
    help->Append(ID_EBAYHELP, tr_wx("eBay Online Help"), "eBay Online Help");
    help->AppendSeparator();
    help->Append(ID_CHECKUPDATE, tr_wx("Check for &Update"), "Check for Latest Update");
    help->Append(wxID_ABOUT, tr_wx("&About"));
    frame_1_menubar->Append(help, tr_wx("&Help"));

    SetMenuBar(frame_1_menubar);
    frame_1_menubar->Check(ID_VIEWTOOLBAR, config->flag("toolbar"));
    frame_1_menubar->Check(ID_VIEWGROUPS, config->flag("viewgroups"));

    // Menu entries and tools share their ids, so one binding serves both.
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) { go_online(&event); }, ID_ONLINE);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { go_offline(); }, ID_OFFLINE);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { loaddata_server(); }, ID_REFRESH_SERVER);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { go_openfile(); }, ID_OPEN_FILE);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { go_savefile(); }, ID_SAVE_AS);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { go_exportcsv(); }, ID_EXPORT_CSV);
    // File > Quit never asks.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { _go_exit(); }, wxID_EXIT);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { go_switchtoolbar(); }, ID_VIEWTOOLBAR);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { go_switchgroups(); }, ID_VIEWGROUPS);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { go_settings(); }, wxID_PREFERENCES);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { go_online_help(); }, wxID_HELP);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { go_online_helpforums(); }, ID_HELPFORUMS);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { go_online_ebayhelp(); }, ID_EBAYHELP);
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) { timecheckupdate(&event); }, ID_CHECKUPDATE);
    for (const int id : {ID_DETAILS, ID_BROWSER, ID_GROUP, ID_REFRESH, ID_DELETE, static_cast<int>(wxID_ABOUT),
                         ID_GRPADD, ID_GRPSHOW, ID_GRPEDIT, ID_GRPDELETE}) {
        Bind(wxEVT_MENU, [this](wxCommandEvent& event) { go_tool_item(event); }, id);
    }
}

void guimain::go_switchtoolbar() {
    config->set("toolbar", frame_1_menubar->IsChecked(ID_VIEWTOOLBAR) ? "1" : "0");
    save_settings();
    maketoolbar();
}

void guimain::go_switchgroups() {
    config->set("viewgroups", frame_1_menubar->IsChecked(ID_VIEWGROUPS) ? "1" : "0");
    save_settings();
    makegroups();
    // A size change runs the column layout for the grid's new width. A
    // maximised window keeps its size, so it is only told to lay out again.
    if (IsMaximized()) {
        SendSizeEvent();
    } else {
        const wxSize size = GetSize();
        SetSize(size.x + 1, size.y);
        SetSize(size);
    }
}

void guimain::makegroups() { show_groups_list(config->flag("viewgroups")); }

wxMenu* guimain::make_langmenu() {
    auto* menu = new wxMenu;
    const std::vector<LanguageEntry> entries = language_menu();
    const std::string& lang = config->get("lang");
    // One entry is always ticked; an unknown `lang` runs in English.
    const std::string ticked = LANGUAGES().contains(lang) ? lang : std::string(LANGUAGE_DEFAULT);
    // Check entries that onlangmenu ticks one at a time, not a radio group:
    // GTK sends nothing for a click on the ticked entry of a radio group, and
    // choosing the active language must still answer.
    for (const LanguageEntry& entry : entries) {
        menu->AppendCheckItem(entry.id, to_wx(entry.name));
        if (entry.name == ticked) menu->Check(entry.id, true);
    }
    if (!entries.empty()) {
        Bind(wxEVT_MENU, [this](wxCommandEvent& event) { onlangmenu(event); }, entries.front().id,
             entries.back().id);
    }
    return menu;
}

void guimain::onlangmenu(int id) {
    const std::optional<std::string> language = language_for_id(id);
    if (!language) return;
    // A click on the ticked entry has just unticked it.
    if (wxMenuItem* chosen = frame_1_menubar ? frame_1_menubar->FindItem(id) : nullptr) {
        for (wxMenuItem* entry : chosen->GetMenu()->GetMenuItems())
            if (entry->IsCheck()) entry->Check(entry == chosen);
    }
    config->set("lang", *language);
    save_settings();
    // Not translated: it must be understood whichever language was chosen.
    info_msg("You have to restart application to activate language settings");
}

void guimain::DoGiveHelp(const wxString& help, bool show) {
    wxStatusBar* bar = GetStatusBar();
    const int pane = GetStatusBarPane();
    if (!bar || pane < 0) return;
    const wxString shown = bar->GetStatusText(pane);
    // What the bar shows is the program's own text unless it is the help
    // put there last; a command may have set its text while a menu was open.
    if (!showing_help_ || shown != help_shown_) status_kept_ = shown;
    if (show && !help.empty()) {
        showing_help_ = true;
        help_shown_ = help;
        if (shown != help) bar->SetStatusText(help, pane);
        return;
    }
    showing_help_ = false;
    help_shown_.clear();
    if (shown != status_kept_) bar->SetStatusText(status_kept_, pane);
}

}  // namespace pandrel
