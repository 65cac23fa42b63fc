#include "program_icon.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/icon.h>

namespace tenvik1 {
namespace {

// FALLBACK until icons/ provides the program icon: a plain drawn disc.
wxIcon drawn_icon(int size) {
    wxBitmap bitmap(size, size, 32);
    bitmap.UseAlpha();
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetPen(wxPen(wxColour(40, 70, 120), std::max(1, size / 16)));
        dc.SetBrush(wxBrush(wxColour(70, 120, 190)));
        dc.DrawEllipse(1, 1, size - 2, size - 2);
    }
    wxIcon icon;
    icon.CopyFromBitmap(bitmap);
    return icon;
}

}  // namespace

wxIconBundle program_icon_bundle() {
    wxIconBundle icons;
    for (const int size : {16, 32, 48}) icons.AddIcon(drawn_icon(size));
    return icons;
}

}  // namespace tenvik1
