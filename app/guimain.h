#pragma once
// The main window: the form's widgets with the core library's window part.
// It is declared once here; its operations are defined in the folder of the
// subsystem they belong to, one concern a file, as each section names.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/notifmsg.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "app/command_ids.h"
#include "app/constants.h"
#include "app/process_state.h"
#include "app/routing_rules.h"
#include "desktop/result_refresh.h"
#include "desktop/update_check.h"
#include "items/columns.h"
#include "items/item_filter.h"
#include "items/sorting.h"
#include "service/core/webclient2.h"
#include "service/forms/main_frame.h"
#include "service/windows/guimain_base.h"

class wxMenu;
class wxMenuBar;
class wxToolBar;

namespace pandrel {

class guimain;
class CommandProgress;
class ItemsGridTable;
struct ItemSelection;

// What the settings dialog hands back when it closes.
struct SettingsOutcome {
    std::shared_ptr<webclient2::WebClient> web_client;  // a new web client, or none
    bool online = false;                                // the dialog's sign-in state
};
// Shows the settings dialog modally for the window, given its sign-in state.
// go_settings does nothing while no dialog is installed.
using SettingsDialogRunner = std::function<std::optional<SettingsOutcome>(guimain& window, bool online)>;
SettingsDialogRunner& make_settings_dialog();

class guimain : public tenvik2::MyMainFrame, public tenvik1::guimain {
public:
    guimain(wxWindow* parent, wxWindowID id, const wxString& title);
    ~guimain() override;

    // ---- Shell: set-up, sign-in state, loading, exit (app/main_window.cpp) --

    // Once, right after the window is first shown.
    void start();
    // Reads the settings file again, the fixed widths from `gridsizes`, builds
    // the menus, sizes the window, lists all items and makes the web client.
    void loadconfig(const std::filesystem::path& path);
    // The core library's sign-in; one without messages also skips the
    // message of the refresh that follows it.
    bool go_online(wxCommandEvent* event = nullptr, bool verbose = true);
    bool go_online2(const std::string& protected_password, bool verbose);
    void get_offline();
    void get_online() override;
    // Logout: the `logout` request, whose reply does not matter, the session
    // forgotten, offline, then the analytics hit.
    void go_offline();
    // How long Logout waits for the service before it goes offline anyway.
    std::chrono::milliseconds logout_timeout{10000};
    void go_online_silent();
    void go_settings();
    // The close request: asks "Do you want to exit?" while the window is
    // active and `askok` is "0". A vetoable close that is answered No is
    // vetoed.
    void go_exit(wxCloseEvent* event = nullptr);
    // Ends the program without asking.
    void _go_exit();
    void onMinimize() override;
    // Groups, then items; "Data refreshed from server" only when both were read.
    void loaddata_server() override;
    // The reply, empty when the request failed or the reply was not a
    // document of the service (then the status line says so).
    std::string loaddata_server_groups();
    std::string loaddata_server_items();
    // Lists the group's items (all without one), then the groups views.
    void populatedata(const std::optional<std::string>& groupid = std::nullopt);
    void group_click(wxCommandEvent& event) override;
    void group_click();

    std::string title;  // the base title that window titles are built from
    int currenttab = ID_TAB_ITEMS;

    // ---- Items grid (items/items_grid.cpp) ---------------------------------

    // Fills the grid with the group's items (all without one), reusing rows,
    // and selects the group in the groups list.
    void populatedata_items(const std::optional<std::string>& groupid = std::nullopt);
    // Repaints one row. A cell's text changes only while no cell editor is
    // open in the grid, unless `force`; colours and read-only flags always.
    void populatedata_item(int row, bool force = false);
    // By eBay number: the first listed record with it is re-pointed to the
    // item table's record with that number, then its row is repainted. An
    // unlisted number paints nothing.
    void populatedata_item(const std::string& ebayid, bool force = false);
    // One countdown pass over the listed items.
    void _updatetime();
    // Rebuilds the columns from `gridfields` and fills the grid again.
    void creategrid();
    // The group id of the groups list's selection; none for the all-groups
    // entry, no selection or a name no group has.
    std::optional<std::string> getselectedgroup() const;
    // Fully selected rows, then the rows of each selected block of cells
    // that are not whole rows; unsorted, repeats kept.
    std::vector<int> GetSelectedRows(const wxGrid* grid) const;

    ItemsGridTable* items_table = nullptr;  // grid_1's table, owned by the grid
    // Whole seconds since the epoch for the countdown; tests set a clock.
    std::function<std::int64_t()> now_seconds;

    // The search box (items/items_grid.cpp): every change of its text
    // narrows the listed items on top of the group and refills the grid.
    void click_filter(wxCommandEvent& event) override;
    void apply_filter(const std::string& text);
    // Ctrl+F: the focus in the search box, its text selected.
    void focus_filter();
    // "N of M items" while the filter narrows the list; once it no longer
    // does, its own text leaves the status line.
    void show_filter_status(std::size_t shown, std::size_t total);
    // populatedata_items; with `before`, the listing the rows show now, a
    // row whose record stays and was fully painted is not painted again,
    // and the others get a countdown step first.
    void refill_items(const std::optional<std::string>& groupid, const tenvik1::ItemTable* before);
    ItemFilter item_filter;
    wxString filter_status;  // the count the status line was last given

    // File > Export CSV (exchange/export_view.cpp): the listed items with
    // the visible columns to a file the user names.
    void go_exportcsv();

    // ---- Sorting and column layout (items/sorting_view.cpp,
    //      items/column_layout_view.cpp) -------------------------------------

    // Reorders the process's item table; `sortendingsoonest` is read each time.
    void _dosort(std::string_view key, bool ascending);
    // Sorts by the column key (none: the current sort key) in the direction
    // a click asks for, keeps that as the current sort and redraws the grid.
    void _gridsort(std::optional<std::string_view> column_key = std::nullopt);
    // A column label sorts by its column and refills the grid; the row
    // labels start a drag of the selected eBay numbers. The grid still gets
    // the click.
    void click_select2(wxGridEvent& event) override;
    // Draws the column-label strip: outlines, titles and the sort marker.
    void oncolumnpaint(wxPaintEvent& event);
    // Routes the strip's painting to oncolumnpaint; once, at start.
    void route_column_labels();
    // The layout pass that the size and idle handlers call.
    void makeresize() override;
    // In fixed mode takes the grid's widths (with `autosize` fitted to the
    // contents first) as the fixed widths and saves the settings file; in
    // auto mode only redraws.
    void click_colsize(wxGridSizeEvent& event) override { click_colsize(&event); }
    void click_colsize(wxGridSizeEvent* event = nullptr, bool autosize = false);
    // The Columns menu for the View menu, which owns it; built once.
    wxMenu* make_custmenu();
    void oncustmenu(wxCommandEvent& event);
    // Pops a copy of the Columns menu, with its check marks, up over the
    // grid at the pointer.
    void click_label(wxGridEvent& event) override;

    // Fixed column widths in table order: the defaults, then `gridsizes`
    // and the user's manual widths.
    ColumnWidths grid_sizes = GRID_SIZES_DEFAULT;
    wxMenu* custmenu = nullptr;  // the Columns menu, owned by the View menu

    // ---- Menus, toolbar and command routing (app/menus.cpp,
    //      app/toolbar.cpp, app/command_routing.cpp) -------------------------

    // The menu bar with its check marks from the settings; once.
    void makemenu();
    // Builds the toolbar the first time, then shows or hides it by `toolbar`;
    // a shown one gets the sign-in state's Login and Logout enabling.
    void maketoolbar();
    void _maketoolbar();
    // View > Toolbar and View > Groups: the setting from the check mark, the
    // settings file written, the view updated.
    void go_switchtoolbar();
    void go_switchgroups();
    // Shows the groups list when `viewgroups` is "1", else hides it.
    void makegroups();
    // The Language submenu with `lang` ticked, for the View menu to own.
    wxMenu* make_langmenu();
    // Stores the language of a Language menu id for the next start and says
    // so; other ids are ignored.
    void onlangmenu(wxCommandEvent& event) { onlangmenu(event.GetId()); }
    void onlangmenu(int id);

    // The seven context menus, and the Delete, F5 and Ctrl+R keys; once.
    void buildpopup();
    // The menu object of a context menu; none before buildpopup.
    wxMenu* context_menu(ContextMenu menu) const;
    // Chooses the context menu for the tab and the selection and sets the
    // item tools, also while the toolbar is hidden. The event is skipped.
    void click_select(wxEvent& event) override;
    void click_select();
    // A right click on a cell: the chosen menu (popupmenu1b in the title
    // column) pops up on the grid of the page showing.
    void showpopup(wxGridEvent& event) override;
    void click_group_edit(wxGridEvent& event) override;
    // The command map: runs the command of a menu, tool or context-menu id.
    void go_tool_item(wxCommandEvent& event) { go_tool_item(event.GetId()); }
    void go_tool_item(int id);
    // The dispatcher. Item commands need a current row of the items grid; on
    // the groups tab Delete, MoveGroup and Browser run as group commands.
    void onpopupmenu(const std::string& name);
    // Leaving the groups page, or no event: offers to save group edits.
    void click_tab_switch(wxBookCtrlEvent& event) override;
    void click_tab_switch();
    void click_tab_switched(wxBookCtrlEvent& event) override;

    wxMenuBar* frame_1_menubar = nullptr;
    wxToolBar* frame_1_toolbar = nullptr;  // none until first built
    std::unique_ptr<wxMenu> popupmenu1, popupmenu1b, popupmenu2, popupmenu3, popupmenu11, popupmenu12, popupmenu13;
    wxMenu* popupmenu = nullptr;  // the context menu that fits the present state
    SelectionRoute selection_route;  // as the last click_select found it

    // For tests. PopupMenu blocks, so a set `show_popup_menu` is handed the
    // menu instead of popping it up; a set `intercept_command` sees every
    // command just before the dispatcher runs it and stops it with true.
    std::function<void(wxWindow& grid, wxMenu& menu, const wxPoint& at)> show_popup_menu;
    std::function<bool(const std::string& name)> intercept_command;

    // ---- Item commands (items/item_commands.cpp, items/inline_edit.cpp,
    //      items/drop_targets.cpp) -------------------------------------------

    // The add box's button and Enter: adds the box's trimmed text.
    void click_addnew(wxCommandEvent& event) override;
    // Adds or updates the item that `number` names (digits, an item page
    // address); `notify` reports the outcome, a `quick` add leaves the reply
    // unread, a `cache` add lets the service answer from its cache. Returns
    // whether the service answered (for a full add: with a reply that was read).
    bool click_addnew(const std::string& number, bool notify = true, bool quick = false, bool cache = false);
    // The command bodies the dispatcher runs for a selection with a current row.
    void item_snipe(const ItemSelection& selection);
    void item_refresh(const ItemSelection& selection);
    void item_browser(const ItemSelection& selection);
    void item_movegroup(const ItemSelection& selection);
    void item_delete(const ItemSelection& selection);
    // Moves the items at these item-table positions to the named group; a name
    // no group has takes them out of their groups.
    void _move_group(const std::vector<std::size_t>& positions, const std::string& group_name);
    // The in-place edit of My Bid, My Qnty and My Time.
    void click_main_editor(wxGridEvent& event) override;
    void click_main_change(wxGridEvent& event) override;
    // Drop targets on the items grid, the add box and the groups list.
    void install_drop_targets();
    // Dropped text: the first line is added; on the groups list the named
    // items move to the entry under the drop point.
    void get_drop(int x, int y, const std::string& text);
    void get_drop_group(int x, int y, const std::string& text);
    // A double click: the row's details window, or the item page for a Title cell.
    void selectRow(wxGridEvent& event) override;
    // Focuses the shown details window of the row's item, else opens one.
    void selectRow(int row);

    // The open details windows; entries of closed ones read as null.
    std::vector<wxWeakRef<wxFrame>> details;

    // ---- Groups list and groups grid (groups/groups_view.cpp,
    //      groups/groups_grid_edit.cpp, groups/group_commands.cpp) -----------

    // Rebuilds the groups list and the groups grid from the group table and
    // selects only the grid row of the named group (none for an empty name);
    // the list is left without a selection. With no group marked the grid
    // holds no unsaved edit, so Save and Cancel are disabled.
    void populatedata_groups(const std::string& groupname = {});
    // A cell of the groups grid was edited: a bad name or a read-only cell
    // is put back; a text that differs from the record turns the cell yellow
    // and marks the group; Save and Cancel are enabled.
    void click_group_change(wxGridEvent& event) override;
    void click_group_change(int row, int col);
    // Sends the marked groups as the grid holds them, then reloads.
    void click_group_save(wxCommandEvent& event) override;
    void click_group_save();
    // Drops the grid's edits and the marks; disables Save and Cancel.
    void click_group_cancel(wxCommandEvent& event) override;
    void click_group_cancel();
    // With a group marked, asks "Save changes?" and saves on OK.
    void _check_group_changes();
    // The pending-edits question, the editor in add mode, then the add.
    void click_addgroup(wxCommandEvent& event) override;
    void click_addgroup();
    // Adds a group; without `groupwin` the `grouptowin` setting is sent.
    // Returns whether the service answered.
    bool do_addgroup(const std::string& groupname, const std::optional<std::string>& groupwin,
                     const std::string& groupnotes);
    // The group commands of the dispatcher; each reads the grid's selection.
    void group_add();
    void group_delete();
    void group_show();
    void group_edit();
    // After a group change the service answered and that was read: the
    // groups views rebuilt, `bidding` fetched through `sender` and read, the
    // selected group's items listed again; steps 2 and 3 of `progress`.
    // Returns whether the items were read.
    bool _refresh_after_group_change(tenvik1::generic& sender, CommandProgress& progress);

    // ---- Watch-list import and snapshot files (exchange/watch_import.cpp,
    //      exchange/snapshot_files.cpp) --------------------------------------

    // The import button: the watch list's count, the question, then the
    // import item by item, or in one request when the service lists none.
    void click_import(wxCommandEvent& event) override;
    void click_import();
    // One quick add (cached) of each watch item into the selected group,
    // then the list reloaded; an empty list imports in one request instead.
    void do_import(const std::vector<std::string>& watch_items);
    // The `import` request, tried up to five times, the list reloaded after
    // five failures.
    void do_import_old();
    // Between two failed `import` attempts, and after the fifth before the
    // list is reloaded. The window is blocked meanwhile but keeps repainting.
    std::chrono::milliseconds import_retry_wait{5000};
    std::chrono::milliseconds import_reload_wait{3000};

    // File > Save as and File > Open File.
    void go_savefile();
    void go_openfile();
    // Writes the item and group tables to the snapshot file at `path`; a
    // failure is reported in an error box. Returns whether it was written.
    bool savedata(const std::filesystem::path& path);
    // Reads a snapshot file (gzip or plain) into the item and group tables,
    // leaving the settings as they are. A file that cannot be read or is no
    // snapshot changes nothing; `reason` then says why ("path: reason").
    bool _loadconfig(const std::filesystem::path& path, std::string& reason);

    // ---- Timer, update check, keep-alive, About, results of ended auctions
    //      (desktop/timer.cpp, desktop/about.cpp,
    //      desktop/result_refresh_view.cpp, desktop/notifier.cpp) ----------

    // The one-second tick.
    void timeupdate();
    // The update check. `event` carries ID_CHECKUPDATE when the Help menu
    // asked, which alone answers "No new version available"; a reply handed
    // in is examined without a request.
    void timecheckupdate(const wxCommandEvent* event = nullptr,
                         const std::optional<std::string>& xmldata = std::nullopt);
    void ping();
    void newversion(const std::string& version, const std::string& info);
    void go_about();
    void go_online_ebayhelp();

    TickRule checkupdate{CHECKEVERY};  // ticks since the last contact
    bool showmsg = false;              // the new-version question is open
    wxTimer timer;

    // Asked by every tick: once listed items have ended, the list is fetched
    // again a few seconds later, unless `autorefresh` is "0".
    void refresh_results_tick();
    // The `bidding` request for the results, the rows repainted for the
    // group and filter shown, the settled snipes told. False when it failed;
    // the status line alone says so.
    bool refresh_results();
    // A modal dialog or a cell editor open, a request running, the window
    // disabled: the fetch waits.
    bool refresh_results_held() const;
    // One notification for the outcomes (the notifier, else the desktop's
    // own or, on Windows, the tray balloon); a click opens their details.
    void notify_results(const std::vector<SnipeOutcome>& outcomes);
    // Raises each item's details window, or opens one.
    void open_result_details(const std::vector<std::string>& ebayids);
    // Shows `note` with `open` as its click and keeps it; false when it
    // could not show.
    bool show_note(std::unique_ptr<wxNotificationMessageBase> note, const std::function<void()>& open);

    ResultRefresh result_refresh;
    std::vector<std::int64_t> result_ends;  // the listed end times, reused by every tick
    std::unique_ptr<wxNotificationMessageBase> result_note;  // the last one shown, kept for its click

    // ---- Tray icon and balloons (desktop/tray_menu.cpp,
    //      desktop/item_balloon.cpp) -----------------------------------------

    // Builds the tray menu, pops it up at the tray icon and destroys it.
    void onTaskbarMenu(wxTaskBarIconEvent& event) override;
    // The tray menu for the present sign-in state, built anew each time; an
    // entry acts once the menu has closed.
    std::unique_ptr<wxMenu> make_tray_menu();
    // Shows a balloon, about `myitem` when given; a click on a balloon with
    // an item opens a further details window for it.
    void _balloon(const std::string& msg, int timeout = 3000, tenvik1::ItemPtr myitem = nullptr);

    // Menu and tool help in the status bar: a help text shows while an entry
    // that has one is highlighted; otherwise the bar keeps the program's
    // latest text (the toolkit's own would blank it for an entry without
    // help and put back, when the menu closes, what it saw when it opened).
    void DoGiveHelp(const wxString& help, bool show) override;

private:
    // Title shown for the sign-in state, also as the tray tooltip.
    void show_title();
    void enable_sign_in_commands();
    // The add box, Import and the group buttons, which need the service.
    void disable_service_controls();
    // parsedata for a reply of the service; a refused one is a failed
    // request, said in the status line.
    bool read_reply(const std::string& reply);
    // Set while a sign-in runs, and whether it runs without messages.
    bool signing_in_ = false;
    bool quiet_sign_in_ = false;
    struct SignInScope {
        SignInScope(guimain& window, bool verbose) : window_(window) {
            window_.signing_in_ = true;
            window_.quiet_sign_in_ = !verbose;
        }
        ~SignInScope() {
            window_.signing_in_ = false;
            window_.quiet_sign_in_ = false;
        }
        SignInScope(const SignInScope&) = delete;
        SignInScope& operator=(const SignInScope&) = delete;
        guimain& window_;
    };
    // What DoGiveHelp keeps of the status bar.
    wxString status_kept_, help_shown_;
    bool showing_help_ = false;
    // The cell whose editor is open and the record its row held then: a
    // refill meanwhile may give the row another item.
    struct CellEdit {
        int row = -1, col = -1;
        tenvik1::ItemPtr item;
    };
    CellEdit cell_edit_;
};

}  // namespace pandrel
