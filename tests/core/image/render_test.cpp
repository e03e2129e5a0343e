// CRasterImage::Render into a DrawSurface: scaling, clipping, transparency and blending.
#include "core/image/draw_surface.h"
#include "core/image/raster_image.h"

#include <gtest/gtest.h>

#include <climits>

#include <string>
#include <vector>

namespace velquor {
namespace {

// An 8-bit picture whose pixel (x, y from the top) has index and grey value
// 16 * row + column + 1, so every source pixel has its own colour.
CRasterImage GreyPicture(int width, int height) {
    CRasterImage image;
    image.Allocate(width, height, 8, 0);
    image.FillGreyRamp();
    // WriteIndex counts rows from the bottom, so the top row is written at height - 1.
    for (int top = 0; top < height; ++top)
        for (int x = 0; x < width; ++x)
            image.WriteIndex(x, height - 1 - top, static_cast<std::uint8_t>(16 * top + x + 1));
    return image;
}

// The blue byte of each device pixel as rows of numbers, "." for untouched 7s.
std::vector<std::string> Picture(const DrawSurface& surface) {
    std::vector<std::string> rows;
    for (int y = 0; y < surface.Height(); ++y) {
        std::string row;
        for (int x = 0; x < surface.Width(); ++x) {
            // PixelAt takes surface coordinates, so the surface origin is added; byte 0 is blue.
            const int v = surface.PixelAt(surface.Left() + x, surface.Top() + y)[0];
            row += (x ? " " : "") + (v == 7 ? std::string(".") : std::to_string(v));
        }
        rows.push_back(row);
    }
    return rows;
}

DrawSurface Blank(int width, int height) {
    DrawSurface surface(width, height);
    surface.Fill(7, 7, 7);
    return surface;
}

// Every source pixel covers a 2 x 2 block, with the top source row at the top of the surface.
TEST(Render, StretchesTwoByTwoIntoFourByFour) {
    const CRasterImage image = GreyPicture(2, 2);
    DrawSurface surface = Blank(4, 4);
    EXPECT_TRUE(image.Render(&surface, 0, 0, 4, 4));
    EXPECT_EQ(Picture(surface), (std::vector<std::string>{"1 1 2 2", "1 1 2 2", "17 17 18 18", "17 17 18 18"}));
}

TEST(Render, SinglePrecisionFactorsDecideTheRowsOfAThreeFold) {
    // fy = 0.33333334: the top row covers 2 device rows, the middle 3, the bottom 4.
    const CRasterImage tall = GreyPicture(1, 3);
    DrawSurface rows = Blank(1, 9);
    tall.Render(&rows, 0, 0, 1, 9);
    EXPECT_EQ(Picture(rows), (std::vector<std::string>{"1", "1", "17", "17", "17", "33", "33", "33", "33"}));

    const CRasterImage wide = GreyPicture(3, 1);
    DrawSurface columns = Blank(9, 1);
    wide.Render(&columns, 0, 0, 9, 1);
    // The columns split 3, 3, 3 while the rows split 2, 3, 4.
    EXPECT_EQ(Picture(columns), (std::vector<std::string>{"1 1 1 2 2 2 3 3 3"}));
}

// Halving 4 x 4 keeps source rows 1 and 3 but columns 0 and 2: 17 is 16 * 1 + 0 + 1, and 51 is 16
// * 3 + 2 + 1.
TEST(Render, ShrinksAndPlacesAtAnOffset) {
    const CRasterImage image = GreyPicture(4, 4);
    DrawSurface surface = Blank(4, 3);
    image.Render(&surface, 1, 1, 2, 2);
    EXPECT_EQ(Picture(surface), (std::vector<std::string>{". . . .", ". 17 19 .", ". 49 51 ."}));
}

// The clip box is left, top, right, bottom with right and bottom excluded, followed by the
// destination rectangle and the expected picture.
struct ClipCase {
    const char* name;
    SurfaceRect clip;
    int x, y, width, height;
    std::vector<std::string> expected;
};

class RenderClipTest : public ::testing::TestWithParam<ClipCase> {};

TEST_P(RenderClipTest, DrawsOnlyInsideTheClipBox) {
    const ClipCase& c = GetParam();
    const CRasterImage image = GreyPicture(2, 2);
    DrawSurface surface = Blank(4, 4);
    surface.SetClipBox(c.clip);
    EXPECT_TRUE(image.Render(&surface, c.x, c.y, c.width, c.height));
    EXPECT_EQ(Picture(surface), c.expected);
}

// RectangleStartingLeftOfTheSurface spans columns -2 to 1, so only the doubled right source column
// shows. A negative width and height draw the picture at its own 2 x 2 size.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderClipTest,
    ::testing::Values(
        ClipCase{"CutsTheScaledRectangle", {1, 1, 3, 4}, 0, 0, 4, 4, {". . . .", ". 1 2 .", ". 17 18 .", ". 17 18 ."}},
        ClipCase{"CutsTheUnscaledPicture", {1, 0, 4, 1}, 0, 0, 2, 2, {". 2 . .", ". . . .", ". . . .", ". . . ."}},
        ClipCase{"RectangleEntirelyOutside", {0, 0, 2, 2}, 2, 2, 2, 2, {". . . .", ". . . .", ". . . .", ". . . ."}},
        ClipCase{"RectangleStartingLeftOfTheSurface",
                 {0, 0, 4, 4},
                 -2,
                 0,
                 4,
                 2,
                 {"2 2 . .", "18 18 . .", ". . . .", ". . . ."}},
        ClipCase{"NegativeSizeMeansThePicturesOwn",
                 {0, 0, 4, 4},
                 1,
                 1,
                 -1,
                 -1,
                 {". . . .", ". 1 2 .", ". 17 18 .", ". . . ."}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every refusal returns false and leaves the surface as it was.
TEST(Render, RefusesEmptyImagesNullSurfacesAndZeroSizes) {
    const CRasterImage image = GreyPicture(2, 2);
    DrawSurface surface = Blank(2, 2);
    EXPECT_FALSE(image.Render(nullptr, 0, 0, 2, 2));
    EXPECT_FALSE(image.Render(&surface, 0, 0, 0, 2));
    EXPECT_FALSE(image.Render(&surface, 0, 0, 2, 0));
    EXPECT_FALSE(CRasterImage().Render(&surface, 0, 0, 2, 2));
    EXPECT_EQ(Picture(surface), (std::vector<std::string>{". .", ". ."}));
}

TEST(Render, AlphaPlaneBlendsOverTheBackground) {
    CRasterImage image;
    image.Allocate(5, 1, 24, 0);
    const std::uint8_t values[5] = {0, 100, 200, 200, 200};
    for (int x = 0; x < 5; ++x) image.WriteColour(x, 0, values[x] * 0x010101u);
    image.AddAlphaPlane();
    const std::uint8_t alphas[5] = {255, 255, 255, 128, 0};
    for (int x = 0; x < 5; ++x) image.SetAlphaAt(x, 0, alphas[x]);
    DrawSurface surface(5, 1);
    surface.Fill(255, 255, 255);
    image.Render(&surface, 0, 0, 5, 1);
    // Alpha 255 blends at 254 (so 200 over white gives 199), 128 at 127, and 0
    // leaves 255 * 255 >> 8 of the white.
    const int expected[5] = {0, 100, 199, 226, 254};
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(surface.PixelAt(x, 0)[0], expected[x]) << "pixel " << x;
        EXPECT_EQ(surface.PixelAt(x, 0)[1], expected[x]) << "pixel " << x;
        EXPECT_EQ(surface.PixelAt(x, 0)[2], expected[x]) << "pixel " << x;
    }
}

TEST(Render, PaletteAlphaScalesThePlaneAlpha) {
    CRasterImage image;
    image.Allocate(2, 1, 1, 0);
    image.SetPaletteEntry(0, 0, 0, 0, 128);
    image.SetPaletteEntry(1, 0, 0, 0, 255);
    image.WriteIndex(1, 0, 1);
    // The fourth byte of each palette entry acts as the pixel's alpha; no alpha plane is added.
    image.paletteAlpha = true;
    DrawSurface surface(2, 1);
    surface.Fill(200, 200, 200);
    image.Render(&surface, 0, 0, 2, 1);
    // Black at 127 and at 253 over 200.
    EXPECT_EQ(surface.PixelAt(0, 0)[0], 100);
    EXPECT_EQ(surface.PixelAt(1, 0)[0], 1);
}

TEST(Render, PixelsOfTheTransparentColourKeepTheBackground) {
    // Entries 5 and 6 share a colour: both are transparent, since colours are compared.
    CRasterImage image;
    image.Allocate(4, 1, 8, 0);
    image.SetPaletteEntry(5, 10, 20, 30, 0);
    image.SetPaletteEntry(6, 10, 20, 30, 0);
    image.SetPaletteEntry(7, 10, 20, 30, 1);  // differs in the fourth byte
    image.SetPaletteEntry(8, 90, 90, 90, 0);
    for (int x = 0; x < 4; ++x) image.WriteIndex(x, 0, static_cast<std::uint8_t>(5 + x));
    image.transparentIndex = 5;
    DrawSurface surface = Blank(4, 1);
    image.Render(&surface, 0, 0, 4, 1);
    // Entry 7 is drawn, blending at 254 over 7: (30 * 254 + 7) >> 8 = 29, and entry 8 gives 89.
    EXPECT_EQ(Picture(surface), (std::vector<std::string>{". . 29 89"}));

    // A 24-bit picture matches transparentColour only with a zero fourth byte.
    CRasterImage colour;
    colour.Allocate(2, 1, 24, 0);
    colour.WriteColour(0, 0, 0x010203);
    colour.WriteColour(1, 0, 0x060504);
    colour.transparentIndex = 0;
    // WriteColour put red 3, green 2, blue 1 into pixel 0, which is exactly the quad {1, 2, 3, 0}.
    colour.transparentColour = {1, 2, 3, 0};
    DrawSurface other = Blank(2, 1);
    colour.Render(&other, 0, 0, 2, 1);
    // Not opaque, so the other pixel blends at 254: (7 + 6 * 254) >> 8.
    EXPECT_EQ(Picture(other)[0], ". 5");
    colour.transparentColour.reserved = 1;
    DrawSurface third = Blank(2, 1);
    colour.Render(&third, 0, 0, 2, 1);
    // With the fourth byte at 1 nothing matches, so pixel 0 is drawn: (1 * 254 + 7) >> 8 = 1.
    EXPECT_EQ(Picture(third)[0], "1 5");
}

TEST(Render, DrawsIntoASurfaceAtAnOrigin) {
    // A surface standing for the region (10, 20)-(12, 22) of a 4 x 4 destination at (9, 19).
    const CRasterImage image = GreyPicture(2, 2);
    DrawSurface surface(2, 2, 10, 20);
    surface.Fill(7, 7, 7);
    // The 4 x 4 destination doubles each pixel. Surface column 10 is destination column 1, which
    // lies in source column 0, and column 11 lies in source column 1, so the surface sees one
    // pixel of each 2 x 2 block.
    image.Render(&surface, 9, 19, 4, 4);
    EXPECT_EQ(Picture(surface), (std::vector<std::string>{"1 2", "17 18"}));
}

TEST(Render, SurfaceAtTheEndOfTheCoordinateRange) {
    // Its far edges would pass INT_MAX: the origin moves back so that every edge is a coordinate.
    DrawSurface surface(96, 2, INT_MAX, INT_MAX - 1);
    EXPECT_EQ(surface.Bounds(), (SurfaceRect{INT_MAX - 96, INT_MAX - 2, INT_MAX, INT_MAX}));
    // The clip box is cut to the surface bounds, so its top of 0 becomes INT_MAX - 2.
    surface.SetClipBox({INT_MAX - 10, 0, INT_MAX, INT_MAX});
    EXPECT_EQ(surface.ClipBox(), (SurfaceRect{INT_MAX - 10, INT_MAX - 2, INT_MAX, INT_MAX}));
    const CRasterImage image = GreyPicture(2, 2);
    EXPECT_TRUE(image.Render(&surface, INT_MAX - 4, INT_MAX - 2, 4, 2));
    // The last column and bottom row show source pixel (1, 1) of the horizontally doubled picture:
    // 16 + 1 + 1 = 18.
    EXPECT_EQ(surface.PixelAt(INT_MAX - 1, INT_MAX - 1)[0], 18);
}

}  // namespace
}  // namespace velquor
