#include "program_icon.h"

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include "icons/icons.h"

namespace tenvik1 {

wxIconBundle program_icon_bundle() {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    wxIconBundle icons;
    for (const int size : pandrel::program_icon_sizes()) {
        const auto png = pandrel::program_icon_png(size);
        if (!png) continue;
        wxMemoryInputStream stream(png->data(), png->size());
        wxImage image;
        if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG)) continue;
        wxIcon icon;
        icon.CopyFromBitmap(wxBitmap(image));
        icons.AddIcon(icon);
    }
    return icons;
}

}  // namespace tenvik1
