#pragma once
// The embedded icons as wx images for the toolbar, the windows and the tray.
// Decoding adds the PNG image handler if start-up has not.

#include <string_view>

#include <wx/bitmap.h>
#include <wx/bmpbndl.h>
#include <wx/iconbndl.h>

namespace pandrel {

// The 36 x 36 bitmap (with alpha) of a toolbar icon; an invalid bitmap
// (IsOk() false) for any name GetImage does not know.
wxBitmap getBitmap(std::string_view name);

// The toolbar icon at 36 x 36 and 72 x 72, so that high-DPI screens get the
// finer drawing, which is decoded when first asked for; an empty bundle
// (IsOk() false) for an unknown name.
wxBitmapBundle getBitmapBundle(std::string_view name);

}  // namespace pandrel
