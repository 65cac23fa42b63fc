#include "details/details_window.h"

#include <string_view>
#include <utility>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/progdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/guimain.h"
#include "app/process_state.h"
#include "app/tables.h"
#include "service/core/links.h"
#include "service/core/text_format.h"
#include "service/core/translate.h"
#include "service/requests.h"
#include "service/windows/wx_strings.h"

namespace pandrel {

namespace {

using tenvik1::ItemField;
using tenvik1::tr;

constexpr int TICK_MS = 1000;
constexpr int PROGRESS_STEPS = 3;

const tenvik1::LabelIdRows& buyer_stages() {
    static const tenvik1::LabelIdRows none;
    const auto& stages = STAGE_IDS();
    const auto buyer = stages.find("buyer");
    return buyer == stages.end() ? none : buyer->second;
}

void fill_choice(wxChoice* choice, const tenvik1::LabelIdRows& rows, const std::string& id) {
    choice->Clear();
    for (const auto& row : rows) choice->Append(to_wx(row.first));
    const auto selected = choice_row_for_id(rows, id);
    choice->SetSelection(selected ? static_cast<int>(*selected) : wxNOT_FOUND);
}

// A label's text from a field, shortened like a grid cell's.
wxString shown(std::string_view text) { return to_wx(tenvik1::display_text(text)); }

// The main window that owns the grid: the parent, else the program's top window.
guimain* owning_main_window(wxWindow* parent) {
    if (auto* main = dynamic_cast<guimain*>(parent)) return main;
    return wxTheApp ? dynamic_cast<guimain*>(wxTheApp->GetTopWindow()) : nullptr;
}

}  // namespace

details::details(wxWindow* parent) : tenvik2::details(parent) {
    minimum_caption_ = label_minimumbidmsg->GetLabel();
}

details::~details() {
    if (timer_) timer_->Stop();
}

void details::getconfig() {
    _myinit(this);
    ProcessState& state = process();
    config_path = state.config_path;
    Online = true;
    config = &state.settings;
    wc = state.web_client;
    _wxfixes();
    makeicon();
    // A char hook sees every key first, whichever widget has the focus.
    Bind(wxEVT_CHAR_HOOK, &details::onbutton, this);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (timer_) timer_->Stop();
        event.Skip();
    });
    make_groups();
    reloaddata();
    timer_ = std::make_unique<wxTimer>(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { timeupdate(); }, timer_->GetId());
    timer_->Start(TICK_MS);
}

void details::_wxfixes() {
    button_ok->SetLabel(tr_wx("OK"));
    button_apply->SetLabel(tr_wx("Apply"));
    button_cancel->SetLabel(tr_wx("Cancel"));
    // The form gives the links and the bold captions their looks, so that
    // its layout is measured with them; the behaviour is the window's.
    label_itemnumber->SetToolTip(tr_wx("Click to open in Browser"));
    label_buyitnow->SetToolTip(tr_wx("Click to Buy It Now"));
    for (wxStaticText* link : {label_itemnumber, label_buyitnow}) link->Bind(wxEVT_LEFT_UP, &details::on_link, this);
    label_enablesnipe->Bind(wxEVT_LEFT_DOWN, &details::toggle_sched, this);
    label_enablesnipe->Bind(wxEVT_LEFT_DCLICK, &details::toggle_sched, this);
}

void details::on_link(wxMouseEvent& event) {
    event.Skip();
    openweb(item_address_);
}

void details::toggle_sched(wxMouseEvent& event) {
    event.Skip();
    checkbox_sched->SetValue(!checkbox_sched->GetValue());
}

void details::onbutton(wxKeyEvent& event) {
    // Closing is deferred, so the key can still go on to the focused widget.
    if (event.GetKeyCode() == WXK_ESCAPE) close_window();
    event.Skip();
}

void details::make_groups() {
    group_entries_ = group_choice_entries(process().groups);
    choice_group->Clear();
    for (const std::string& name : group_entries_) choice_group->Append(to_wx(name));
    const auto row = myitem ? group_choice_row(group_entries_, myitem->get(ItemField::groupname)) : std::nullopt;
    choice_group->SetSelection(row ? static_cast<int>(*row) : wxNOT_FOUND);
}

void details::reloaddata() {
    if (!myitem) return;
    const tenvik1::ItemRecord& item = *myitem;
    const std::string& ebayid = item.get(ItemField::ebayid);
    const std::string& currency = item.get(ItemField::currency);

    label_itemnumber->SetLabelText(shown(ebayid));
    item_address_ = tenvik1::item_page_address(config->get("country"), ebayid);
    // Doubled ampersands show once and make no mnemonic.
    label_itemtitle->SetLabel(wxControl::EscapeMnemonics(shown(item.get(ItemField::title))));
    label_seller->SetLabelText(shown(item.get(ItemField::seller)));
    label_timeleft->SetLabelText(shown(item.get(ItemField::timeleft)));
    label_bids->SetLabelText(shown(item.get(ItemField::bids)));
    label_currentbid->SetLabelText(shown(currency + " " + item.get(ItemField::currentbid)));
    // Emptied rather than left alone, so that a price the item no longer has
    // does not linger after a reload.
    const std::string& buyitnow = item.get(ItemField::buyitnow);
    label_buyitnow->SetLabelText(buyitnow.empty() ? wxString() : shown(currency + " " + buyitnow));
    label_currency->SetLabelText(shown(currency));
    label_qnty->SetLabelText(shown(item.get(ItemField::qnty)));

    const SnipeBoxes boxes = snipe_boxes(item, config->get("snipetime"));
    text_myqnty->Enable(boxes.myqnty_enabled);
    if (boxes.myqnty) text_myqnty->ChangeValue(to_wx(*boxes.myqnty));
    if (boxes.mybid) text_mybid->ChangeValue(to_wx(*boxes.mybid));
    setminimumbid();
    text_mybid->SelectAll();
    text_myseconds->ChangeValue(to_wx(boxes.myseconds));

    const std::string& ship1 = item.get(ItemField::ship1);
    label_shipping->SetLabelText(ship1.empty() ? wxString() : shown(item.get(ItemField::currencyship) + " " + ship1));

    label_enablesnipe->SetLabelText(tr_wx("Your snipe is NOT active"));
    if (item.get(ItemField::schedule) == "1") {
        sched_switch(true);
        label_enablesnipe->SetLabelText(tr_wx("Your snipe is ACTIVE"));
    }

    notes0 = item.get(ItemField::notes);
    setStagePay();
    text_notes->ChangeValue(to_wx(notes0));
    text_mybid->SetFocus();

    const std::string& reason = item.get(ItemField::reason);
    label_mystatus->SetLabelText(shown(reason));
    // A status that comes back after it was hidden shows again; an existing
    // row is left as it is, so a window the user widened keeps its size.
    if (reason.empty()) {
        show_status_row(false);
    } else if (!status_row_shown()) {
        show_status_row(true);
    }
}

void details::setminimumbid() {
    const auto minimum = minimum_bid_text(myitem->get(ItemField::currentbid), myitem->get(ItemField::buyitnow));
    label_minimumbidmsg->SetLabel(minimum ? minimum_caption_ : wxString());
    label_minimumbid->SetLabel(minimum ? to_wx(*minimum) : wxString());
}

void details::setStagePay() {
    fill_choice(choice_payment, PAYMENT_IDS(), myitem->get(ItemField::paymentid));
    fill_choice(choice_stage, buyer_stages(), myitem->get(ItemField::stageid));
}

std::string details::getPayId() const {
    return choice_id_for_label(PAYMENT_IDS(), to_utf8(choice_payment->GetStringSelection()));
}

std::string details::getStageId() const {
    return choice_id_for_label(buyer_stages(), to_utf8(choice_stage->GetStringSelection()));
}

void details::sched_switch(bool value) {
    if (value) checkbox_sched->SetValue(true);
}

void details::sched_switch(wxCommandEvent&) {}

void details::timeupdate() {
    if (!myitem || !config || !config->flag("autotime")) return;
    const auto left = tenvik1::parse_whole(myitem->get(ItemField::endtimeleft));
    if (left && *left >= 0) label_timeleft->SetLabelText(shown(myitem->get(ItemField::timeleft)));
}

ApplyForm details::read_form() const {
    ApplyForm form;
    form.mybid = to_utf8(text_mybid->GetValue());
    form.myqnty = to_utf8(text_myqnty->GetValue());
    form.myseconds = to_utf8(text_myseconds->GetValue());
    form.active = checkbox_sched->GetValue();
    const int group = choice_group->GetSelection();
    if (group != wxNOT_FOUND) form.group = to_utf8(choice_group->GetString(static_cast<unsigned>(group)));
    form.stage = to_utf8(choice_stage->GetStringSelection());
    form.payment = to_utf8(choice_payment->GetStringSelection());
    form.notes = to_utf8(text_notes->GetValue());
    return form;
}

bool details::apply() {
    if (!myitem) return true;
    const ApplyForm form = read_form();
    const ApplyReading reading = read_apply(form, *myitem, config->get("snipetime"));
    const bool activate = reading.ask_activate && ask_msg(activate_question()) == wxID_OK;
    const SchedValues values = sched_values(form, reading, activate, *myitem, buyer_stages(), PAYMENT_IDS(),
                                            process().groups, notes0);
    const ServiceRequest request = sched_details_request(values);

    std::string reply;
    {
        wxProgressDialog progress(tr_wx("Update progress"), tr_wx("Updating...") + wxString(' ', 11),
                                  PROGRESS_STEPS, this, wxPD_APP_MODAL | wxPD_AUTO_HIDE);
        progress.Update(1, tr_wx("Updating..."));
        reply = postpage(request.address, request.fields);
        progress.Update(PROGRESS_STEPS, tr_wx("Done"));
    }
    if (!reply.empty()) after_reply(reply, values);

    reloaddata();
    const std::vector<std::string> errors = stored_bid_errors(*myitem);
    for (const std::string& error : errors) error_msg(error);
    return errors.empty();
}

void details::after_reply(const std::string& reply, const SchedValues& sent) {
    // A page that is not the service's is a failed request: the record stays.
    if (!parsedata(reply)) {
        status(tenvik1::reply_refused_text());
        return;
    }
    const std::string ebayid = myitem->get(ItemField::ebayid);
    if (guimain* main = owning_main_window(GetParent())) {
        const std::optional<std::string> group = main->getselectedgroup();
        const ProcessState& state = process();
        main->_dosort(state.sort.key, state.sort.ascending);
        if (sent.refill_list) {
            main->populatedata_items(group);
        } else {
            main->populatedata_item(ebayid);
        }
    }
    for (const tenvik1::ItemPtr& fresh : process().items) {
        if (fresh->get(ItemField::ebayid) == ebayid) {
            myitem = fresh;
            break;
        }
    }
}

void details::details_ok(wxCommandEvent&) {
    if (apply()) close_window();
}

void details::details_apply(wxCommandEvent&) { apply(); }

void details::details_cancel(wxCommandEvent&) { close_window(); }

void details::close_window() {
    if (timer_) timer_->Stop();
    Destroy();
}

details* open_details(wxWindow* parent, tenvik1::ItemPtr item) {
    auto* window = new details(parent);
    window->myitem = std::move(item);
    window->getconfig();
    window->Show();
    return window;
}

}  // namespace pandrel
