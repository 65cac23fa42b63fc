#pragma once
// A drop target for plain text (eBay item numbers separated by line feeds)
// that hands each drop to a handler with its position in the target window.

#include <functional>
#include <string>

#include <wx/dnd.h>

namespace pandrel {

class DropTarget : public wxTextDropTarget {
public:
    using Handler = std::function<void(int x, int y, const std::string& text)>;
    explicit DropTarget(Handler handler);

    // Reports the result the toolkit suggested. The handler runs once the
    // drop has finished, so that its requests and message boxes do not hold
    // up the drag (which may have started in this program's own grid).
    bool OnDropText(wxCoord x, wxCoord y, const wxString& text) override;

private:
    Handler handler_;
};

}  // namespace pandrel
