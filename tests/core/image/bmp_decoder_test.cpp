// The BMP decoder on files built in the test: header forms, pixel paths,
// run-length data and the failure messages.
#include "bmp_writer.h"

#include "core/image/bmp_decoder.h"
#include "core/image/image_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velquor {
namespace {

using test::BmpParts;
using test::MakeBmp;
using test::QuadPalette;

// Decodes a byte string held in memory. The string must stay alive until Decode returns.
bool Decode(const std::string& bytes, CBmpDecoder& image) {
    CImageStream stream(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return image.Decode(stream);
}

// Pixel indexes from the top row down, one string of hex digits a row.
std::vector<std::string> Indexes(const CRasterImage& image) {
    std::vector<std::string> rows;
    for (int top = 0; top < image.Height(); ++top) {
        std::string row;
        for (int x = 0; x < image.Width(); ++x)
            row += "0123456789abcdef"[image.ReadIndex(x, image.Height() - 1 - top) & 15];
        rows.push_back(row);
    }
    return rows;
}

// Reads three bytes of a 24-bit picture at a stored row, where row 0 is the bottom row of a
// bottom-up file. The bytes land in RgbQuad's first three fields in file order.
RgbQuad Pixel(const CRasterImage& image, int x, int y) {
    const std::uint8_t* p = image.PixelData() + y * image.rowStride + 3 * x;
    return {p[0], p[1], p[2], 0};
}

// name becomes the gtest case name, so it must be a valid identifier; message is compared exactly
// with LastError.
struct FailureCase {
    const char* name;
    std::string bytes;
    const char* message;
};

class BmpFailureTest : public ::testing::TestWithParam<FailureCase> {};

// Checks both that decoding fails and that the message matches exactly.
TEST_P(BmpFailureTest, FailsWithItsMessage) {
    CBmpDecoder image;
    EXPECT_FALSE(Decode(GetParam().bytes, image));
    EXPECT_STREQ(image.LastError(), GetParam().message);
}

// Gives every file 64 zero bytes of pixel data, so a case's failure comes from its header fields
// and not from data running out.
BmpParts Parts(int width, int height, int bitCount, std::uint32_t compression) {
    BmpParts p;
    p.width = width;
    p.height = height;
    p.bitCount = bitCount;
    p.compression = compression;
    p.pixels = std::string(64, '\0');
    return p;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BmpFailureTest,
    ::testing::Values(
        FailureCase{"Empty", "", "Not a BMP"},
        FailureCase{"ThirteenBytes", std::string("BM") + std::string(11, '\0'), "Not a BMP"},
        FailureCase{"SignatureAndShortInfo", MakeBmp(Parts(1, 1, 8, 0)).substr(0, 53), "Error reading BMP info"},
        FailureCase{"ThirtyTwoBitsRle", MakeBmp(Parts(1, 1, 32, 1)), "unknown compression"},
        FailureCase{"TwentyFourBitsRle", MakeBmp(Parts(1, 1, 24, 1)), "unknown compression"},
        FailureCase{"EightBitsBitFields", MakeBmp(Parts(1, 1, 8, 3)), "compression type not supported"},
        FailureCase{"FourBitsCompressionFour", MakeBmp(Parts(1, 1, 4, 4)), "compression type not supported"},
        FailureCase{"TooManyPixels", MakeBmp(Parts(70000, 70000, 1, 0)), "Can't allocate memory"},
        FailureCase{"NoColumnsButTooManyRows", MakeBmp(Parts(0, 0x7FFF0000, 8, 0)), "Can't allocate memory"},
        FailureCase{"OnePixelRowOverTheLimit", MakeBmp(Parts(16384, 16385, 8, 0)), "Can't allocate memory"},
        FailureCase{"NegativeWidth", MakeBmp(Parts(-4, 4, 8, 0)), "Can't allocate memory"},
        FailureCase{"LowestHeight", MakeBmp(Parts(4, INT32_MIN, 8, 0)), "Can't allocate memory"}),
    [](const auto& info) { return std::string(info.param.name); });

// A row of three 8-bit pixels is padded to 4 bytes, and the file's first row is the bottom one, so
// 4 5 6 is the top row. QuadPalette entries read back as i, 0, 255-i. Resolution is rounded from
// pixels per metre: 3780 × 0.0254 = 96.01 gives 96, and 2835 gives 72.01, so 72. The header keeps
// the raw value.
TEST(BmpDecoder, ReadsEightBitRowsAndPalette) {
    BmpParts p = Parts(3, 2, 8, 0);
    p.palette = QuadPalette(256);
    p.pixels = std::string(
        "\x01\x02\x03\0"
        "\x04\x05\x06\0",
        8);  // bottom row first
    p.xPelsPerMeter = 3780;
    p.yPelsPerMeter = 2835;
    CBmpDecoder image;
    ASSERT_TRUE(Decode(MakeBmp(p), image));
    EXPECT_EQ(Indexes(image), (std::vector<std::string>{"456", "123"}));
    EXPECT_EQ(image.GetPaletteEntry(5), (RgbQuad{5, 0, 250, 0}));
    EXPECT_EQ(image.dpiX, 96);
    EXPECT_EQ(image.dpiY, 72);
    EXPECT_EQ(image.header.xPelsPerMeter, 3780);
}

TEST(BmpDecoder, ReadsABitmapWithoutFileHeader) {
    BmpParts p = Parts(2, 1, 1, 0);
    p.fileHeader = false;
    p.palette = QuadPalette(2);
    // At 1 bit per pixel, 0x40 is 0100 0000, so the first pixel is 0 and the second is 1.
    p.pixels = std::string("\x40\0\0\0", 4);
    CBmpDecoder image;
    ASSERT_TRUE(Decode(MakeBmp(p), image));
    EXPECT_EQ(Indexes(image), (std::vector<std::string>{"01"}));
    EXPECT_EQ(image.GetPaletteEntry(1), (RgbQuad{1, 0, 254, 0}));
}

TEST(BmpDecoder, ReadsTheCoreHeaderWithThreeByteEntries) {
    BmpParts p = Parts(2, 1, 8, 0);
    p.headerSize = 12;
    // Core-header palette entries are 3 bytes each, built as i, 7, 255-i.
    for (int i = 0; i < 256; ++i) p.palette += std::string{static_cast<char>(i), 7, static_cast<char>(255 - i)};
    p.pixels = std::string("\x05\xFE\0\0", 4);
    CBmpDecoder image;
    ASSERT_TRUE(Decode(MakeBmp(p), image));
    EXPECT_EQ(image.GetPaletteEntry(5), (RgbQuad{5, 7, 250, 0}));
    EXPECT_EQ(image.GetPaletteEntry(255), (RgbQuad{255, 7, 0, 0}));
    EXPECT_EQ(image.ReadIndex(1, 0), 0xFE);
    // With the 12-byte header there is no resolution field, so dpiX stays 0.
    EXPECT_EQ(image.dpiX, 0);
}

TEST(BmpDecoder, FindsThePaletteAfterALongerHeader) {
    BmpParts p = Parts(2, 1, 4, 0);
    p.headerSize = 108;  // a version 4 header
    p.palette = QuadPalette(16);
    // Each 4-bit byte holds two pixels, high nibble first: 0x3C gives 3 then c.
    p.pixels = std::string("\x3C\0\0\0", 4);
    CBmpDecoder image;
    ASSERT_TRUE(Decode(MakeBmp(p), image));
    EXPECT_EQ(image.GetPaletteEntry(12), (RgbQuad{12, 0, 243, 0}));
    EXPECT_EQ(Indexes(image), (std::vector<std::string>{"3c"}));
}

TEST(BmpDecoder, ReadsNegativeHeightTopDown) {
    BmpParts p = Parts(1, -3, 8, 0);
    p.palette = QuadPalette(256);
    p.pixels = std::string("\x01\0\0\0\x02\0\0\0\x03\0\0\0", 12);  // top row first
    CBmpDecoder image;
    ASSERT_TRUE(Decode(MakeBmp(p), image));
    // A negative height means rows are stored top-down; Height reports it as positive.
    EXPECT_EQ(image.Height(), 3);
    EXPECT_EQ(Indexes(image), (std::vector<std::string>{"1", "2", "3"}));
}

TEST(BmpDecoder, ReadsTopDownPicturesWithoutColumns) {
    for (const int bitCount : {8, 24, 32}) {
        SCOPED_TRACE(bitCount);
        CBmpDecoder image;
        // Zero width with a negative height decodes at each depth tried. In contrast, zero width
        // with 0x7FFF0000 rows fails in the failure cases.
        ASSERT_TRUE(Decode(MakeBmp(Parts(0, -12, bitCount, 0)), image));
        EXPECT_EQ(image.Width(), 0);
        EXPECT_EQ(image.Height(), 12);
    }
}

TEST(BmpDecoder, TwoBitFileGivesAnUnwrittenFourBitImage) {
    BmpParts p = Parts(4, 1, 2, 0);
    p.palette = QuadPalette(16);
    p.pixels = std::string("\xFF\xFF\xFF\xFF", 4);
    CBmpDecoder image;
    ASSERT_TRUE(Decode(MakeBmp(p), image));
    EXPECT_EQ(image.BitsPerPixel(), 4);
    EXPECT_EQ(image.PaletteSize(), 16);
    // The file's 0xFF bytes do not reach the picture: it is widened to 4 bits per pixel with 16
    // palette entries, and every index reads 0.
    EXPECT_EQ(Indexes(image), (std::vector<std::string>{"0000"}));
}

TEST(BmpDecoder, SixteenBitsDefaultTo555AndTakeBitFieldMasks) {
    // One pixel 0xFFFF and one pure red: 5-5-5 without masks, 5-6-5 with them.
    const std::string pixels("\xFF\xFF\x00\xF8", 4);
    BmpParts plain = Parts(2, 1, 16, 0);
    plain.pixels = pixels;
    CBmpDecoder image;
    ASSERT_TRUE(Decode(MakeBmp(plain), image));
    EXPECT_EQ(image.BitsPerPixel(), 24);
    EXPECT_EQ(Pixel(image, 0, 0), (RgbQuad{0xF8, 0xF8, 0xF8, 0}));
    // The bytes 00 F8 form the word 0xF800. With the 5-5-5 mask 0x7C00 that leaves 0x7800; shifted
    // down by 10 this is 0x1E, and moved to the top of the byte it is 0xF0.
    EXPECT_EQ(Pixel(image, 1, 0), (RgbQuad{0, 0, 0xF0, 0}));  // bit 15 lies outside 0x7C00

    BmpParts fields = Parts(2, 1, 16, 3);
    fields.pixels = pixels;
    test::PutLe(fields.masks, 0xF800, 4);
    test::PutLe(fields.masks, 0x07E0, 4);
    test::PutLe(fields.masks, 0x001F, 4);
    CBmpDecoder masked;
    ASSERT_TRUE(Decode(MakeBmp(fields), masked));
    // With 5-6-5 masks, 0xFFFF gives 0x1F << 3 = 0xF8 for the 5-bit channels and 0x3F << 2 = 0xFC
    // for the 6-bit one.
    EXPECT_EQ(Pixel(masked, 0, 0), (RgbQuad{0xF8, 0xFC, 0xF8, 0}));
    EXPECT_EQ(Pixel(masked, 1, 0), (RgbQuad{0, 0, 0xF8, 0}));
}

// Rows wide enough for the 16-pixel steps, with odd widths (row padding in
// the file and in the picture): whole, and cut short inside the second row,
// which then widens the rows it holds in place.
TEST(BmpDecoder, WideSixteenBitRowsWidenEveryPixel) {
    for (const int width : {21, 40}) {
        SCOPED_TRACE(width);
        constexpr int kHeight = 3;
        // Rows are 2 bytes a pixel, rounded up to 4 bytes: width 21 gives 44 bytes, and width 40
        // gives 80.
        const int fileStride = (width + 1) / 2 * 4;
        BmpParts p = Parts(width, kHeight, 16, 3);
        for (const std::uint32_t mask : {0xF800u, 0x07E0u, 0x001Fu}) test::PutLe(p.masks, mask, 4);
        for (int i = 0; i < fileStride * kHeight; ++i) p.pixels.push_back(static_cast<char>(i * 73 + 11));
        const auto expected = [&](int x, int y) {
            const std::size_t at = static_cast<std::size_t>(y * fileStride + 2 * x);
            const std::uint32_t w = static_cast<std::uint8_t>(p.pixels[at]) |
                                    static_cast<std::uint32_t>(static_cast<std::uint8_t>(p.pixels[at + 1])) << 8;
            // Restates the 5-6-5 widening from the little-endian word. The low 5 bits go to the
            // first field, bits 5–10 become (w >> 3) & 0xFC, and bits 11–15 become (w >> 8) &
            // 0xF8.
            return RgbQuad{static_cast<std::uint8_t>((w & 0x1F) << 3), static_cast<std::uint8_t>((w >> 3) & 0xFC),
                           static_cast<std::uint8_t>((w >> 8) & 0xF8), 0};
        };
        for (const bool cut : {false, true}) {
            SCOPED_TRACE(cut ? "cut" : "whole");
            BmpParts file = p;
            // fileStride + 5 bytes leave one whole row, then two pixels and half of a third in the
            // second row. Only the first row is then checked pixel by pixel.
            if (cut) file.pixels.resize(static_cast<std::size_t>(fileStride + 5));
            CBmpDecoder image;
            ASSERT_TRUE(Decode(MakeBmp(file), image));
            const int rows = cut ? 1 : kHeight;
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < width; ++x) ASSERT_EQ(Pixel(image, x, y), expected(x, y)) << x << ", " << y;
            // Bytes past width × 3 in each stored row must be zero, including rows the data never
            // reached.
            for (int y = 0; y < kHeight; ++y)
                for (int i = width * 3; i < image.rowStride; ++i)
                    ASSERT_EQ(image.PixelData()[y * image.rowStride + i], 0) << y;
        }
    }
}

TEST(BmpDecoder, ThirtyTwoBitsTakeBlueGreenRedOrTheirMasks) {
    struct Case {
        std::uint32_t compression;
        std::vector<std::uint32_t> masks;  // red, green, blue
        RgbQuad second;                    // of the bytes 05 06 07 08
    };
    for (const Case& c :
         {Case{0, {}, {5, 6, 7, 0}}, Case{3, {0xFF0000, 0xFF00, 0xFF}, {5, 6, 7, 0}},
          Case{3, {0xFF, 0xFF00, 0xFF0000}, {7, 6, 5, 0}}, Case{3, {0xFF000000, 0xFF0000, 0xFF00}, {6, 7, 8, 0}},
          Case{3, {0x3FF00000, 0x000FFC00, 0x000003FF}, {0x81, 0x70, 0x20, 0}}}) {
        BmpParts p = Parts(2, 2, 32, c.compression);
        for (std::uint32_t mask : c.masks) test::PutLe(p.masks, mask, 4);
        p.pixels = std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10", 16);
        CBmpDecoder image;
        ASSERT_TRUE(Decode(MakeBmp(p), image)) << "compression " << c.compression;
        EXPECT_EQ(Pixel(image, 1, 0), c.second) << "masks " << (c.masks.empty() ? 0 : c.masks[0]);
    }
}

// RLE data is count/value pairs. A zero count starts an escape: 00 00 ends a line, 00 01 ends the
// picture, 00 02 dx dy moves the position, and 00 n is a literal of n pixels. Rows are given from
// the top, as Indexes prints them.
struct RleCase {
    const char* name;
    int bitCount;
    std::uint32_t compression;
    int width;
    int height;
    std::string data;
    std::vector<std::string> rows;  // from the top
};

class BmpRleTest : public ::testing::TestWithParam<RleCase> {};

// For example, 03 07 00 00 02 09 00 01 at 4 × 2 fills the bottom row with 777 and one untouched 0.
// It then ends the line, fills 99 in the row above, and ends the picture, so the top row reads
// 9900.
TEST_P(BmpRleTest, DecodesRuns) {
    const RleCase& c = GetParam();
    BmpParts p = Parts(c.width, c.height, c.bitCount, c.compression);
    p.palette = QuadPalette(c.bitCount == 4 ? 16 : 256);
    p.pixels = c.data;
    CBmpDecoder image;
    ASSERT_TRUE(Decode(MakeBmp(p), image));
    EXPECT_EQ(Indexes(image), c.rows);
}

// A padding byte that is not dropped is taken as the next count, which shows in the rows.
INSTANTIATE_TEST_SUITE_P(
    Streams, BmpRleTest,
    ::testing::Values(
        RleCase{
            "Rle8RunsAndEndOfLine", 8, 1, 4, 2, std::string("\x03\x07\x00\x00\x02\x09\x00\x01", 8), {"9900", "7770"}},
        RleCase{"Rle8OddLiteralIsPadded",
                8,
                1,
                5,
                1,
                std::string("\x00\x03\x01\x02\x03\x00\x02\x05\x00\x01", 10),
                {"12355"}},
        RleCase{
            "Rle8EvenLiteralIsNot", 8, 1, 5, 1, std::string("\x00\x04\x01\x02\x03\x04\x01\x05\x00\x01", 10), {"12345"}},
        RleCase{"Rle8DeltaSkipsWithIndexZero",
                8,
                1,
                4,
                2,
                std::string("\x01\x01\x00\x02\x02\x01\x01\x02\x00\x01", 10),
                {"0002", "1000"}},
        RleCase{"Rle8EndsWithTheData", 8, 1, 4, 2, std::string("\x02\x03\x00\x00\x04", 5), {"0000", "3300"}},
        RleCase{"Rle8RunsPastTheRowAndTheTop", 8, 1, 2, 1, std::string("\x09\x04\x00\x00\x05\x06\x00\x01", 8), {"44"}},
        RleCase{"Rle4RunAlternatesNibbles", 4, 2, 5, 1, std::string("\x05\x12\x00\x01", 4), {"12121"}},
        RleCase{"Rle4ThreePixelLiteralHasNoPadding",
                4,
                2,
                5,
                1,
                std::string("\x00\x03\x12\x30\x02\x45\x00\x01", 8),
                {"12345"}},
        RleCase{"Rle4FivePixelLiteralIsPadded",
                4,
                2,
                6,
                1,
                std::string("\x00\x05\x12\x34\x50\x00\x01\x60\x00\x01", 10),
                {"123456"}},
        RleCase{"Rle4RunAfterAnOddRunStartsWithTheHighNibble",
                4,
                2,
                4,
                1,
                std::string("\x01\x70\x03\x12\x00\x01", 6),
                {"7121"}},
        RleCase{"Rle8IntoAFourBitImage", 4, 1, 4, 1, std::string("\x02\x12\x00\x01", 4), {"1212"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BmpDecoder, UncompressedDataCutShortStillDecodes) {
    BmpParts p = Parts(4, 2, 8, 0);
    p.palette = QuadPalette(256);
    p.pixels = std::string("\x01\x02\x03\x04\x05", 5);
    CBmpDecoder image;
    ASSERT_TRUE(Decode(MakeBmp(p), image));
    // Only 5 of the 8 bytes exist. The bottom row gets 1234, the row above gets 5 and then zeros,
    // and decoding still reports success.
    EXPECT_EQ(Indexes(image), (std::vector<std::string>{"5000", "1234"}));
}

TEST(BmpDecoder, ThirtyTwoBitDataCutShortKeepsTheRowsItReaches) {
    // 3 x 3, bottom-up; the file ends after one row and one byte more.
    for (const std::uint32_t compression : {0u, 3u}) {
        BmpParts p = Parts(3, 3, 32, compression);
        if (compression == 3)
            for (const std::uint32_t mask : {0xFFu, 0xFF00u, 0xFF0000u})  // red in byte 0
                test::PutLe(p.masks, mask, 4);
        // One whole 12-byte row and one more byte; the single 0x0A lands in the first byte of the
        // second stored row.
        p.pixels = std::string("\x01\x02\x03\x00\x04\x05\x06\x00\x07\x08\x09\x00\x0A", 13);
        CBmpDecoder image;
        ASSERT_TRUE(Decode(MakeBmp(p), image));
        // Stored rows run bottom-up, as the file's do.
        const RgbQuad first = compression == 0 ? RgbQuad{1, 2, 3, 0} : RgbQuad{3, 2, 1, 0};
        // With compression 0 the lone byte goes to the first field. With red in byte 0, it goes to
        // the third.
        const RgbQuad cut = compression == 0 ? RgbQuad{0x0A, 0, 0, 0} : RgbQuad{0, 0, 0x0A, 0};
        const RgbQuad black{};
        EXPECT_EQ(Pixel(image, 0, 0), first);
        EXPECT_EQ(Pixel(image, 0, 1), cut);
        EXPECT_EQ(Pixel(image, 1, 1), black);
        for (int x = 0; x < 3; ++x) EXPECT_EQ(Pixel(image, x, 2), black);
    }
}

TEST(BmpDecoder, ZeroDataOffsetReadsPixelsWhereThePaletteEnds) {
    BmpParts p = Parts(1, 1, 24, 0);
    p.zeroDataOffset = true;
    // At 24 bits the one pixel takes 3 bytes plus 1 byte of row padding, and with no palette the
    // pixels follow the header directly.
    p.pixels = std::string("\x0A\x0B\x0C\x00", 4);
    CBmpDecoder image;
    ASSERT_TRUE(Decode(MakeBmp(p), image));
    EXPECT_EQ(Pixel(image, 0, 0), (RgbQuad{10, 11, 12, 0}));
}

}  // namespace
}  // namespace velquor
