/*
 * Builds GIF files with MakeGif from GifFrame descriptions whose indices are known, decodes them
 * through LoadBytes and reads the indices back by row from the top. Table and Frame make the
 * palettes and index patterns. ExpectPixels compares each file row with the picture row that a
 * row-order vector maps it to, either straight or interlaced. Parameterised suites cover the depth
 * chosen by table size, white entries for transparency, truncated and refused files, and crafted
 * code streams; the last test feeds hand-packed codes straight to CGifLzwDecoder.
 */
#include "decoder_test_support.h"
#include "gif_test_writer.h"

#include "core/image/gif_decoder.h"
#include "core/image/gif_lzw_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace velquor::test {
namespace {

// A table of n entries whose entry i is (i, 2i, 255 - i), never white.
std::vector<std::uint8_t> Table(int entries) {
    // Entry bytes are in file order red, green, blue; 2i wraps past 255, so entry 200 is (200,
    // 144, 55).
    std::vector<std::uint8_t> table;
    for (int i = 0; i < entries; ++i) {
        table.push_back(static_cast<std::uint8_t>(i));
        table.push_back(static_cast<std::uint8_t>(2 * i));
        table.push_back(static_cast<std::uint8_t>(255 - i));
    }
    return table;
}

// Pixel i is (7i + i / width) % colours, where the row term shifts each row's pattern; for width
// 13 and 4 colours, i = 13 gives (91 + 1) % 4 = 0.
GifFrame Frame(int width, int height, int colours, int minimumCodeSize) {
    GifFrame frame;
    frame.width = width;
    frame.height = height;
    frame.minimumCodeSize = minimumCodeSize;
    for (int i = 0; i < width * height; ++i)
        frame.pixels.push_back(static_cast<std::uint8_t>((i * 7 + i / width) % colours));
    return frame;
}

// fileRowToPicture[k] is the picture row, counted from the top, that file row k must land in.
void ExpectPixels(const CRasterImage& image, const GifFrame& frame, const std::vector<int>& fileRowToPicture) {
    ASSERT_EQ(image.Width(), frame.width);
    ASSERT_EQ(image.Height(), frame.height);
    for (int k = 0; k < frame.height; ++k)
        for (int x = 0; x < frame.width; ++x)
            ASSERT_EQ(IndexAt(image, x, fileRowToPicture[static_cast<std::size_t>(k)]),
                      frame.pixels[static_cast<std::size_t>(k * frame.width + x)])
                << "file row " << k << " x " << x;
}

std::vector<int> Straight(int height) {
    std::vector<int> rows;
    for (int i = 0; i < height; ++i) rows.push_back(i);
    return rows;
}

struct DepthCase {
    const char* name;
    int tableEntries;
    int minimumCodeSize;
    int depth;
};

class GifDepth : public testing::TestWithParam<DepthCase> {};

// Palette entries come back blue first, and entries past the table must be all zero.
TEST_P(GifDepth, TableSizeChoosesDepthAndEveryPixelSurvives) {
    const DepthCase& c = GetParam();
    // 13 wide: rows end inside a byte at 1 and 4 bits.
    const GifFrame frame = Frame(13, 5, c.tableEntries, c.minimumCodeSize);
    CRasterImage image;
    ASSERT_TRUE(LoadBytes(MakeGif(20, 20, Table(c.tableEntries), {frame}), kFormatGif, image));
    EXPECT_EQ(image.BitsPerPixel(), c.depth);
    ExpectPixels(image, frame, Straight(frame.height));
    for (int i = 0; i < image.PaletteSize(); ++i) {
        const RgbQuad expected = i < c.tableEntries
                                     ? RgbQuad{static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(2 * i),
                                               static_cast<std::uint8_t>(i), 0}
                                     : RgbQuad{};
        EXPECT_EQ(image.GetPaletteEntry(i), expected) << "entry " << i;
    }
}

// Depth is 1, 4 or 8: four entries still give 4 bits, and 32 entries give 8 bits with entries 32
// to 255 black.
INSTANTIATE_TEST_SUITE_P(Gif, GifDepth,
                         testing::Values(DepthCase{"TwoColours", 2, 2, 1}, DepthCase{"FourColours", 4, 2, 4},
                                         DepthCase{"SixteenColours", 16, 4, 4},
                                         DepthCase{"ThirtyTwoColoursRestBlack", 32, 5, 8},
                                         DepthCase{"FullTable", 256, 8, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TransparencyCase {
    const char* name;
    int tableEntries;
    bool whiteInTable;
    int transparent;
    std::vector<int> whiteEntries;  // entries expected white besides the table's own
    int depth;
};

class GifTransparency : public testing::TestWithParam<TransparencyCase> {};

// Checks which palette entries the decoder makes white for a transparent index, and that the
// others keep their table colour (red byte only).
TEST_P(GifTransparency, EntriesPastTheTableBecomeWhite) {
    const TransparencyCase& c = GetParam();
    std::vector<std::uint8_t> table = Table(c.tableEntries);
    // Bytes 30 to 32 are entry 10, made white; only the 256-entry case sets it.
    if (c.whiteInTable) table[30] = table[31] = table[32] = 255;
    GifFrame frame = Frame(4, 2, c.tableEntries, 8);
    frame.transparentIndex = c.transparent;
    CRasterImage image;
    ASSERT_TRUE(LoadBytes(MakeGif(4, 2, table, {frame}), kFormatGif, image));
    EXPECT_EQ(image.BitsPerPixel(), c.depth);
    EXPECT_EQ(image.transparentIndex, c.transparent);
    for (int i = 0; i < image.PaletteSize(); ++i) {
        const bool madeWhite = std::find(c.whiteEntries.begin(), c.whiteEntries.end(), i) != c.whiteEntries.end();
        const RgbQuad entry = image.GetPaletteEntry(i);
        if (madeWhite) {
            EXPECT_EQ(entry, (RgbQuad{255, 255, 255, 0})) << "entry " << i;
        } else if (i < c.tableEntries) {
            EXPECT_EQ(entry.red, table[static_cast<std::size_t>(3 * i)]) << "entry " << i;
        }
    }
}

// Half-open range: Range(4, 16) is 4 through 15.
std::vector<int> Range(int from, int to) {
    std::vector<int> values;
    for (int i = from; i < to; ++i) values.push_back(i);
    return values;
}

// A 4-entry table at depth 4 fills entries 4 to 15 with white; a full table without white turns
// entry 255 white; a full table that already holds white is left alone.
INSTANTIATE_TEST_SUITE_P(Gif, GifTransparency,
                         testing::Values(TransparencyCase{"ShortTableFilledWithWhite", 4, false, 3, Range(4, 16), 4},
                                         TransparencyCase{
                                             "FullTableWithoutWhiteGetsWhiteLast", 256, false, 7, {255}, 8},
                                         TransparencyCase{"FullTableWithWhiteUnchanged", 256, true, 7, {}, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

// Heights 1, 2, 4, 9 and 17 leave some of the four interlace passes empty or only partly filled.
TEST(GifDecoder, InterlacedRowsLandInPassOrder) {
    // 16 colours (4-bit rows) and 256 (8-bit rows, also without padding).
    for (int colours : {16, 256})
        for (int width : {5, 8})
            for (int height : {4, 1, 2, 9, 17}) {
                GifFrame frame = Frame(width, height, colours, 8);
                frame.interlaced = true;
                CRasterImage image;
                ASSERT_TRUE(LoadBytes(MakeGif(width, height, Table(colours), {frame}), kFormatGif, image));
                ExpectPixels(image, frame, InterlacedRowOrder(height));
            }
    // For height 4, pass 1 takes row 0, pass 2 (from row 4) nothing, pass 3 row 2 and pass 4 rows
    // 1 and 3, so file rows land at 0, 2, 1, 3.
    EXPECT_EQ(InterlacedRowOrder(4), (std::vector<int>{0, 2, 1, 3}));
}

// The image is the first frame: its delay is kept and the second frame's transparency is not
// applied.
TEST(GifDecoder, AnimationGivesItsFirstFrameAndDelay) {
    GifFrame first = Frame(6, 4, 4, 2);
    first.graphicControl = true;
    first.delay = 7;
    GifFrame second = Frame(3, 3, 2, 2);
    second.graphicControl = true;
    second.delay = 50;
    second.transparentIndex = 1;
    CRasterImage image;
    ASSERT_TRUE(LoadBytes(MakeGif(10, 10, Table(4), {first, second}), kFormatGif, image));
    EXPECT_EQ(image.frameDelay, 7);
    EXPECT_EQ(image.transparentIndex, -1);
    ExpectPixels(image, first, Straight(4));
}

// The local table's two entries override the 256 global ones and give depth 1; entry 1 is bytes 4,
// 5, 6, returned as {6, 5, 4, 0}.
TEST(GifDecoder, LocalTableReplacesGlobalAndSetsDepth) {
    GifFrame frame = Frame(3, 2, 2, 2);
    frame.localTable = {1, 2, 3, 4, 5, 6};
    CRasterImage image;
    ASSERT_TRUE(LoadBytes(MakeGif(8, 8, Table(256), {frame}), kFormatGif, image));
    EXPECT_EQ(image.BitsPerPixel(), 1);
    EXPECT_EQ(image.GetPaletteEntry(1), (RgbQuad{6, 5, 4, 0}));
}

TEST(GifDecoder, LongDataFillsAndClearsTheCodeTable) {
    // 256 colours in a pattern that repeats with variations: strings grow
    // long, codes reach 12 bits and the encoder clears the full table.
    GifFrame frame;
    frame.width = 300;
    frame.height = 200;
    std::uint32_t seed = 12345;
    for (int i = 0; i < frame.width * frame.height; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Every 37th pixel takes bits 16 to 23 of the state, breaking runs so the string table
        // keeps growing.
        frame.pixels.push_back(static_cast<std::uint8_t>((i % 37 == 0) ? (seed >> 16) : (i / 3) % 256));
    }
    CRasterImage image;
    ASSERT_TRUE(LoadBytes(MakeGif(300, 200, Table(256), {frame}), kFormatGif, image));
    ExpectPixels(image, frame, Straight(frame.height));
}

class GifTruncated : public testing::TestWithParam<int> {};

TEST_P(GifTruncated, KeepsTheRowsBeforeTheCut) {
    const int width = GetParam();
    const GifFrame frame = Frame(width, 30, 256, 8);
    const std::string whole = MakeGif(width, 30, Table(256), {frame});
    // The file ends with the one-byte trailer, preceded by the sub-blocked LZW data, so this is
    // where that data starts.
    const std::size_t dataStart = whole.size() - 1 - GifSubBlocks(EncodeGifLzw(frame.pixels, 8)).size();
    // Keeps the first 600 data bytes; the checks below require the cut to fall after row 3 and
    // before row 30.
    const std::string cut = whole.substr(0, dataStart + 600);
    CRasterImage image;
    // A cut file still loads, at its full declared height.
    ASSERT_TRUE(LoadBytes(cut, kFormatGif, image));
    ASSERT_EQ(image.Height(), 30);
    int fullRows = 0;
    for (int row = 0; row < 30; ++row) {
        bool same = true;
        for (int x = 0; x < width; ++x)
            same = same && IndexAt(image, x, row) == frame.pixels[static_cast<std::size_t>(row * width + x)];
        if (!same) break;
        ++fullRows;
    }
    EXPECT_GT(fullRows, 3);
    EXPECT_LT(fullRows, 30);
    // Row fullRows may be partly decoded and is skipped; every later row must still hold index 0.
    for (int row = fullRows + 1; row < 30; ++row)
        for (int x = 0; x < width; ++x) ASSERT_EQ(IndexAt(image, x, row), 0) << "row " << row;
}

// 40: rows decoded in place; 41: rows padded, through the line buffer.
INSTANTIATE_TEST_SUITE_P(Gif, GifTruncated, testing::Values(40, 41));

// Decodes every prefix of a two-frame interlaced file with transparency.
TEST(GifDecoder, EveryPrefixDecodesOrFailsCleanly) {
    GifFrame frame = Frame(9, 7, 16, 4);
    frame.transparentIndex = 2;
    frame.interlaced = true;
    const std::string whole = MakeGif(9, 7, Table(16), {frame, Frame(2, 2, 2, 2)});
    for (std::size_t n = 0; n <= whole.size(); ++n) {
        CRasterImage image;
        const bool ok = LoadBytes(whole.substr(0, n), kFormatGif, image);
        // Below 13 bytes the 6-byte signature and the 7-byte screen descriptor are incomplete, so
        // decoding must fail.
        if (n < 13) {
            EXPECT_FALSE(ok) << n;
        }
        if (ok) {
            EXPECT_EQ(image.Width(), 9);
        }
    }
}

struct RefusalCase {
    const char* name;
    std::string bytes;
};

class GifRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(GifRefusal, GivesNoPicture) {
    CRasterImage image;
    EXPECT_FALSE(LoadBytes(GetParam().bytes, kFormatGif, image));
    EXPECT_TRUE(image.IsEmpty());
}

// Signature GIF7 instead of GIF8; a file with no image; and a screen descriptor (1x1, no global
// table) followed by 0x99, which is no block the decoder knows.
INSTANTIATE_TEST_SUITE_P(
    Gif, GifRefusal,
    testing::Values(RefusalCase{"Empty", ""},
                    RefusalCase{"WrongSignature", "GIF7" + MakeGif(1, 1, Table(2), {Frame(1, 1, 2, 2)}).substr(4)},
                    RefusalCase{"HeaderOnly", MakeGif(1, 1, {}, {})},
                    RefusalCase{"UnknownBlockBeforeImage", "GIF89a\x01\x00\x01\x00\x00\x00\x00\x99"}),
    [](const auto& info) { return std::string(info.param.name); });

// The screen is 50x40 but the image 3x2: the image takes the descriptor's size, and with no table
// every palette entry is zero.
TEST(GifDecoder, DescriptorSizeWinsOverScreenAndMissingTableIsBlack) {
    const GifFrame frame = Frame(3, 2, 4, 2);
    CRasterImage image;
    ASSERT_TRUE(LoadBytes(MakeGif(50, 40, {}, {frame}), kFormatGif, image));
    EXPECT_EQ(image.Width(), 3);
    EXPECT_EQ(image.Height(), 2);
    for (int i = 0; i < image.PaletteSize(); ++i) EXPECT_EQ(image.GetPaletteEntry(i), RgbQuad{});
}

// Crafted code data must end the image without reading or writing outside
// its buffers; the rows it does not reach stay index 0.
struct CraftedCase {
    const char* name;
    int minimumCodeSize;
    std::string codes;
};

class GifCraftedCodes : public testing::TestWithParam<CraftedCase> {};

// Builds a 16x16 image by hand after the header: separator 0x2C, a 9-byte descriptor (left and top
// 0, width and height 16, no flags), the minimum code size and the crafted codes, with no trailer
// after them.
TEST_P(GifCraftedCodes, EndTheImageSafely) {
    const CraftedCase& c = GetParam();
    std::string file = MakeGif(16, 16, Table(256), {});
    file.pop_back();  // trailer
    file += "\x2C";
    file += std::string("\0\0\0\0\x10\0\x10\0\0", 9);
    file.push_back(static_cast<char>(c.minimumCodeSize));
    file += GifSubBlocks(c.codes);
    CRasterImage image;
    ASSERT_TRUE(LoadBytes(file, kFormatGif, image));
    EXPECT_EQ(image.Width(), 16);
    // The bottom-right pixel is the last the data could reach; with these codes it must stay 0.
    EXPECT_EQ(IndexAt(image, 15, 15), 0);
}

std::string Repeated(char byte, std::size_t count) { return std::string(count, byte); }

// Cases: all-ones bytes with 8-bit codes, repeated 0x7E at minimum size 2, minimum sizes 1 and 10
// outside the usual range, 0x24 bytes, and no data at all.
INSTANTIATE_TEST_SUITE_P(Gif, GifCraftedCodes,
                         testing::Values(CraftedCase{"CodesPastTheTable", 8, Repeated('\xFF', 200)},
                                         CraftedCase{"NoClearCodeAndHighCodes", 2, Repeated('\x7E', 40)},
                                         CraftedCase{"CodeSizeOne", 1, Repeated('\x00', 20)},
                                         CraftedCase{"CodeSizeTen", 10, Repeated('\x00', 20)},
                                         CraftedCase{"OnlyClearCodes", 2, Repeated('\x24', 50)},
                                         CraftedCase{"NoData", 8, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GifLzwDecoder, CodeBeyondTheNextEntryRepeatsThePreviousString) {
    // Minimum size 2: clear 4, end 5. Codes 4, 1, 7 (beyond the next entry 6),
    // then 5, in 3-bit codes; 7 is read as the entry being defined: "1 1".
    const int codes[] = {4, 1, 7, 5};
    // Packs the 3-bit codes LSB first: 4 + (1 << 3) + (7 << 6) + (5 << 9) = 3020 = 0x0BCC, sent as
    // one 2-byte sub-block 0xCC, 0x0B, then the 0 terminator.
    std::uint32_t word = 0;
    int bits = 0;
    for (int code : codes) {
        word |= static_cast<std::uint32_t>(code) << bits;
        bits += 3;
    }
    const std::uint8_t blocks[] = {2, static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8), 0};
    std::vector<std::uint8_t> out(8);
    CGifLzwDecoder decoder;
    // Decode takes the minimum code size, the sub-blocks and an 8-byte output, and reports the
    // pixels written and whether the end code was reached.
    const CGifLzwDecoder::Result result = decoder.Decode(2, blocks, sizeof blocks, out.data(), out.size());
    EXPECT_TRUE(result.reachedEndCode);
    // Clear, then 1 writes one pixel and 7 writes the two of 1 1, giving three pixels; the end
    // code stops decoding before the buffer fills.
    ASSERT_EQ(result.pixels, 3u);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 1);
    EXPECT_EQ(out[2], 1);
}

}  // namespace
}  // namespace velquor::test
