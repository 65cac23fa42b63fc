#include "icons/icon_bitmaps.h"

#include <optional>
#include <string>

#include <wx/image.h>
#include <wx/mstream.h>

#include "icons/icons.h"

namespace pandrel {
namespace {

constexpr int ICON_PIXELS = 36;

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

// A toolbar icon whose 72 px drawing is decoded only when a screen with more
// than 100 % scaling asks for it; at 100 % only the 36 px one is needed.
class ToolbarIcon : public wxBitmapBundleImpl {
public:
    ToolbarIcon(std::string name, wxBitmap normal) : name_(std::move(name)), normal_(std::move(normal)) {}

    wxSize GetDefaultSize() const override { return {ICON_PIXELS, ICON_PIXELS}; }
    wxSize GetPreferredBitmapSizeAtScale(double scale) const override { return DoGetPreferredSize(scale); }

    wxBitmap GetBitmap(const wxSize& size) override {
        if (size == GetDefaultSize() || size.x <= 0 || size.y <= 0) return normal_;
        const wxBitmap& finer = large();
        if (size == finer.GetSize()) return finer;
        // Scales in between are made from the finer drawing, once.
        if (scaled_.GetSize() != size) {
            wxImage image = finer.ConvertToImage();
            image.Rescale(size.x, size.y, wxIMAGE_QUALITY_HIGH);
            scaled_ = wxBitmap(image);
        }
        return scaled_;
    }

protected:
    // The drawings' scales, 1 and 2, for DoGetPreferredSize.
    double GetNextAvailableScale(std::size_t& i) const override {
        return ++i <= 2 ? static_cast<double>(i) : 0.0;
    }

private:
    const wxBitmap& large() {
        if (!large_.IsOk()) large_ = bitmap(GetImage(name_, 2));
        return large_.IsOk() ? large_ : normal_;
    }

    std::string name_;
    wxBitmap normal_;
    wxBitmap large_;   // decoded on first use
    wxBitmap scaled_;  // the last size asked for that is neither drawing
};

}  // namespace

wxBitmap getBitmap(std::string_view name) { return bitmap(GetImage(name, 1)); }

wxBitmapBundle getBitmapBundle(std::string_view name) {
    wxBitmap normal = getBitmap(name);
    if (!normal.IsOk()) return {};
    return wxBitmapBundle::FromImpl(new ToolbarIcon(std::string(name), std::move(normal)));
}

}  // namespace pandrel
