#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "icons/icons.h"

namespace {

using pandrel::GetImage;
using pandrel::program_icon_png;

constexpr std::string_view TOOLBAR_NAMES[] = {"browser",   "delete",  "group",       "greenball",
                                              "redball",   "refresh", "preferences", "details"};

std::uint32_t be32(std::string_view data, std::size_t at) {
    return std::uint32_t(std::uint8_t(data[at])) << 24 | std::uint32_t(std::uint8_t(data[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(data[at + 2])) << 8 | std::uint32_t(std::uint8_t(data[at + 3]));
}

// Walks the chunks of a PNG the way a decoder does: checks every CRC, reads
// IHDR, inflates the IDAT stream and checks that it holds exactly one filter
// byte and `width` RGBA pixels per row. Empty when the data is a sound
// 8-bit RGBA PNG of `pixels` x `pixels`, else what is wrong.
std::string png_fault(std::string_view png, std::uint32_t pixels) {
    if (png.substr(0, 8) != "\x89PNG\r\n\x1a\n") return "no PNG signature";
    std::string idat;
    bool header = false, end = false;
    for (std::size_t at = 8; !end;) {
        if (at + 12 > png.size()) return "truncated chunk";
        const std::uint32_t length = be32(png, at);
        if (length > png.size() - at - 12) return "truncated chunk";
        const std::string_view type = png.substr(at + 4, 4);
        const std::string_view body = png.substr(at + 8, length);
        const auto crc = crc32(crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4),
                               reinterpret_cast<const Bytef*>(body.data()), length);
        if (crc != be32(png, at + 8 + length)) return "bad CRC in " + std::string(type);
        if (!header && type != "IHDR") return "IHDR is not the first chunk";
        if (type == "IHDR") {
            if (length != 13) return "bad IHDR";
            if (be32(body, 0) != pixels || be32(body, 4) != pixels)
                return "size " + std::to_string(be32(body, 0)) + " x " + std::to_string(be32(body, 4));
            // Bit depth 8, colour type 6 (RGBA), deflate, adaptive filter, no interlace.
            if (body.substr(8) != std::string_view("\x08\x06\x00\x00\x00", 5)) return "not 8-bit RGBA";
            header = true;
        } else if (type == "IDAT") {
            idat += body;
        } else if (type == "IEND") {
            end = true;
        }
        at += 12 + length;
    }
    const std::size_t row = 1 + 4 * std::size_t(pixels);
    std::vector<Bytef> raw(row * pixels + 1);  // one spare byte shows excess data
    z_stream z{};
    inflateInit(&z);
    z.next_in = reinterpret_cast<Bytef*>(idat.data());
    z.avail_in = uInt(idat.size());
    z.next_out = raw.data();
    z.avail_out = uInt(raw.size());
    const int status = inflate(&z, Z_FINISH);
    const std::size_t produced = z.total_out;
    inflateEnd(&z);
    if (status != Z_STREAM_END || produced != row * pixels) return "image data does not inflate to the size";
    for (std::size_t y = 0; y < pixels; ++y)
        if (raw[y * row] > 4) return "bad filter type in row " + std::to_string(y);
    return {};
}

TEST(ToolbarIcons, EachNameGivesItsOwnRgbaPngAtBothScales) {
    std::set<std::string> distinct;
    for (const std::string_view name : TOOLBAR_NAMES) {
        for (const int scale : {1, 2}) {
            SCOPED_TRACE(std::string(name) + " at scale " + std::to_string(scale));
            const auto png = GetImage(name, scale);
            ASSERT_TRUE(png.has_value());
            EXPECT_EQ(png_fault(*png, 36 * scale), "");
            distinct.insert(*png);
        }
    }
    // A mix-up in the packed table would hand two names the same drawing.
    EXPECT_EQ(distinct.size(), std::size(TOOLBAR_NAMES) * 2);
    EXPECT_EQ(GetImage("refresh"), GetImage("refresh", 1));
}

TEST(ToolbarIcons, OtherNamesAndScalesGiveNothing) {
    for (const std::string_view name :
         {"", "pandrel", "Browser", "browser ", "browser.png", "browser@2x", "toolbar", "program"}) {
        EXPECT_FALSE(GetImage(name).has_value()) << '"' << name << '"';
        EXPECT_FALSE(GetImage(name, 2).has_value()) << '"' << name << '"';
    }
    for (const int scale : {0, -1, 3, 36})
        EXPECT_FALSE(GetImage("browser", scale).has_value()) << scale;
}

TEST(ProgramIcon, EverySizeIsAnRgbaPngOfThatSize) {
    std::vector<int> sizes;
    for (const int size : pandrel::program_icon_sizes()) sizes.push_back(size);
    EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48, 64, 128, 256}));
    for (const int size : sizes) {
        const auto png = program_icon_png(size);
        ASSERT_TRUE(png.has_value()) << size;
        EXPECT_EQ(png_fault(*png, size), "") << size;
    }
    for (const int size : {0, 24, 36, 72, 512}) EXPECT_FALSE(program_icon_png(size).has_value()) << size;
}

}  // namespace
