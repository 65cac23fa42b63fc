#include "fitting_widgets.h"

#include <algorithm>
#include <utility>

#include <wx/textwrapper.h>

namespace tenvik2 {

namespace {

const wxString ELLIPSIS = wxString::FromUTF8("\xE2\x80\xA6");

// Room above and below the text of an entry or a choice, as GTK's default
// theme gives it at the default font.
constexpr int ENTRY_TEXT_MARGIN = 10;
constexpr int CHOICE_TEXT_MARGIN = 16;

class LineCollector : public wxTextWrapper {
public:
    wxArrayString finish() {
        lines_.push_back(current_);
        return std::move(lines_);
    }

protected:
    void OnOutputLine(const wxString& line) override { current_ += line; }
    void OnNewLine() override {
        lines_.push_back(current_);
        current_.clear();
    }

private:
    wxArrayString lines_;
    wxString current_;
};

// Cuts `line` so that it, followed by an ellipsis, is at most `width` wide.
wxString with_ellipsis(const wxWindow& window, const wxString& line, int width) {
    size_t fits = 0;  // longest prefix known to fit
    size_t too_long = line.length() + 1;
    while (fits + 1 < too_long) {
        const size_t middle = (fits + too_long) / 2;
        wxString candidate = line.Left(middle);
        candidate.Trim();
        if (window.GetTextExtent(candidate + ELLIPSIS).x <= width)
            fits = middle;
        else
            too_long = middle;
    }
    wxString cut = line.Left(fits);
    cut.Trim();
    return cut + ELLIPSIS;
}

}  // namespace

wxArrayString wrap_text(const wxWindow& window, const wxString& text, int width, int max_lines,
                        bool* truncated) {
    *truncated = false;
    wxArrayString result;
    if (text.empty() || max_lines <= 0) return result;

    LineCollector collector;
    collector.Wrap(const_cast<wxWindow*>(&window), text, width);
    wxArrayString lines = collector.finish();

    for (size_t i = 0; i < lines.size() && static_cast<int>(result.size()) < max_lines; ++i) {
        wxString line = lines[i];
        const bool last_room = static_cast<int>(result.size()) == max_lines - 1;
        if (last_room && i + 1 < lines.size()) {
            // Everything left over goes onto the last line, which then ends
            // in an ellipsis since it is wider than the wrap width.
            for (size_t rest = i + 1; rest < lines.size(); ++rest) line += ' ' + lines[rest];
            *truncated = true;
        }
        if (window.GetTextExtent(line).x > width) {
            line = with_ellipsis(window, line, width);
            *truncated = true;
        }
        result.push_back(line);
    }
    return result;
}

FittingLabel::FittingLabel(wxWindow* parent, const wxString& text, LabelChanged changed, long style)
    : wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, style),
      changed_(std::move(changed)) {}

void FittingLabel::SetLabel(const wxString& label) {
    if (label == wxStaticText::GetLabel()) return;  // the per-second time-left refresh
    wxStaticText::SetLabel(label);
    InvalidateBestSize();
    if (changed_) changed_();
}

bool FittingLabel::SetFont(const wxFont& font) {
    const bool changed = wxStaticText::SetFont(font);
    InvalidateBestSize();
    if (changed_) changed_();
    return changed;
}

void fit_entry_height(wxWindow* entry) {
    const int height = std::max(entry->GetBestSize().y, entry->GetCharHeight() + entry->FromDIP(ENTRY_TEXT_MARGIN));
    entry->SetMinSize(wxSize(entry->GetMinSize().x, height));
}

FittingChoice::FittingChoice(wxWindow* parent, int min_width, LabelChanged changed)
    : wxChoice(parent, wxID_ANY), min_width_(min_width), changed_(std::move(changed)) {}

void FittingChoice::SetString(unsigned int n, const wxString& text) {
    wxChoice::SetString(n, text);
    contents_changed();
}

bool FittingChoice::SetFont(const wxFont& font) {
    const bool changed = wxChoice::SetFont(font);
    contents_changed();
    return changed;
}

wxSize FittingChoice::DoGetBestSize() const {
    wxSize best = wxChoice::DoGetBestSize();
    best.x = std::max(best.x, min_width_);
    best.y = std::max(best.y, GetCharHeight() + FromDIP(CHOICE_TEXT_MARGIN));
    return best;
}

int FittingChoice::DoInsertItems(const wxArrayStringsAdapter& items, unsigned int pos, void** client_data,
                                 wxClientDataType type) {
    const int result = wxChoice::DoInsertItems(items, pos, client_data, type);
    contents_changed();
    return result;
}

void FittingChoice::contents_changed() {
    InvalidateBestSize();
    if (changed_) changed_();
}

WrappingLabel::WrappingLabel(wxWindow* parent, int lines, int min_width, LabelChanged changed)
    : wxStaticText(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE),
      lines_(std::max(lines, 1)),
      min_width_(min_width),
      changed_(std::move(changed)) {
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        if (std::max(GetClientSize().x, min_width_) != wrapped_width_) rewrap();
        event.Skip();
    });
    // The base class cached its own best size while it was being built.
    InvalidateBestSize();
    rewrap();
}

void WrappingLabel::SetLabel(const wxString& label) {
    if (label == full_ && wrapped_width_ >= 0) return;
    full_ = label;
    rewrap();
}

bool WrappingLabel::SetFont(const wxFont& font) {
    const bool changed = wxStaticText::SetFont(font);
    InvalidateBestSize();
    rewrap();
    if (changed_) changed_();
    return changed;
}

wxArrayString WrappingLabel::shown_lines() const {
    wxArrayString lines;
    wxString rest = wxControl::RemoveMnemonics(wxStaticText::GetLabel());
    for (;;) {
        const int newline = rest.Find('\n');
        if (newline == wxNOT_FOUND) break;
        lines.push_back(rest.Left(newline));
        rest = rest.Mid(newline + 1);
    }
    lines.push_back(rest);
    return lines;
}

int WrappingLabel::line_height() const { return GetTextExtent(wxS("Xg")).y; }

wxSize WrappingLabel::DoGetBestSize() const { return wxSize(min_width_, line_height() * lines_); }

void WrappingLabel::rewrap() {
    wrapped_width_ = std::max(GetClientSize().x, min_width_);
    const wxString text = wxControl::RemoveMnemonics(full_);
    bool truncated = false;
    wxArrayString lines = wrap_text(*this, text, wrapped_width_, lines_, &truncated);
    // Always `lines_` lines, so that a short text sits at the top.
    while (static_cast<int>(lines.size()) < lines_) lines.push_back(wxString());
    wxString shown;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) shown += '\n';
        shown += lines[i];
    }
    wxStaticText::SetLabel(wxControl::EscapeMnemonics(shown));
    if (truncated)
        SetToolTip(text);
    else
        UnsetToolTip();
}

}  // namespace tenvik2
