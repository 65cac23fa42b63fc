#pragma once
// Widgets whose content the client sets after the form is laid out. They
// tell the form when their size may have changed, so a longer text set later
// is never clipped.

#include <functional>

#include <wx/choice.h>
#include <wx/stattext.h>

namespace tenvik2 {

// Called after a widget's text, entries or font changed.
using LabelChanged = std::function<void()>;

class FittingLabel : public wxStaticText {
public:
    FittingLabel(wxWindow* parent, const wxString& text, LabelChanged changed, long style = 0);

    void SetLabel(const wxString& label) override;
    bool SetFont(const wxFont& font) override;

private:
    LabelChanged changed_;
};

// Wraps its text at word boundaries to its width on at most `lines` lines,
// and keeps the height of `lines` lines whatever the text, so the layout does
// not jump. What does not fit ends in an ellipsis; the full text is then the
// tooltip. GetLabel() returns the text as set, with its mnemonic escapes.
class WrappingLabel : public wxStaticText {
public:
    WrappingLabel(wxWindow* parent, int lines, int min_width, LabelChanged changed);

    void SetLabel(const wxString& label) override;
    wxString GetLabel() const override { return full_; }
    bool SetFont(const wxFont& font) override;

    // The text as shown, one entry per line (empty lines included).
    wxArrayString shown_lines() const;

protected:
    wxSize DoGetBestSize() const override;

private:
    void rewrap();
    int line_height() const;

    wxString full_;
    int lines_;
    int min_width_;
    int wrapped_width_ = -1;
    LabelChanged changed_;
};

// A choice at least `min_width` wide, and as wide as its longest entry.
class FittingChoice : public wxChoice {
public:
    FittingChoice(wxWindow* parent, int min_width, LabelChanged changed);

    void SetString(unsigned int n, const wxString& text) override;
    bool SetFont(const wxFont& font) override;

protected:
    wxSize DoGetBestSize() const override;
    int DoInsertItems(const wxArrayStringsAdapter& items, unsigned int pos, void** client_data,
                      wxClientDataType type) override;

private:
    void contents_changed();

    int min_width_;
    LabelChanged changed_;
};

// Gives a single-line entry at least the height that its font needs: GTK 3
// measures entries at a large font smaller than it then draws their text.
void fit_entry_height(wxWindow* entry);

// Wraps `text` (plain, no mnemonics) for `window`'s font into at most
// `max_lines` lines of at most `width` pixels; the last line ends in an
// ellipsis when text is left over, and so does any single word that is wider
// than `width`. Sets `*truncated` when anything was cut.
wxArrayString wrap_text(const wxWindow& window, const wxString& text, int width, int max_lines,
                        bool* truncated);

}  // namespace tenvik2
