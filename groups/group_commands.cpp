// The group commands of the main window: add through the editor, delete,
// show a group's items, edit in the editor, and the reload after a change.

#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/notebook.h>

#include "app/guimain.h"
#include "groups/group_edit.h"
#include "groups/group_rules.h"
#include "items/command_progress.h"
#include "service/core/translate.h"
#include "service/requests.h"
#include "service/windows/wx_strings.h"

namespace pandrel {

namespace {

using tenvik1::GroupField;
using tenvik1::tr;

// The group table's record with this id.
tenvik1::GroupPtr group_with_id(const std::string& groupid) {
    for (const tenvik1::GroupPtr& group : process().groups)
        if (group && group->get(GroupField::groupid) == groupid) return group;
    return nullptr;
}

}  // namespace

void guimain::click_addgroup(wxCommandEvent&) { click_addgroup(); }

void guimain::click_addgroup() {
    _check_group_changes();
    tenvik1::GroupRecord typed;
    {
        pandrel::group_edit dialog(this);
        dialog._wxadd();
        tenvik1::show_modal(dialog);
        typed = *dialog.group;
    }
    // Cancel leaves the name empty.
    const std::string& name = typed.get(GroupField::groupname);
    if (name.empty()) return;
    do_addgroup(name, typed.get(GroupField::grouptowin), typed.get(GroupField::groupnotes));
}

bool guimain::do_addgroup(const std::string& groupname, const std::optional<std::string>& groupwin,
                          const std::string& groupnotes) {
    status(tr("Adding new group..."));
    ProcessState& state = process();
    const tenvik1::GroupTable before = state.groups;
    const ServiceRequest request = groupadd_request(groupname, groupnotes, groupwin, config->get("grouptowin"));
    const std::string reply = postpage(request.address, request.fields);
    if (!read_reply(reply)) return false;

    // The service may store the name otherwise than it was typed (trimmed).
    const tenvik1::GroupPtr added = added_group(before, state.groups);
    const std::string name = added ? added->get(GroupField::groupname) : groupname;
    // The reply lists the items as well, in the service's order.
    _dosort(state.sort.key, state.sort.ascending);
    populatedata_groups(name);
    status(tr("Done"));
    for (std::size_t i = 0; i < state.groups.size(); ++i) {
        if (state.groups[i]->get(GroupField::groupname) == name) {
            list_box_1->SetSelection(static_cast<int>(i) + 1);
            break;
        }
    }
    click_select();
    group_click();
    return true;
}

void guimain::group_add() { click_addgroup(); }

void guimain::group_delete() {
    const std::vector<int> rows = distinct_rows(GetSelectedRows(grid_2));
    if (rows.empty()) return;
    if (ask_msg(group_delete_question(rows.size())) != wxID_OK) return;
    std::vector<std::string> ids;
    const tenvik1::GroupTable& groups = process().groups;
    for (const int row : rows)
        if (row >= 0 && static_cast<std::size_t>(row) < groups.size())
            ids.push_back(groups[static_cast<std::size_t>(row)]->get(GroupField::groupid));
    // The reload would drop the other groups' unsaved edits.
    _check_group_changes();

    CommandProgress progress(IsShown() ? this : nullptr, tr("Delete progress"), 3);
    const ServiceRequest request = groupdel_request(ids);
    progress.update(1, tr("Deleting..."));
    const std::string reply = postpage(request.address, request.fields);
    if (!read_reply(reply)) return;
    grid_2->ClearSelection();
    _refresh_after_group_change(*this, progress);
}

void guimain::group_show() {
    const std::vector<int> rows = GetSelectedRows(grid_2);
    if (rows.empty()) return;
    const tenvik1::GroupTable& groups = process().groups;
    const int row = rows.back();
    if (row < 0 || static_cast<std::size_t>(row) >= groups.size()) return;
    const std::string groupid = groups[static_cast<std::size_t>(row)]->get(GroupField::groupid);
    _check_group_changes();

    // Without the tab event: leaving the groups tab has been dealt with.
    main_tabs->ChangeSelection(ID_TAB_ITEMS);
    currenttab = ID_TAB_ITEMS;
    populatedata_items(groupid);
    _updatetime();
    click_select();
}

void guimain::group_edit() {
    const std::vector<int> rows = GetSelectedRows(grid_2);
    if (rows.empty()) return;
    const tenvik1::GroupTable& groups = process().groups;
    const int row = rows.back();
    if (row < 0 || static_cast<std::size_t>(row) >= groups.size()) return;
    const std::string groupid = groups[static_cast<std::size_t>(row)]->get(GroupField::groupid);
    // The editor's reload would drop the grid's unsaved edits.
    _check_group_changes();
    tenvik1::GroupPtr group = group_with_id(groupid);
    if (!group) return;

    pandrel::group_edit dialog(this);
    dialog.group = std::move(group);
    dialog.populatedata();
    tenvik1::show_modal(dialog);
}

bool guimain::_refresh_after_group_change(tenvik1::generic& sender, CommandProgress& progress) {
    populatedata_groups();
    progress.update(2, tr("Refreshing"));
    const ServiceRequest request = bidding_request();
    const std::string reply = sender.getpage(request.address, request.fields);
    // A failed reload leaves the items as they were; it has said so.
    const bool read = !reply.empty() && parsedata(reply);
    if (!reply.empty() && !read) status(tenvik1::reply_refused_text());
    const CurrentSort& sort = process().sort;
    _dosort(sort.key, sort.ascending);
    populatedata_items(getselectedgroup());
    _updatetime();
    click_select();
    progress.update(3, tr("Done"));
    return read;
}

}  // namespace pandrel
