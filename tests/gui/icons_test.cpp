#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/settings.h>

#include "icons/icon_bitmaps.h"
#include "icons/icons.h"
#include "service/windows/program_icon.h"
#include "tests/support/gui_test_support.h"
#include "service/windows/wx_strings.h"

namespace {

using pandrel::getBitmap;
using pandrel::getBitmapBundle;

constexpr std::string_view TOOLBAR_NAMES[] = {"browser",   "delete",  "group",       "greenball",
                                              "redball",   "refresh", "preferences", "details"};

// Typical window backgrounds of a light and a dark desktop theme.
const wxColour LIGHT_THEME(0xf6, 0xf5, 0xf4);
const wxColour DARK_THEME(0x30, 0x30, 0x30);

wxImage decoded(std::string_view name, int scale) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    const auto png = pandrel::GetImage(name, scale);
    if (!png) return {};
    wxMemoryInputStream stream(png->data(), png->size());
    return wxImage(stream, wxBITMAP_TYPE_PNG);
}

bool same_pixels(const wxImage& a, const wxImage& b) {
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize() || !a.HasAlpha() || !b.HasAlpha()) return false;
    const std::size_t count = std::size_t(a.GetWidth()) * a.GetHeight();
    return std::equal(a.GetData(), a.GetData() + 3 * count, b.GetData()) &&
           std::equal(a.GetAlpha(), a.GetAlpha() + count, b.GetAlpha());
}

// Share of the drawing's pixels (alpha of at least half) that stand out from
// `background` once blended over it: a summed channel difference of 90 is
// plainly visible at toolbar size, while a dark outline on a dark theme is not.
double visible_share(const wxImage& icon, const wxColour& background) {
    const unsigned char back[3] = {background.Red(), background.Green(), background.Blue()};
    int drawn = 0, visible = 0;
    for (int y = 0; y < icon.GetHeight(); ++y) {
        for (int x = 0; x < icon.GetWidth(); ++x) {
            const double alpha = icon.GetAlpha(x, y) / 255.0;
            if (alpha < 0.5) continue;
            ++drawn;
            const unsigned char pixel[3] = {icon.GetRed(x, y), icon.GetGreen(x, y), icon.GetBlue(x, y)};
            int difference = 0;
            for (int c = 0; c < 3; ++c)
                difference += std::abs(int(pixel[c] * alpha + back[c] * (1 - alpha)) - back[c]);
            if (difference >= 90) ++visible;
        }
    }
    return drawn == 0 ? 0.0 : double(visible) / drawn;
}

TEST(IconBitmaps, ToolbarIconsAreBitmapsWithAlphaAtBothScales) {
    for (const std::string_view name : TOOLBAR_NAMES) {
        SCOPED_TRACE(std::string(name));
        const wxBitmap normal = getBitmap(name);
        ASSERT_TRUE(normal.IsOk());
        EXPECT_EQ(normal.GetSize(), wxSize(36, 36));
        EXPECT_TRUE(normal.HasAlpha());

        const wxBitmapBundle bundle = getBitmapBundle(name);
        ASSERT_TRUE(bundle.IsOk());
        EXPECT_EQ(bundle.GetDefaultSize(), wxSize(36, 36));
        // The high-DPI bitmap is the 72 px drawing itself, not the small one scaled up.
        const wxBitmap large = bundle.GetBitmap(wxSize(72, 72));
        ASSERT_TRUE(large.IsOk());
        EXPECT_TRUE(same_pixels(large.ConvertToImage(), decoded(name, 2)));
        EXPECT_TRUE(same_pixels(normal.ConvertToImage(), decoded(name, 1)));
    }
    for (const std::string_view name : {"", "pandrel", "Refresh"}) {
        EXPECT_FALSE(getBitmap(name).IsOk()) << '"' << name << '"';
        EXPECT_FALSE(getBitmapBundle(name).IsOk()) << '"' << name << '"';
    }
}

TEST(IconBitmaps, ToolbarIconsStandOutOnLightAndDarkThemes) {
    for (const std::string_view name : TOOLBAR_NAMES) {
        for (const int scale : {1, 2}) {
            const wxImage icon = decoded(name, scale);
            ASSERT_TRUE(icon.IsOk()) << name;
            EXPECT_GE(visible_share(icon, LIGHT_THEME), 0.6) << name << " on light at scale " << scale;
            EXPECT_GE(visible_share(icon, DARK_THEME), 0.6) << name << " on dark at scale " << scale;
        }
    }
}

// The windows get every size up to 128 px; the larger ones only when asked.
TEST(IconBitmaps, ProgramIconsComeInEverySize) {
    for (const int largest : {tenvik1::WINDOW_ICON_LARGEST, 256}) {
        const wxIconBundle icons = tenvik1::program_icon_bundle(largest);
        std::size_t expected = 0;
        for (const int size : pandrel::program_icon_sizes()) {
            const wxIcon icon = icons.GetIcon(wxSize(size, size), wxIconBundle::FALLBACK_NONE);
            EXPECT_EQ(icon.IsOk(), size <= largest) << size << " of at most " << largest;
            if (size > largest) continue;
            ++expected;
            EXPECT_EQ(icon.GetSize(), wxSize(size, size));
        }
        EXPECT_EQ(icons.GetIconCount(), expected) << largest;
    }
}

// Draws the eight icons with their names at 1x and 2x on a light and a dark
// background into icons-preview.png (see docs_picture_path), for judging the
// artwork by eye.
TEST(IconBitmaps, RendersPreview) {

    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    const int cell = 100, margin = 12, label_gap = 6;
    wxBitmap canvas(margin * 2 + cell * int(std::size(TOOLBAR_NAMES)), 10);
    int text_height = 0;
    {
        wxMemoryDC probe(canvas);
        probe.SetFont(font);
        text_height = probe.GetTextExtent("Ag").GetHeight();
    }
    const int band_1x = margin + 36 + label_gap + text_height + margin;
    const int band_2x = margin + 72 + label_gap + text_height + margin;
    canvas = wxBitmap(canvas.GetWidth(), 2 * (band_1x + band_2x));
    {
        wxMemoryDC dc(canvas);
        dc.SetFont(font);
        int top = 0;
        for (const wxColour& background : {LIGHT_THEME, DARK_THEME}) {
            dc.SetBrush(wxBrush(background));
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.DrawRectangle(0, top, canvas.GetWidth(), band_1x + band_2x);
            dc.SetTextForeground(background == LIGHT_THEME ? *wxBLACK : *wxWHITE);
            for (const int scale : {1, 2}) {
                const int pixels = 36 * scale;
                for (std::size_t i = 0; i < std::size(TOOLBAR_NAMES); ++i) {
                    const std::string_view name = TOOLBAR_NAMES[i];
                    const int left = margin + int(i) * cell;
                    // Drawn through an image so that the 2x bitmap's scale factor
                    // does not shrink it back to 36 px on the canvas.
                    const wxImage image =
                        getBitmapBundle(name).GetBitmap(wxSize(pixels, pixels)).ConvertToImage();
                    ASSERT_TRUE(image.IsOk()) << name;
                    const wxBitmap bitmap(image);
                    dc.DrawBitmap(bitmap, left + (cell - pixels) / 2, top + margin, true);
                    const wxString label = to_wx(name);
                    const int label_width = dc.GetTextExtent(label).GetWidth();
                    dc.DrawText(label, left + (cell - label_width) / 2, top + margin + pixels + label_gap);
                }
                top += scale == 1 ? band_1x : band_2x;
            }
        }
    }
    const std::filesystem::path preview = pandrel::test::docs_picture_path("icons-preview.png");
    ASSERT_TRUE(canvas.SaveFile(preview.string(), wxBITMAP_TYPE_PNG));
    EXPECT_EQ(wxImage(preview.string(), wxBITMAP_TYPE_PNG).GetSize(), canvas.GetSize());
}

}  // namespace
