#include "details_form.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gbsizer.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "service/forms/form_layout.h"
#include "service/forms/fitting_widgets.h"

namespace tenvik2 {

namespace {

// Widths in dialog units, so that they follow the font.
constexpr int VALUE_MIN_WIDTH = 150;   // the title's wrap width, so the least of the item data column
constexpr int BID_WIDTH = 60;
constexpr int SMALL_NUMBER_WIDTH = 32;  // quantity, seconds
constexpr int CHOICE_MIN_WIDTH = 100;
constexpr int NOTES_HEIGHT = 34;       // about three lines
constexpr int STATUS_MIN_WIDTH = 100;

long frame_style(const wxWindow* parent) {
    // No minimise or maximise: without a task bar entry a minimised window
    // would be out of reach.
    long style = wxDEFAULT_FRAME_STYLE & ~(wxMINIMIZE_BOX | wxMAXIMIZE_BOX);
    if (parent != nullptr) style |= wxFRAME_FLOAT_ON_PARENT | wxFRAME_NO_TASKBAR;
    return style;
}

wxSizerFlags caption_flags() { return wxSizerFlags().CentreVertical(); }

}  // namespace

details::details(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                 const wxSize& size)
    : wxFrame(parent, id, title.empty() ? _("Snipe details") : title, pos, size, frame_style(parent)) {
    build();
    built_ = true;
    fit_to_contents();
    if (parent != nullptr && pos == wxDefaultPosition) {
        CentreOnParent();
        step_off_siblings();
    }
}

details::~details() {
    // Children would otherwise die in ~wxWindow, after the client's part of
    // this object is gone; a late event must meet the default handlers.
    if (panel_ != nullptr) panel_->Destroy();
}

void details::build() {
    panel_ = new wxPanel(this, wxID_ANY);
    wxPanel* p = panel_;
    const LabelChanged changed = [this] { grow_to_contents(); };
    const int gap = FromDIP(form_layout::GAP);
    const int section_gap = FromDIP(form_layout::SECTION_GAP);
    auto dialog_width = [p](int units) { return p->ConvertDialogToPixels(wxSize(units, 0)).x; };
    auto caption = [p](const wxString& text) { return new wxStaticText(p, wxID_ANY, text); };
    auto value = [p, &changed] { return new FittingLabel(p, wxString(), changed); };

    // Item data: caption, value.
    auto* item = new wxFlexGridSizer(2, gap, 2 * gap);
    item->AddGrowableCol(1);
    auto add_item_row = [item](wxWindow* caption_label, wxWindow* value_label) {
        item->Add(caption_label, caption_flags());
        item->Add(value_label, wxSizerFlags().CentreVertical().Expand());
    };
    label_itemnumber = value();
    add_item_row(caption(_("Item number:")), label_itemnumber);
    label_itemtitle = new WrappingLabel(p, 2, dialog_width(VALUE_MIN_WIDTH), changed);
    item->Add(caption(_("Title:")), wxSizerFlags().Top());
    item->Add(label_itemtitle, wxSizerFlags().Expand());
    label_seller = value();
    add_item_row(caption(_("Seller:")), label_seller);
    label_timeleft = value();
    add_item_row(caption(_("Time left:")), label_timeleft);
    label_bids = value();
    add_item_row(caption(_("Bids:")), label_bids);
    label_currentbid = value();
    add_item_row(caption(_("Current bid:")), label_currentbid);
    label_buyitnow = value();
    add_item_row(caption(_("Buy It Now:")), label_buyitnow);
    label_qnty = value();
    add_item_row(caption(_("Quantity:")), label_qnty);
    label_shipping = value();
    add_item_row(caption(_("Shipping:")), label_shipping);

    // Links and bold captions get their looks here, so that the layout is
    // measured with them.
    for (wxStaticText* link : {label_itemnumber, label_buyitnow}) {
        link->SetFont(link->GetFont().Underlined());
        link->SetForegroundColour(*wxBLUE);
        link->SetCursor(wxCursor(wxCURSOR_HAND));
    }

    // The snipe.
    auto* snipe = new wxGridBagSizer(gap, 2 * gap);
    int row = 0;
    text_mybid = new wxTextCtrl(p, wxID_ANY, wxString(), wxDefaultPosition, wxSize(dialog_width(BID_WIDTH), -1));
    label_currency = value();
    label_currency->SetFont(label_currency->GetFont().Bold());
    auto* bid_box = new wxBoxSizer(wxHORIZONTAL);
    bid_box->Add(text_mybid, wxSizerFlags().CentreVertical());
    bid_box->Add(label_currency, wxSizerFlags().CentreVertical().Border(wxLEFT, gap));
    snipe->Add(caption(_("My bid:")), wxGBPosition(row, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
    snipe->Add(bid_box, wxGBPosition(row++, 1), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);

    label_minimumbidmsg = new FittingLabel(p, _("Minimum bid:"), changed);
    label_minimumbid = value();
    snipe->Add(label_minimumbidmsg, wxGBPosition(row, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
    snipe->Add(label_minimumbid, wxGBPosition(row++, 1), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);

    text_myqnty =
        new wxTextCtrl(p, wxID_ANY, wxString(), wxDefaultPosition, wxSize(dialog_width(SMALL_NUMBER_WIDTH), -1));
    snipe->Add(caption(_("My quantity:")), wxGBPosition(row, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
    snipe->Add(text_myqnty, wxGBPosition(row++, 1), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);

    text_myseconds =
        new wxTextCtrl(p, wxID_ANY, wxString(), wxDefaultPosition, wxSize(dialog_width(SMALL_NUMBER_WIDTH), -1));
    snipe->Add(caption(_("Seconds before end:")), wxGBPosition(row, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
    snipe->Add(text_myseconds, wxGBPosition(row++, 1), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);

    // The caption is a label of its own so that it can be bold and carry the
    // state text; the client makes a click on it toggle the box.
    checkbox_sched = new wxCheckBox(p, wxID_ANY, wxString());
    checkbox_sched->SetFont(checkbox_sched->GetFont().Bold());
    label_enablesnipe = new FittingLabel(p, _("Snipe active"), changed);
    label_enablesnipe->SetFont(label_enablesnipe->GetFont().Bold());
    auto* sched_box = new wxBoxSizer(wxHORIZONTAL);
    sched_box->Add(checkbox_sched, wxSizerFlags().CentreVertical());
    sched_box->Add(label_enablesnipe, wxSizerFlags().CentreVertical().Border(wxLEFT, gap / 2));
    snipe->Add(sched_box, wxGBPosition(row++, 0), wxGBSpan(1, 2), wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM,
               gap);

    auto add_choice = [&](const wxString& text, wxChoice*& choice) {
        choice = new FittingChoice(p, dialog_width(CHOICE_MIN_WIDTH), changed);
        snipe->Add(caption(text), wxGBPosition(row, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
        snipe->Add(choice, wxGBPosition(row++, 1), wxDefaultSpan, wxALIGN_CENTER_VERTICAL | wxEXPAND);
    };
    add_choice(_("Group:"), choice_group);
    add_choice(_("Payment:"), choice_payment);
    add_choice(_("Stage:"), choice_stage);
    snipe->AddGrowableCol(1);

    for (wxWindow* entry : std::initializer_list<wxWindow*>{text_mybid, text_myqnty, text_myseconds})
        fit_entry_height(entry);

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(item, wxSizerFlags(1).Top());
    columns->Add(new wxStaticLine(p, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL),
                 wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT, section_gap));
    columns->Add(snipe, wxSizerFlags(1).Top());

    // Note.
    text_notes = new wxTextCtrl(p, wxID_ANY, wxString(), wxDefaultPosition,
                                wxSize(-1, p->ConvertDialogToPixels(wxSize(0, NOTES_HEIGHT)).y),
                                wxTE_MULTILINE | wxTE_WORDWRAP);

    // Status row.
    label_mystatuslabel = new FittingLabel(p, _("Status:"), changed);
    label_mystatus = new WrappingLabel(p, 2, dialog_width(STATUS_MIN_WIDTH), changed);
    auto* status_row = new wxBoxSizer(wxHORIZONTAL);
    status_row->Add(label_mystatuslabel, wxSizerFlags().Top());
    status_row->Add(label_mystatus, wxSizerFlags(1).Expand().Border(wxLEFT, 2 * gap));

    button_ok = new wxButton(p, wxID_OK, _("OK"));
    button_apply = new wxButton(p, wxID_APPLY, _("Apply"));
    button_cancel = new wxButton(p, wxID_CANCEL, _("Cancel"));
    button_ok->SetDefault();
    auto* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton(button_ok);
    buttons->AddButton(button_apply);
    buttons->AddButton(button_cancel);
    buttons->Realize();

    auto* page = new wxBoxSizer(wxVERTICAL);
    page->Add(columns, wxSizerFlags().Expand().Border(wxALL, section_gap));
    auto* note = new wxBoxSizer(wxVERTICAL);
    note->Add(caption(_("Note:")));
    note->Add(text_notes, wxSizerFlags(1).Expand().Border(wxTOP, gap));
    page->Add(note, wxSizerFlags(1).Expand().Border(wxLEFT | wxRIGHT, section_gap));
    page->Add(status_row, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxTOP, section_gap));
    page->Add(new wxStaticLine(p), wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxTOP, section_gap));
    page->Add(buttons, wxSizerFlags().Expand().Border(wxALL, section_gap));
    p->SetSizer(page);

    auto* frame_sizer = new wxBoxSizer(wxVERTICAL);
    frame_sizer->Add(p, wxSizerFlags(1).Expand());
    SetSizer(frame_sizer);

    button_ok->Bind(wxEVT_BUTTON, &details::details_ok, this);
    button_apply->Bind(wxEVT_BUTTON, &details::details_apply, this);
    button_cancel->Bind(wxEVT_BUTTON, &details::details_cancel, this);
    checkbox_sched->Bind(wxEVT_CHECKBOX, &details::sched_switch, this);
}

void details::step_off_siblings() {
    // Several items open at once: each new window steps down and to the
    // right of one already there, so that none hides another completely.
    const wxSize step = FromDIP(wxSize(24, 24));
    for (size_t tries = 0; tries < wxTopLevelWindows.size(); ++tries) {
        bool covered = false;
        for (wxWindow* window : wxTopLevelWindows) {
            if (window != this && window->GetParent() == GetParent() && window->IsShown() &&
                dynamic_cast<details*>(window) != nullptr && window->GetPosition() == GetPosition()) {
                covered = true;
                break;
            }
        }
        if (!covered) return;
        Move(GetPosition() + step);
    }
}

void details::show_status_row(bool show) {
    label_mystatuslabel->Show(show);
    label_mystatus->Show(show);
    fit_to_contents();
}

bool details::status_row_shown() const { return label_mystatus->IsShown(); }

void details::fit_to_contents() {
    panel_->InvalidateBestSize();
    GetSizer()->SetSizeHints(this);
    panel_->Layout();
}

void details::grow_to_contents() {
    if (!built_) return;
    panel_->InvalidateBestSize();
    const wxSize need = GetSizer()->ComputeFittingClientSize(this);
    SetMinClientSize(need);
    const wxSize have = GetClientSize();
    if (have.x < need.x || have.y < need.y)
        SetClientSize(wxSize(std::max(have.x, need.x), std::max(have.y, need.y)));
    Layout();
    panel_->Layout();
}

}  // namespace tenvik2
