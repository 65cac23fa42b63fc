#pragma once
// The snipe details window of one item: shows the item's data and sets up
// its snipe, group, payment, stage and note. Non-modal; several are open at
// once, each holding the item record it shows (shared with the item table,
// never a copy), so the main window's countdown shows through.

#include <memory>
#include <string>
#include <vector>

#include <wx/timer.h>

#include "details/snipe_rules.h"
#include "service/core/records.h"
#include "service/forms/details_form.h"
#include "service/windows/generic.h"

class wxKeyEvent;
class wxMouseEvent;

namespace pandrel {

class details : public tenvik2::details, public tenvik1::generic {
public:
    // The main window as parent; then set `myitem`, call getconfig() and Show().
    explicit details(wxWindow* parent);
    ~details() override;

    tenvik1::ItemPtr myitem;
    // The item's note as of the last reload; Apply sends a note only when it differs.
    std::string notes0;

    // Set-up: the mix-in, the shared settings and web client, fix-ups, icon,
    // key hook, group choice, first fill and the one-second timer.
    void getconfig();

    void _wxfixes();
    void make_groups();
    void reloaddata();
    void setminimumbid();
    void setStagePay();
    std::string getPayId() const;
    std::string getStageId() const;
    // Ticks the active box; a reload never clears it.
    void sched_switch(bool value);
    // Copies the record's time-left text into its label while it counts down.
    void timeupdate();

    // Sends the snipe and reloads; false while a check on the stored bid
    // failed and the window should stay open.
    bool apply();

    // The item page address that the link labels open.
    const std::string& item_address() const { return item_address_; }
    bool timer_running() const { return timer_ && timer_->IsRunning(); }

    void details_ok(wxCommandEvent& event) override;
    void details_apply(wxCommandEvent& event) override;
    void details_cancel(wxCommandEvent& event) override;
    // The box's own handler: the state is read at Apply, so a click changes nothing else.
    void sched_switch(wxCommandEvent& event) override;

private:
    void onbutton(wxKeyEvent& event);
    void on_link(wxMouseEvent& event);
    void toggle_sched(wxMouseEvent& event);
    void close_window();
    ApplyForm read_form() const;
    void after_reply(const std::string& reply, const SchedValues& sent);

    wxString minimum_caption_;  // the form's caption, back once a minimum shows again
    std::string item_address_;
    std::vector<std::string> group_entries_;
    std::unique_ptr<wxTimer> timer_;
};

// Creates, sets up and shows a details window for `item` with `parent` (the
// main window) as parent. The caller decides whether to keep it in a list.
details* open_details(wxWindow* parent, tenvik1::ItemPtr item);

}  // namespace pandrel
