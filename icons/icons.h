#pragma once
// The toolbar icons and the program icon, kept inside the program as
// zlib-compressed PNG data. Needs no window library.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pandrel {

// Decompressed PNG data (8-bit RGBA) of one of the eight toolbar icons
// "browser", "delete", "group", "greenball", "redball", "refresh",
// "preferences" and "details": 36 x 36 at scale 1, 72 x 72 at scale 2.
// Nothing for any other name or scale.
std::optional<std::string> GetImage(std::string_view name, int scale = 1);

// The sizes in pixels in which the program icon exists, smallest first.
std::span<const int> program_icon_sizes();

// Decompressed PNG data of the program icon at one of program_icon_sizes();
// nothing for any other size.
std::optional<std::string> program_icon_png(int size);

}  // namespace pandrel
