#pragma once
// Form of the snipe details window: lays out the widgets and routes the
// buttons and the check box to the virtual handlers below; the client's
// details window adds the logic.
//
// A frame rather than a dialog: it is never modal, several are open at once,
// and Escape belongs to the client's key hook (a dialog would also close on
// it). With a parent it stays above it and has no task bar entry of its own.

#include <wx/frame.h>

class wxButton;
class wxCheckBox;
class wxChoice;
class wxPanel;
class wxStaticText;
class wxTextCtrl;

namespace tenvik2 {

class details : public wxFrame {
public:
    explicit details(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxString(),
                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    ~details() override;

    // Item data. label_itemtitle wraps to two lines and ends in an ellipsis
    // beyond; label_mystatus likewise. label_itemnumber and label_buyitnow
    // look like links (the client binds their clicks); label_currency and
    // label_enablesnipe are bold.
    wxStaticText* label_itemnumber = nullptr;
    wxStaticText* label_itemtitle = nullptr;
    wxStaticText* label_seller = nullptr;
    wxStaticText* label_timeleft = nullptr;
    wxStaticText* label_bids = nullptr;
    wxStaticText* label_currentbid = nullptr;
    wxStaticText* label_buyitnow = nullptr;
    wxStaticText* label_currency = nullptr;  // beside text_mybid
    wxStaticText* label_qnty = nullptr;
    wxStaticText* label_shipping = nullptr;
    wxStaticText* label_minimumbidmsg = nullptr;  // caption of label_minimumbid
    wxStaticText* label_minimumbid = nullptr;
    wxStaticText* label_mystatuslabel = nullptr;  // caption of label_mystatus
    wxStaticText* label_mystatus = nullptr;
    wxStaticText* label_enablesnipe = nullptr;  // caption of checkbox_sched

    // The snipe.
    wxTextCtrl* text_mybid = nullptr;
    wxTextCtrl* text_myqnty = nullptr;
    wxTextCtrl* text_myseconds = nullptr;
    wxCheckBox* checkbox_sched = nullptr;
    wxChoice* choice_group = nullptr;
    wxChoice* choice_payment = nullptr;
    wxChoice* choice_stage = nullptr;
    wxTextCtrl* text_notes = nullptr;  // multi-line

    wxButton* button_ok = nullptr;  // the default button: Enter in a single-line box
    wxButton* button_apply = nullptr;
    wxButton* button_cancel = nullptr;

    // Shows or hides the status row (label_mystatuslabel, label_mystatus),
    // then sizes the window to its best size.
    void show_status_row(bool show);
    bool status_row_shown() const;
    // Sizes the window to its best size, shrinking it when it is larger. The
    // window grows by itself when a label's text or font needs more room.
    void fit_to_contents();

    // Event routes; the client's details window overrides them. Each default
    // skips the event.
    virtual void details_ok(wxCommandEvent& event) { event.Skip(); }
    virtual void details_apply(wxCommandEvent& event) { event.Skip(); }
    virtual void details_cancel(wxCommandEvent& event) { event.Skip(); }
    virtual void sched_switch(wxCommandEvent& event) { event.Skip(); }

private:
    void build();
    void grow_to_contents();
    void step_off_siblings();

    wxPanel* panel_ = nullptr;
    bool built_ = false;
};

}  // namespace tenvik2
