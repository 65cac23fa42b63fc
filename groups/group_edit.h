#pragma once
// The group editor: a modal dialog on one group record. In add mode it only
// collects a new group's name, to-win text and note for the caller, which
// sends the add; in edit mode its Save sends the update itself and rebuilds
// the main window's views.

#include <string>

#include "service/core/records.h"
#include "service/forms/group_edit_form.h"
#include "service/windows/generic.h"

namespace pandrel {

class guimain;

class group_edit : public tenvik2::group_edit, public tenvik1::generic {
public:
    // `main`: the window whose views a saved edit rebuilds; the dialog itself
    // has no parent.
    explicit group_edit(guimain* main);

    // Add mode: the title, the name's caption and the button say so, and the
    // to-win box offers the `grouptowin` setting.
    void _wxadd();
    // Edit mode: the boxes show the record as it is.
    void populatedata();

    // Refuses a name another group has; otherwise add mode hands the typed
    // values back in `group` and closes, edit mode sends them and closes once
    // the service has answered. A refused name or a failed request leaves the
    // dialog open.
    void click_save(wxCommandEvent& event) override;
    void click_save();

    // Ends the dialog with `code`, also when it is not running modally.
    void close_with(int code);

    // The dialog's own blank record; the caller of edit mode puts the group
    // table's record here, which a successful Save leaves to the reply.
    tenvik1::GroupPtr group;
    bool adding = false;

private:
    guimain* main_;
};

}  // namespace pandrel
