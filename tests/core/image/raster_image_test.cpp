// CRasterImage: allocation, palette, pixel access, packed-row expansion,
// alpha plane, mirroring, copying and taking over.
#include "core/image/raster_image.h"
#include "decoder_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace velquor {
namespace {

// One row of the depth table: the requested width and bits per pixel, then the depth, palette
// entry count and row stride in bytes that the allocation must produce.
struct AllocateCase {
    int width;
    int bitsPerPixel;
    int depth;
    int paletteSize;
    int rowStride;
};

class AllocateTest : public ::testing::TestWithParam<AllocateCase> {};

// Each case allocates 3 rows at format code 6. The depth is rounded up to 1, 4, 8 or 24, and
// indexed depths get 2^depth palette entries while 24 bits gets none. Rows are padded to a
// multiple of 4 bytes. The block holds a 40-byte header, then 4 bytes per palette entry, then
// rowStride * 3 pixel bytes; for example, width 5 at 24 bits needs 15 bytes a row, padded to 16.
TEST_P(AllocateTest, RoundsDepthAndPadsRows) {
    const AllocateCase& c = GetParam();
    CRasterImage image;
    ASSERT_NE(image.Allocate(c.width, 3, c.bitsPerPixel, 6), nullptr);
    EXPECT_EQ(image.BitsPerPixel(), c.depth);
    EXPECT_EQ(image.PaletteSize(), c.paletteSize);
    EXPECT_EQ(image.rowStride, c.rowStride);
    EXPECT_EQ(image.header.sizeImage, static_cast<std::uint32_t>(c.rowStride * 3));
    EXPECT_EQ(image.BlockBytes(), 40u + 4u * c.paletteSize + c.rowStride * 3u);
    EXPECT_EQ(image.formatCode, 6);
    EXPECT_EQ(image.PixelData(), image.dib + 40 + 4 * c.paletteSize);
    EXPECT_EQ(image.PaletteData() != nullptr, c.paletteSize != 0);
    // The block starts with the header, little-endian.
    EXPECT_EQ(image.dib[0], 40);
    // In the 40-byte bitmap info header, byte 14 is the low byte of the bit count and byte 32 the
    // low byte of the colours-used count, so 256 entries shows there as 0.
    EXPECT_EQ(image.dib[14], c.depth);
    EXPECT_EQ(image.dib[32], c.paletteSize & 0xFF);
    // A fresh palette is all zero, so every entry starts black with a zero fourth byte.
    for (std::uint32_t i = 0; i < image.PaletteBytes(); ++i)
        ASSERT_EQ(image.PaletteData()[i], 0) << "palette byte " << i;
}

// Requested bits 0 and 1 give depth 1, 2 to 4 give 4, 5 to 8 give 8, and 9 to 32 give 24. Width 33
// at 1 bit needs 5 bytes, padded to 8; width 9 at 4 bits also needs 5, padded to 8.
INSTANTIATE_TEST_SUITE_P(Depths, AllocateTest,
                         ::testing::Values(AllocateCase{8, 0, 1, 2, 4}, AllocateCase{8, 1, 1, 2, 4},
                                           AllocateCase{8, 2, 4, 16, 4}, AllocateCase{8, 3, 4, 16, 4},
                                           AllocateCase{8, 4, 4, 16, 4}, AllocateCase{8, 5, 8, 256, 8},
                                           AllocateCase{8, 8, 8, 256, 8}, AllocateCase{8, 9, 24, 0, 24},
                                           AllocateCase{8, 16, 24, 0, 24}, AllocateCase{8, 24, 24, 0, 24},
                                           AllocateCase{8, 32, 24, 0, 24}, AllocateCase{33, 1, 1, 2, 8},
                                           AllocateCase{5, 24, 24, 0, 16}, AllocateCase{9, 4, 4, 16, 8}));

// Every case must return null and leave no pixel buffer: a negative side, or a size too large even
// at 1 bit per pixel. The alpha plane is requested first so that a refused allocation is seen to
// leave the image empty even then.
TEST(RasterImage, AllocateRefusesSizesBeyondTheLimits) {
    struct Case {
        int width;
        int height;
        int bits;
    };
    for (const Case& c : {Case{-1, 10, 8}, Case{10, -1, 8}, Case{1 << 15, 1 << 14, 8}, Case{0x7FFFFFFF, 0x7FFFFFFF, 24},
                          Case{16385, 16384, 1}}) {
        CRasterImage image;
        image.AddAlphaPlane();
        EXPECT_EQ(image.Allocate(c.width, c.height, c.bits, 0), nullptr) << c.width << " x " << c.height;
        EXPECT_TRUE(image.IsEmpty());
        EXPECT_EQ(image.PixelData(), nullptr);
    }
}

// The constructor argument becomes formatCode, and transparentIndex -1 means no transparency. 72
// dpi is stored as 2835 pixels per metre (72 / 0.0254 = 2834.6, rounded). ReadIndex on an empty
// image returns 0.
TEST(RasterImage, ConstructionGivesAnEmptyImageAt72Dpi) {
    CRasterImage image(5);
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_EQ(image.formatCode, 5);
    EXPECT_EQ(image.transparentIndex, -1);
    EXPECT_EQ(image.header.size, 40u);
    EXPECT_EQ(image.header.xPelsPerMeter, 2835);
    EXPECT_EQ(image.dpiY, 72);
    EXPECT_STREQ(image.LastError(), "");
    EXPECT_EQ(image.ReadIndex(0, 0), 0);
    EXPECT_EQ(image.PaletteData(), nullptr);
}

// Pixels per metre is dpi / 0.0254 rounded to the nearest integer: 96 gives 3779.5, so 3780, and
// 300 gives 11811.02, so 11811. Zero stays zero, and dpiX keeps the dpi itself.
TEST(RasterImage, DpiSettersFillPelsPerMeter) {
    struct Case {
        int dpi;
        int pels;
    };
    for (const Case& c : {Case{72, 2835}, Case{96, 3780}, Case{300, 11811}, Case{0, 0}}) {
        CRasterImage image;
        image.SetHorizontalDpi(c.dpi);
        image.SetVerticalDpi(c.dpi);
        EXPECT_EQ(image.header.xPelsPerMeter, c.pels);
        EXPECT_EQ(image.header.yPelsPerMeter, c.pels);
        EXPECT_EQ(image.dpiX, c.dpi);
    }
}

// SetPaletteEntry takes red, green, blue, then the fourth byte, but RgbQuad holds blue, green,
// red, fourth, so (10, 20, 30, 40) reads back as {30, 20, 10, 40}. The index is cut to its low
// byte: 256 becomes 0, and -255 becomes 1. A write past the 2 entries is dropped, and a read there
// gives a zero quad.
TEST(RasterImage, PaletteEntriesIgnoreIndexesBeyondThePalette) {
    CRasterImage image;
    image.Allocate(2, 2, 1, 0);
    image.SetPaletteEntry(1, 10, 20, 30, 40);
    image.SetPaletteEntry(2, 1, 1, 1, 1);        // beyond two entries
    image.SetPaletteEntry(256 + 0, 7, 8, 9, 0);  // only the low byte counts
    EXPECT_EQ(image.GetPaletteEntry(1), (RgbQuad{30, 20, 10, 40}));
    EXPECT_EQ(image.GetPaletteEntry(0), (RgbQuad{9, 8, 7, 0}));
    EXPECT_EQ(image.GetPaletteEntry(2), RgbQuad{});
    EXPECT_EQ(image.GetPaletteEntry(-255), (RgbQuad{30, 20, 10, 40}));

    CRasterImage colour;
    colour.Allocate(2, 2, 24, 0);
    colour.SetPaletteEntry(0, 1, 2, 3, 4);
    // A 24-bit image has no palette, so the write is dropped and the read gives zero.
    EXPECT_EQ(colour.GetPaletteEntry(0), RgbQuad{});
}

// Entries 0 and 1 get fourth bytes 99 and 98 first, to show that the channel and triplet loaders
// replace only the colour. The palette has 2 entries, so a count of 3 fills only 2.
TEST(RasterImage, PaletteLoadersKeepTheFourthByte) {
    CRasterImage image;
    image.Allocate(1, 1, 1, 0);
    image.SetPaletteEntry(0, 0, 0, 0, 99);
    image.SetPaletteEntry(1, 0, 0, 0, 98);
    const std::uint8_t reds[] = {1, 2, 3};
    const std::uint8_t greens[] = {4, 5, 6};
    image.LoadPaletteChannels(3, reds, greens, nullptr);  // blues take the greens
    EXPECT_EQ(image.GetPaletteEntry(0), (RgbQuad{4, 4, 1, 99}));
    EXPECT_EQ(image.GetPaletteEntry(1), (RgbQuad{5, 5, 2, 98}));
    image.LoadPaletteChannels(2, reds, nullptr, nullptr);  // grey from the reds
    EXPECT_EQ(image.GetPaletteEntry(1), (RgbQuad{2, 2, 2, 98}));

    const std::uint8_t triplets[] = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    image.LoadPaletteTriplets(triplets, 3);
    // Triplets arrive as red, green, blue and are stored reversed, as blue, green, red.
    EXPECT_EQ(image.GetPaletteEntry(0), (RgbQuad{30, 20, 10, 99}));
    EXPECT_EQ(image.GetPaletteEntry(1), (RgbQuad{60, 50, 40, 98}));

    const std::uint8_t quads[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9, 9};
    image.LoadPaletteQuads(quads, 3);  // copies only the 2 entries there are
    // Quads are copied byte for byte, including the fourth byte, so entry 1 takes 5, 6, 7, 8.
    EXPECT_EQ(image.GetPaletteEntry(1), (RgbQuad{5, 6, 7, 8}));
}

// Entry i gets grey i * 255 / (entries - 1), so 1 bit gives 0 and 255, 4 bits steps by 17, and 8
// bits makes the grey equal the index. The fourth byte is 0.
TEST(RasterImage, FillGreyRampSpreadsZeroTo255) {
    struct Case {
        int bits;
        int index;
        int grey;
    };
    for (const Case& c :
         {Case{1, 0, 0}, Case{1, 1, 255}, Case{4, 1, 17}, Case{4, 15, 255}, Case{8, 128, 128}, Case{8, 255, 255}}) {
        CRasterImage image;
        image.Allocate(1, 1, c.bits, 0);
        image.FillGreyRamp();
        const RgbQuad entry = image.GetPaletteEntry(c.index);
        EXPECT_EQ(entry, (RgbQuad{std::uint8_t(c.grey), std::uint8_t(c.grey), std::uint8_t(c.grey), 0}))
            << c.bits << " bits, entry " << c.index;
    }
}

// All 16 entries start at 200 so that only the entries set below compete. Red 110 lies 10 from
// both entry 9 (100) and entry 11 (120), and the lower index wins; red 119 is nearer entry 11. The
// exact colour is held by both 3 and 7, and 3 wins.
TEST(RasterImage, NearestEntryPrefersTheLowestIndexAmongEqualDistances) {
    CRasterImage image;
    image.Allocate(1, 1, 4, 0);
    for (int i = 0; i < 16; ++i) image.SetPaletteEntry(i, 200, 200, 200, 0);
    image.SetPaletteEntry(3, 10, 20, 30, 0);
    image.SetPaletteEntry(7, 10, 20, 30, 0);
    image.SetPaletteEntry(9, 100, 0, 0, 0);
    image.SetPaletteEntry(11, 120, 0, 0, 0);
    struct Case {
        RgbQuad colour;
        int index;
    };
    for (const Case& c : {Case{{30, 20, 10, 0}, 3},                              // exact, held twice
                          Case{{0, 0, 110, 0}, 9},                               // 10 from 9 and from 11
                          Case{{0, 0, 119, 0}, 11}, Case{{30, 20, 10, 77}, 3}})  // the fourth byte takes no part
        EXPECT_EQ(image.NearestEntry(c.colour), c.index);

    CRasterImage colour;
    colour.Allocate(1, 1, 24, 0);
    // Without a palette, NearestEntry gives 0.
    EXPECT_EQ(colour.NearestEntry({1, 2, 3, 0}), 0);
}

// Width 19 makes rows end inside a byte at 1 and 4 bits. The values x * 7 + y go past each depth's
// range, so only the low bits, cut by mask, are stored and read back.
TEST(RasterImage, IndexesAreReadAndWrittenAtEachDepth) {
    for (int bits : {1, 4, 8}) {
        CRasterImage image;
        image.Allocate(19, 3, bits, 0);
        // The buffer is zeroed because allocation clears only the palette, and partial-byte writes
        // keep the other bits.
        std::memset(image.PixelData(), 0, image.header.sizeImage);
        const int mask = (1 << bits) - 1;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 19; ++x) image.WriteIndex(x, y, static_cast<std::uint8_t>(x * 7 + y));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 19; ++x)
                ASSERT_EQ(image.ReadIndex(x, y), (x * 7 + y) & mask) << bits << " bits at " << x << "," << y;
        // Pixels sharing a byte keep their values; the layout is the DIB one.
        if (bits == 4) {
            // At 4 bits, row 0 holds values 0 and 7, with the first pixel in the high nibble.
            EXPECT_EQ(image.PixelData()[0], 0x07);  // pixel 0 high nibble 0, pixel 1 low nibble 7
        }
        if (bits == 1) {
            // At 1 bit, row 0 values 0, 7, 14, 21 and so on mask to 0, 1, 0, 1, giving 0b01010101.
            EXPECT_EQ(image.PixelData()[0], 0x55);  // 0,1,0,1... most significant bit first
        }
    }
}

// A read outside the image on any side gives transparentIndex, and 0 while that index is -1. A
// write outside is dropped without touching the row.
TEST(RasterImage, ReadIndexOutsideGivesTheTransparentIndex) {
    CRasterImage image;
    image.Allocate(2, 2, 8, 0);
    std::memset(image.PixelData(), 9, image.header.sizeImage);
    EXPECT_EQ(image.ReadIndex(-1, 0), 0);
    image.transparentIndex = 5;
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}}) EXPECT_EQ(image.ReadIndex(x, y), 5);
    image.WriteIndex(2, 0, 1);  // ignored
    EXPECT_EQ(image.ReadIndex(1, 0), 9);
}

// The colour value is laid out as 0x00BBGGRR. A 24-bit pixel x starts at byte 3 * x and is stored
// blue, green, red.
TEST(RasterImage, WriteColourTakesRedInTheLowestByte) {
    CRasterImage colour;
    colour.Allocate(2, 1, 24, 0);
    colour.WriteColour(1, 0, 0x00332211);
    EXPECT_EQ(colour.PixelData()[3], 0x33);  // blue
    EXPECT_EQ(colour.PixelData()[5], 0x11);  // red
    colour.WriteColour(2, 0, 0xFFFFFF);      // outside: nothing
    // On an indexed image WriteColour stores the nearest palette entry. Entry 4 (0x11, 0x22, 0x30)
    // is 3 away from the requested colour, and every other entry is black.
    CRasterImage indexed;
    indexed.Allocate(2, 1, 8, 0);
    indexed.SetPaletteEntry(4, 0x11, 0x22, 0x30, 0);
    indexed.WriteColour(0, 0, 0x00332211);
    EXPECT_EQ(indexed.ReadIndex(0, 0), 4);
}

// Only whole 3-byte pixels inside both the given size and the row stride are swapped. With stride
// 8, pixels at bytes 0 and 3 swap, while bytes 6 to 8 would cross byte 8 and stay as they are.
TEST(RasterImage, SwapRedBlueStopsAtTheRowStride) {
    CRasterImage image;
    image.Allocate(2, 1, 24, 0);  // stride 8
    std::uint8_t row[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    image.SwapRedBlue(row, sizeof row);
    const std::uint8_t expected[12] = {3, 2, 1, 6, 5, 4, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(std::memcmp(row, expected, sizeof row), 0);

    CRasterImage indexed;
    indexed.Allocate(2, 1, 8, 0);
    indexed.SwapRedBlue(row, sizeof row);  // images with palette: nothing
    EXPECT_EQ(std::memcmp(row, expected, sizeof row), 0);
}

// Channel masks, one 16-bit pixel value, and the blue, green and red bytes it must become.
struct PackedCase {
    const char* name;
    std::uint32_t red, green, blue;
    std::uint16_t value;
    std::uint8_t outBlue, outGreen, outRed;
};

class ExpandPackedRowsTest : public ::testing::TestWithParam<PackedCase> {};

// Each channel is shifted so that its highest mask bit lands on bit 7 of its byte, with the bits
// below left zero. A 5-bit full channel gives 0xF8, and the 6-bit green gives 0xFC; the lowest 565
// green bit, 0x0020, becomes 0x04.
TEST_P(ExpandPackedRowsTest, PutsEachChannelIntoTheTopOfItsByte) {
    const PackedCase& c = GetParam();
    // 3 x 2 pixels converted in place: the 16-bit rows (8 bytes each) lie at
    // the start of the 24-bit rows (12 bytes each).
    CRasterImage image;
    image.Allocate(3, 2, 24, 0);
    // The 16-bit source rows hold 6 bytes of pixels padded to 8, written little-endian, and only
    // pixel (2, 1) is non-zero.
    std::uint8_t* p = image.PixelData();
    std::memset(p, 0, image.header.sizeImage);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const std::uint16_t w = (y == 1 && x == 2) ? c.value : 0;
            p[y * 8 + 2 * x] = static_cast<std::uint8_t>(w);
            p[y * 8 + 2 * x + 1] = static_cast<std::uint8_t>(w >> 8);
        }
    image.ExpandPackedRows(p, c.red, c.green, c.blue, 16);
    // In the 24-bit output, row 1 starts at rowStride 12 and pixel 2 at byte 6.
    const std::uint8_t* px = p + 1 * image.rowStride + 6;
    EXPECT_EQ(px[0], c.outBlue);
    EXPECT_EQ(px[1], c.outGreen);
    EXPECT_EQ(px[2], c.outRed);
    // Row 0 must come out all zero, so the expansion must not overwrite source bytes before it has
    // read them.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(p[i], 0) << "bottom row byte " << i;
}

// In highMaskBitsIgnored, the red mask bits above bit 15 take no part, so it decodes like red555.
INSTANTIATE_TEST_SUITE_P(Masks, ExpandPackedRowsTest,
                         ::testing::Values(PackedCase{"white565", 0xF800, 0x07E0, 0x001F, 0xFFFF, 0xF8, 0xFC, 0xF8},
                                           PackedCase{"white555", 0x7C00, 0x03E0, 0x001F, 0x7FFF, 0xF8, 0xF8, 0xF8},
                                           PackedCase{"red555", 0x7C00, 0x03E0, 0x001F, 0x7C00, 0, 0, 0xF8},
                                           PackedCase{"green565", 0xF800, 0x07E0, 0x001F, 0x0020, 0, 0x04, 0},
                                           PackedCase{"blue555", 0x7C00, 0x03E0, 0x001F, 0x0001, 0x08, 0, 0},
                                           PackedCase{"highMaskBitsIgnored", 0xFFFF7C00, 0x03E0, 0x001F, 0x7C00, 0, 0,
                                                      0xF8}),
                         [](const auto& info) { return std::string(info.param.name); });

// At 32 bits the masks are unused, and each 4-byte pixel gives its first three bytes. The source
// rows are 8 bytes, so row 1 starts at source + 8.
TEST(RasterImage, ExpandPackedRowsFrom32BitsDropsTheFourthByte) {
    CRasterImage image;
    image.Allocate(2, 2, 24, 0);
    const std::uint8_t source[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    image.ExpandPackedRows(source, 0, 0, 0, 32);
    const std::uint8_t* p = image.PixelData();
    const std::uint8_t expected[] = {1, 2, 3, 5, 6, 7};
    EXPECT_EQ(std::memcmp(p, expected, 6), 0);
    EXPECT_EQ(std::memcmp(p + image.rowStride, source + 8, 3), 0);
}

// The plane has one byte per pixel, row y starting at y * width, and starts at 0. Mirroring fails
// while there is no plane. SetAlphaAt(0, 1) writes byte 1 * 3 + 0 = 3, which mirroring within row
// 1 moves to byte 5.
TEST(RasterImage, AlphaPlaneStartsTransparentAndMirrors) {
    CRasterImage image;
    image.Allocate(3, 2, 24, 0);
    EXPECT_FALSE(image.MirrorAlphaPlane());
    image.AddAlphaPlane();
    ASSERT_NE(image.alphaPlane, nullptr);
    EXPECT_EQ(image.alphaPlane[5], 0);
    image.SetAlphaAt(0, 1, 200);
    image.SetAlphaAt(3, 1, 1);  // outside
    EXPECT_EQ(image.alphaPlane[3], 200);
    ASSERT_TRUE(image.MirrorAlphaPlane());
    EXPECT_EQ(image.alphaPlane[5], 200);
    EXPECT_EQ(image.alphaPlane[3], 0);
    image.Allocate(3, 2, 24, 0);  // a new picture drops the plane
    EXPECT_EQ(image.alphaPlane, nullptr);
}

// Every field gets a value other than its default, so that copies and take-over can be checked
// field by field. Palette entry i has red i, and pixel (x, y) holds index 10 * y + x. The alpha of
// 77 sits at plane byte 5.
CRasterImage MakeSample() {
    CRasterImage image(3);
    image.Allocate(3, 2, 8, 3);
    for (int i = 0; i < 256; ++i) image.SetPaletteEntry(i, std::uint8_t(i), 1, 2, 3);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) image.WriteIndex(x, y, static_cast<std::uint8_t>(10 * y + x));
    image.AddAlphaPlane();
    image.SetAlphaAt(2, 1, 77);
    image.transparentIndex = 11;
    image.pageCount = 4;
    image.SetHorizontalDpi(96);
    image.SetLastError("kept");
    return image;
}

// Both copies get their own block with the header fields, palette and last error; the pixels are
// checked only where copied, and the alpha plane exists only when asked for.
TEST(RasterImage, CopyConstructionCopiesWhatItIsAskedTo) {
    const CRasterImage source = MakeSample();
    struct Case {
        bool pixels;
        bool alpha;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        const CRasterImage copy(source, c.pixels, c.alpha);
        ASSERT_FALSE(copy.IsEmpty());
        EXPECT_NE(copy.dib, source.dib);
        EXPECT_EQ(copy.formatCode, 3);
        EXPECT_EQ(copy.transparentIndex, 11);
        EXPECT_EQ(copy.pageCount, 4);
        EXPECT_EQ(copy.dpiX, 96);
        EXPECT_STREQ(copy.LastError(), "kept");
        EXPECT_EQ(copy.GetPaletteEntry(200), source.GetPaletteEntry(200));
        EXPECT_EQ(copy.Width(), 3);
        if (c.pixels) {
            EXPECT_EQ(copy.ReadIndex(2, 1), 12);
        }
        EXPECT_EQ(copy.alphaPlane != nullptr, c.alpha);
        if (c.alpha) {
            EXPECT_EQ(copy.alphaPlane[5], 77);
        }
    }
}

// TakeOver moves the source's block and plane pointers into the target, drops the target's own 50
// x 50 picture, and takes transparentColour from the source, which is zero there. The source is
// left empty with no plane and transparentIndex -1.
TEST(RasterImage, TakeOverMovesBuffersAndClearsTheSource) {
    CRasterImage source = MakeSample();
    std::uint8_t* block = source.dib;
    std::uint8_t* plane = source.alphaPlane;
    CRasterImage target;
    target.Allocate(50, 50, 24, 0);
    target.transparentColour = {1, 2, 3, 0};
    target.TakeOver(source);
    EXPECT_EQ(target.dib, block);
    EXPECT_EQ(target.alphaPlane, plane);
    EXPECT_EQ(target.Width(), 3);
    EXPECT_EQ(target.transparentIndex, 11);
    EXPECT_EQ(target.transparentColour, RgbQuad{});
    EXPECT_EQ(target.ReadIndex(1, 1), 11);
    EXPECT_TRUE(source.IsEmpty());
    EXPECT_EQ(source.alphaPlane, nullptr);
    EXPECT_EQ(source.transparentIndex, -1);
    EXPECT_EQ(source.Width(), 0);
}

// For an indexed image with transparentIndex 11, the colour is palette entry 11 (blue 2, green 1,
// red 11, fourth byte 3), whatever transparentColour holds. With -1, the field is returned.
TEST(RasterImage, TransparentColourComesFromThePaletteForIndexedImages) {
    CRasterImage image = MakeSample();
    image.transparentColour = {9, 9, 9, 9};
    EXPECT_EQ(image.TransparentColour(), (RgbQuad{2, 1, 11, 3}));
    image.transparentIndex = -1;
    EXPECT_EQ(image.TransparentColour(), (RgbQuad{9, 9, 9, 9}));
}

// Mirror on every depth: odd widths end inside a byte at 1 and 4 bits.
class RasterMirror : public testing::TestWithParam<int> {};

TEST_P(RasterMirror, FlipsEveryRowAndTheAlphaPlane) {
    const int depth = GetParam();
    const int width = 11;
    const int height = 3;
    CRasterImage image;
    ASSERT_TRUE(image.Allocate(width, height, depth, 0));
    image.AddAlphaPlane();
    image.transparentIndex = 1;
    for (int i = 0; i < image.PaletteSize(); ++i) image.SetPaletteEntry(i, static_cast<std::uint8_t>(i), 0, 0, 0);
    // The pattern differs for every x in a row and stays inside each depth's range; 251 keeps the
    // 24-bit values within the red byte, where WriteColour puts the low byte.
    auto value = [&](int x, int y) { return (x * 5 + y * 3) % (depth == 24 ? 251 : (1 << depth)); };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (depth == 24) image.WriteColour(x, y, static_cast<std::uint32_t>(value(x, y)));
            else image.WriteIndex(x, y, static_cast<std::uint8_t>(value(x, y)));
            image.SetAlphaAt(x, y, static_cast<std::uint8_t>(x * 20 + y));
        }
    // Mirror reverses every row left to right, in the alpha plane too, and leaves transparentIndex
    // alone.
    ASSERT_TRUE(image.Mirror());
    EXPECT_EQ(image.transparentIndex, 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int from = width - 1 - x;
            if (depth == 24) EXPECT_EQ(test::ColourAt(image, x, height - 1 - y).red, value(from, y));
            else EXPECT_EQ(image.ReadIndex(x, y), value(from, y));
            EXPECT_EQ(image.alphaPlane[y * width + x], from * 20 + y);
        }
}

INSTANTIATE_TEST_SUITE_P(Raster, RasterMirror, testing::Values(1, 4, 8, 24));

TEST(RasterMirror, EmptyImageIsRefused) {
    CRasterImage image;
    EXPECT_FALSE(image.Mirror());
}

}  // namespace
}  // namespace velquor
