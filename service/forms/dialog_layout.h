#pragma once
// The layout every dialog shares, so that all of them have the same spacing
// and grow with their font and their translation: the gaps of form_layout.h,
// widths in dialog units, a grid of captions and fields, and the button row
// in the platform's order.

#include <wx/string.h>

class wxDialog;
class wxFlexGridSizer;
class wxSizer;
class wxStdDialogButtonSizer;
class wxWindow;
struct wxSize;

namespace tenvik2 {

class DialogLayout {
public:
    explicit DialogLayout(wxDialog* dialog) : dialog_(dialog) {}

    int gap() const;          // between neighbouring controls
    int section_gap() const;  // between blocks, and around the dialog's content
    // `units` horizontal dialog units, in pixels.
    int width(int units) const;
    // For an entry `units` dialog units wide; the height stays the toolkit's.
    wxSize entry_size(int units) const;

    // Captions in the first column, fields in the second, which grows.
    wxFlexGridSizer* fields() const;
    // A single-line entry gets the height its font needs.
    void add_row(wxFlexGridSizer* fields, const wxString& caption, wxWindow* field) const;

    // The buttons of `flags` (wxOK, wxCANCEL, wxAPPLY) with their stock ids
    // and labels, in the platform's order; OK is the default button.
    wxStdDialogButtonSizer* buttons(long flags) const;

    // `content` inside the margin, the button row below it (under a line
    // where the platform draws one), and the dialog fitted to both; it
    // cannot be made smaller than that.
    void finish(wxSizer* content, wxStdDialogButtonSizer* buttons) const;

private:
    wxDialog* dialog_;
};

}  // namespace tenvik2
