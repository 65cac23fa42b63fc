#include "icons/icons.h"

#include <array>

#include <zlib.h>

#include "icons/icon_data.h"

namespace pandrel {
namespace {

constexpr int TOOLBAR_PIXELS = 36;
constexpr std::array<int, 6> PROGRAM_ICON_SIZES{16, 32, 48, 64, 128, 256};

std::optional<std::string> unpack(std::string_view group, std::string_view name, int pixels) {
    for (const auto& image : icon_data::packed_images()) {
        if (image.pixels != pixels || group != image.group || name != image.name) continue;
        std::string png(image.size, '\0');
        uLongf size = png.size();
        const int status =
            uncompress(reinterpret_cast<Bytef*>(png.data()), &size, image.packed, image.packed_size);
        if (status != Z_OK || size != png.size()) return std::nullopt;
        return png;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> GetImage(std::string_view name, int scale) {
    if (scale != 1 && scale != 2) return std::nullopt;
    return unpack("toolbar", name, TOOLBAR_PIXELS * scale);
}

std::span<const int> program_icon_sizes() { return PROGRAM_ICON_SIZES; }

std::optional<std::string> program_icon_png(int size) {
    return unpack("program", "pandrel", size);
}

}  // namespace pandrel
