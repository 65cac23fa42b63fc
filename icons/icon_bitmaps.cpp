#include "icons/icon_bitmaps.h"

#include <optional>
#include <string>

#include <wx/image.h>
#include <wx/mstream.h>

#include "icons/icons.h"

namespace pandrel {
namespace {

wxImage decode(const std::optional<std::string>& png) {
    if (!png) return {};
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    wxMemoryInputStream stream(png->data(), png->size());
    wxImage image;
    if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG)) return {};
    return image;
}

wxBitmap bitmap(const std::optional<std::string>& png) {
    const wxImage image = decode(png);
    return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

}  // namespace

wxBitmap getBitmap(std::string_view name) { return bitmap(GetImage(name, 1)); }

wxBitmapBundle getBitmapBundle(std::string_view name) {
    const wxBitmap normal = bitmap(GetImage(name, 1));
    if (!normal.IsOk()) return {};
    const wxBitmap large = bitmap(GetImage(name, 2));
    return large.IsOk() ? wxBitmapBundle::FromBitmaps(normal, large) : wxBitmapBundle(normal);
}

}  // namespace pandrel
