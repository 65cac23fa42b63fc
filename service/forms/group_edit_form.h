#pragma once
// Form of the group editor: a group's name, its number of items to win and
// its note, with Save and Cancel. Save is routed to click_save; Cancel (and
// Escape) ends the dialog with wxID_CANCEL. The client's editor adds the logic.

#include <wx/dialog.h>

class wxButton;
class wxStaticText;
class wxTextCtrl;

namespace tenvik2 {

class group_edit : public wxDialog {
public:
    explicit group_edit(wxWindow* parent = nullptr, wxWindowID id = wxID_ANY, const wxString& title = wxString());
    ~group_edit() override;

    wxStaticText* label_groupname = nullptr;  // caption of text_grpname
    wxTextCtrl* text_grpname = nullptr;
    wxTextCtrl* text_grptowin = nullptr;
    wxTextCtrl* text_grpnotes = nullptr;      // multi-line
    wxButton* button_save = nullptr;          // the default button
    wxButton* button_cancel = nullptr;

    // Sizes the dialog to its contents again, after a caption changed.
    void fit_to_contents();

    virtual void click_save(wxCommandEvent& event) { event.Skip(); }
};

}  // namespace tenvik2
