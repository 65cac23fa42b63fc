// The item commands of the main window: adding by number, refreshing one or
// several items, Snipe, Browser, moving to a group, deleting, and opening a
// row's details window.

#include <wx/choicdlg.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/wupdlock.h>

#include "app/guimain.h"
#include "details/details_window.h"
#include "items/command_progress.h"
#include "items/item_command_rules.h"
#include "items/item_selection.h"
#include "items/items_grid_table.h"
#include "service/core/links.h"
#include "service/core/record_parser.h"
#include "service/core/text_format.h"
#include "service/core/translate.h"
#include "service/requests.h"
#include "service/windows/wx_strings.h"

namespace pandrel {

namespace {

using tenvik1::ItemField;
using tenvik1::tr;

// A request through the window, which reports a failure in the status line.
std::string window_send(tenvik1::generic& window, const ServiceRequest& request) {
    return request.method == Method::post ? window.postpage(request.address, request.fields)
                                          : window.getpage(request.address, request.fields);
}

// Whether a reply is a document of the service, without reading its records.
bool is_service_reply(const std::string& reply) {
    tenvik1::SettingsTable scratch;
    return tenvik1::_parsedata(reply, scratch, {}, {}, tenvik1::SettingsPolicy::ignore).ok;
}

tenvik1::ItemPtr listed_at(int row) {
    const tenvik1::ItemTable& listed = process().listed_items;
    if (row < 0 || static_cast<std::size_t>(row) >= listed.size()) return nullptr;
    return listed[static_cast<std::size_t>(row)];
}

// After a move or a delete whose reply was read: the groups reloaded, and
// the selected group's items listed in the current order.
void show_changed_items(guimain& window) {
    const std::optional<std::string> group = window.getselectedgroup();
    window.loaddata_server_groups();
    const CurrentSort& sort = process().sort;
    window._dosort(sort.key, sort.ascending);
    window.populatedata_items(group);
    window._updatetime();
    window.click_select();
}

}  // namespace

void guimain::click_addnew(wxCommandEvent&) {
    click_addnew(tenvik1::trim(to_utf8(text_addnew->GetValue())));
}

bool guimain::click_addnew(const std::string& number, bool notify, bool quick, bool cache) {
    if (number.empty()) return false;
    ProcessState& state = process();
    const AddLookup lookup = add_lookup(number, state.items);
    const tenvik1::ItemTable before = state.items;

    // The group is kept for every refill below: reloading the groups list
    // drops its selection.
    const std::optional<std::string> group = getselectedgroup();
    const int selection = list_box_1->GetSelection();
    const std::optional<std::string> group_name =
        selected_group_name(selection == wxNOT_FOUND ? std::nullopt : std::optional<int>(selection),
                            to_utf8(list_box_1->GetStringSelection()), state.groups);
    status(tr("Adding/Updating the item..."));
    const std::string reply = window_send(*this, addnew_request(number, group_name, quick, cache));

    if (quick || reply.empty()) {
        // A quick reply is not read, but a page of someone else's is no answer.
        const bool answered = !reply.empty() && is_service_reply(reply);
        if (answered) status({});
        else if (!reply.empty()) status(tenvik1::reply_refused_text());
        populatedata_items(group);
        return answered;
    }
    // A reply that is not a document of the service is a failed request.
    if (!parsedata(reply)) {
        status(tenvik1::reply_refused_text());
        populatedata_items(group);
        return false;
    }
    std::optional<int> row;
    tenvik1::ItemPtr added;
    {
        // The grid is drawn once, with the new list, before any report.
        const wxWindowUpdateLocker one_paint(grid_1);
        // "Done" follows at once, so the status line is not cleared first:
        // each change of it repaints the window there and then.
        _dosort(state.sort.key, state.sort.ascending);
        populatedata_items(group);
        _updatetime();
        click_select();
        status(tr("Done"));

        row = listed_row(state.listed_items, lookup.number);
        // The service may read another number out of the text than we did.
        added = row ? nullptr : added_record(before, state.items);
        if (!row && added) row = listed_row(state.listed_items, added->get(ItemField::ebayid));
        if (row) {
            loaddata_server_groups();
            // The groups reply leaves the item table as it was: the grid
            // needs no further refill, only the reloaded groups list its
            // selection back, which listing the group's items does.
            if (group) populatedata_items(group);
            grid_1->SelectRow(*row);
            grid_1->MakeCellVisible(*row, 0);
            click_select();
            added = listed_at(*row);
        }
    }

    bool keep_text = false;
    if (notify) {
        const std::string ebayid = added ? added->get(ItemField::ebayid) : lookup.number;
        switch (add_report(lookup.already_tracked, row.has_value(), before.size(), state.items.size())) {
            case AddReport::updated: {
                // TRANSLATORS: %s is the eBay item number.
                const std::string message = translated_with("Item #%s has been updated", ebayid);
                text_addnew->ChangeValue(wxString());
                if (systray) _balloon(message, 3000, added);
                else info_msg(message);
                break;
            }
            case AddReport::invalid:
                error_msg(tr("Item Number is invalid. Please check and try again"));
                text_addnew->SetFocus();
                text_addnew->SelectAll();
                keep_text = true;
                break;
            case AddReport::added: {
                const bool asksnipe = config->flag("asksnipe");
                if (asksnipe && row) selectRow(*row);
                // TRANSLATORS: %s is the eBay item number.
                const std::string message = translated_with("Item #%s has been added", ebayid);
                if (systray) _balloon(message);
                else if (!asksnipe) info_msg(message);
                break;
            }
        }
    }
    if (!keep_text) text_addnew->ChangeValue(wxString());
    return true;
}

void guimain::item_snipe(const ItemSelection& selection) {
    if (selection.current_row >= 0) selectRow(selection.current_row);
}

void guimain::item_refresh(const ItemSelection& selection) {
    const tenvik1::ItemPtr current = listed_at(selection.current_row);
    if (!current) return;
    wxWindow* parent = IsShown() ? this : nullptr;

    // Only what the service answered counts as updated; a failure has said
    // so in the status line, and nothing answered means no report at all.
    if (selection.rows.size() == 1) {
        const std::string ebayid = current->get(ItemField::ebayid);
        bool answered = false;
        {
            CommandProgress progress(parent, tr("Refresh progress"), 2);
            // TRANSLATORS: a progress step, shown alone or followed by an item number and " ..".
            progress.update(1, tr("Refreshing"));
            answered = click_addnew(ebayid, false);
            progress.update(2, tr("Done"));
        }
        // TRANSLATORS: %s is the eBay item number.
        if (answered) info_msg(translated_with("Item #%s has been updated", ebayid));
        return;
    }

    if (!config->flag("askok") && ask_msg(refresh_question(selection.rows.size())) != wxID_OK) return;
    std::size_t updated = 0;
    {
        const std::vector<std::string>& numbers = selection.ebayids;
        CommandProgress progress(parent, tr("Refresh progress"), static_cast<int>(numbers.size()));
        // Sent in order; the counted ones are the first `counted`.
        std::vector<bool> answered;
        const std::size_t counted = refresh_items(
            numbers,
            [&](std::size_t i) { return progress.update(static_cast<int>(i), refresh_step_text(numbers[i])); },
            [&](const std::string& number, bool quick) { answered.push_back(click_addnew(number, false, quick)); });
        for (std::size_t i = 0; i < counted && i < answered.size(); ++i) updated += answered[i] ? 1 : 0;
    }
    if (updated > 0) info_msg(refresh_summary(updated));
}

void guimain::item_browser(const ItemSelection& selection) {
    if (const tenvik1::ItemPtr current = listed_at(selection.current_row))
        openweb(tenvik1::item_page_address(config->get("country"), current->get(ItemField::ebayid)));
}

void guimain::item_movegroup(const ItemSelection& selection) {
    if (selection.current_row < 0) return;
    const std::vector<std::string> choices = move_group_choices(process().groups);
    wxArrayString entries;
    for (const std::string& choice : choices) entries.push_back(to_wx(choice));
    wxSingleChoiceDialog dialog(this, tr_wx("Choose a Group"), tr_wx("Group choice"), entries);
    if (tenvik1::show_modal(dialog) != wxID_OK) return;
    const int chosen = dialog.GetSelection();
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= choices.size()) return;
    _move_group(selection.positions, choices[static_cast<std::size_t>(chosen)]);
}

void guimain::_move_group(const std::vector<std::size_t>& positions, const std::string& group_name) {
    ProcessState& state = process();
    const ServiceRequest request = groupmove_request(state.items, positions, group_name, state.groups);
    status(tr("Updating..."));
    // A failed request leaves its own text in the status line.
    if (!read_reply(window_send(*this, request))) return;
    show_changed_items(*this);
    grid_1->ClearSelection();
    status(tr("Done"));
}

void guimain::item_delete(const ItemSelection& selection) {
    if (selection.rows.empty()) return;
    if (ask_msg(delete_question(selection.rows.size())) != wxID_OK) return;
    ProcessState& state = process();
    // The grid is drawn once, with the new list: the progress dialog would
    // have it redrawn as the window is disabled and enabled again.
    const wxWindowUpdateLocker one_paint(grid_1);
    std::string reply;
    {
        CommandProgress progress(IsShown() ? this : nullptr, tr("Delete progress"), 3);
        const ServiceRequest request = update_request(state.items, selection.positions);
        progress.update(1, tr("Deleting..."));
        reply = window_send(*this, request);
    }
    if (!read_reply(reply)) return;
    grid_1->ClearSelection();
    show_changed_items(*this);
}

void guimain::selectRow(wxGridEvent& event) {
    const int col = event.GetCol();
    if (items_table && col >= 0 && static_cast<std::size_t>(col) < items_table->columns().size() &&
        items_table->columns()[static_cast<std::size_t>(col)] == GridColumn::title) {
        // Through the dispatcher: the page of the current row, the last selected one.
        onpopupmenu("Browser");
        return;
    }
    selectRow(event.GetRow());
}

void guimain::selectRow(int row) {
    const tenvik1::ItemPtr item = listed_at(row);
    if (!item) return;
    const std::string& ebayid = item->get(ItemField::ebayid);

    std::erase_if(details, [](const wxWeakRef<wxFrame>& window) { return !window; });
    for (auto open = details.rbegin(); open != details.rend(); ++open) {
        auto* window = dynamic_cast<pandrel::details*>(open->get());
        if (!window || window->IsBeingDeleted() || !window->myitem ||
            window->myitem->get(ItemField::ebayid) != ebayid)
            continue;
        // A hidden window is left alone; a new one opens.
        if (!window->IsShown()) break;
        if (window->IsIconized()) window->Iconize(false);
        window->Raise();
        window->SetFocus();
        return;
    }
    details.emplace_back(open_details(this, item));
}

}  // namespace pandrel
