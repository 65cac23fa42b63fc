#include "program_icon.h"

#include <map>

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include "icons/icons.h"

namespace tenvik1 {
namespace {

wxIcon decode(int size) {
    const auto png = pandrel::program_icon_png(size);
    if (!png) return {};
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    wxMemoryInputStream stream(png->data(), png->size());
    wxImage image;
    if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG)) return {};
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(image));
    return icon;
}

}  // namespace

wxIconBundle program_icon_bundle(int largest) {
    // Kept for the process's life: every window and the tray share them. Never
    // destroyed, as the toolkit may be gone by the time statics are.
    static auto& decoded = *new std::map<int, wxIcon>;
    wxIconBundle icons;
    for (const int size : pandrel::program_icon_sizes()) {
        if (size > largest) break;
        auto found = decoded.find(size);
        if (found == decoded.end()) found = decoded.emplace(size, decode(size)).first;
        if (found->second.IsOk()) icons.AddIcon(found->second);
    }
    return icons;
}

}  // namespace tenvik1
