#include "groups/group_edit.h"

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/guimain.h"
#include "groups/group_rules.h"
#include "items/command_progress.h"
#include "service/core/translate.h"
#include "service/requests.h"
#include "service/windows/wx_strings.h"

namespace pandrel {

using tenvik1::GroupField;
using tenvik1::tr;

namespace {
// Widens the progress dialog so that its step texts fit.
constexpr std::size_t UPDATE_PADDING = 11;
}  // namespace

group_edit::group_edit(guimain* main) : tenvik2::group_edit(nullptr), main_(main) {
    _myinit(this);
    ProcessState& state = process();
    config = &state.settings;
    config_path = state.config_path;
    group = std::make_shared<tenvik1::GroupRecord>();
    wc = state.web_client;
    button_save->SetLabel(tr_wx("Save"));
    button_cancel->SetLabel(tr_wx("Cancel"));
    fit_to_contents();
}

void group_edit::_wxadd() {
    // TRANSLATORS: title of the group editor when it adds a group.
    SetTitle(tr_wx("New Group"));
    label_groupname->SetLabel(tr_wx("Name of New Group"));
    // TRANSLATORS: the group editor's button that adds the new group.
    button_save->SetLabel(tr_wx("Add"));
    text_grptowin->ChangeValue(to_wx(towin_preset(config ? config->get("grouptowin") : std::string())));
    adding = true;
    fit_to_contents();
}

void group_edit::populatedata() {
    text_grpname->ChangeValue(to_wx(group->get(GroupField::groupname)));
    text_grptowin->ChangeValue(to_wx(group->get(GroupField::grouptowin)));
    text_grpnotes->ChangeValue(to_wx(group->get(GroupField::groupnotes)));
}

void group_edit::click_save(wxCommandEvent&) { click_save(); }

void group_edit::click_save() {
    const std::string name = to_utf8(text_grpname->GetValue());
    const std::string towin = to_utf8(text_grptowin->GetValue());
    const std::string notes = to_utf8(text_grpnotes->GetValue());
    if (editor_name_taken(name, group->get(GroupField::groupid), process().groups)) {
        error_msg(duplicate_name_message(name));
        return;
    }
    if (adding) {
        group->set(GroupField::groupname, name);
        group->set(GroupField::grouptowin, towin);
        group->set(GroupField::groupnotes, notes);
        close_with(wxID_OK);
        return;
    }

    // The group's record takes the typed values only once the service has
    // them: a failed update leaves the table as the service knows it.
    const tenvik1::GroupRecord before = *group;
    group->set(GroupField::groupname, name);
    group->set(GroupField::grouptowin, towin);
    group->set(GroupField::groupnotes, notes);
    const ServiceRequest request = groupupdate_request({{group->get(GroupField::groupid), name, towin, notes}});
    bool done = false;
    {
        CommandProgress progress(IsShown() ? static_cast<wxWindow*>(this) : main_, tr("Update progress"), 3,
                                 tr("Updating..."), UPDATE_PADDING);
        progress.update(1, tr("Updating..."));
        const std::string reply = postpage(request.address, request.fields);
        if (!reply.empty() && !parsedata(reply)) status(tenvik1::reply_refused_text());
        else if (!reply.empty()) done = true;
        if (done && main_) main_->_refresh_after_group_change(*this, progress);
    }
    if (!done) {
        *group = before;
        return;
    }
    close_with(wxID_OK);
}

void group_edit::close_with(int code) {
    if (IsModal()) {
        EndModal(code);
    } else {
        SetReturnCode(code);
        Hide();
    }
}

}  // namespace pandrel
