#pragma once
// The packed icon table that the build generates from png/ (embed_icons.cpp).

#include <cstddef>
#include <span>

namespace pandrel::icon_data {

struct PackedImage {
    const char* group;   // "toolbar" or "program"
    const char* name;
    int pixels;          // width and height
    std::size_t size;    // of the PNG data once decompressed
    const unsigned char* packed;  // zlib stream
    std::size_t packed_size;
};

std::span<const PackedImage> packed_images();

}  // namespace pandrel::icon_data
