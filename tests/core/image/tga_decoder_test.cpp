/*
 * Tests the TGA decoder by building files byte by byte. TgaFile holds header fields and payload,
 * Build serialises them into an 18-byte header followed by the id, colour map and pixel data, and
 * LoadBytes decodes the result into a CRasterImage. Parameterised suites check each pixel kind,
 * the stored row and column orders, and run-length packets against the same picture in raw rows. A
 * last suite checks the messages left in LastError when a file is refused.
 */
#include "decoder_test_support.h"

#include "core/image/tga_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace velquor::test {
namespace {

// Type 2 is uncompressed true colour, 1 colour-mapped, 3 grey and 10 run-length true colour.
// Descriptor bit 0x20 means rows top to bottom, 0x10 right to left, and the low 4 bits count alpha
// bits.
struct TgaFile {
    int type = 2;
    int depth = 24;
    int width = 0;
    int height = 0;
    int descriptor = 0;
    std::string id;
    int mapFirst = 0;
    int mapLength = 0;
    int mapBits = 24;
    std::string map;
    std::string data;
};

// The fields are id length, a colour map flag set when mapLength is non-zero, type, the map's
// first index, length and entry bits, a zero x and y origin, width, height, depth and descriptor.
// The multi-byte fields are written little-endian.
std::string Build(const TgaFile& f) {
    std::string out;
    out.push_back(static_cast<char>(f.id.size()));
    out.push_back(f.mapLength ? 1 : 0);
    out.push_back(static_cast<char>(f.type));
    PutLe16(out, f.mapFirst);
    PutLe16(out, f.mapLength);
    out.push_back(static_cast<char>(f.mapBits));
    PutLe16(out, 0);
    PutLe16(out, 0);
    PutLe16(out, f.width);
    PutLe16(out, f.height);
    out.push_back(static_cast<char>(f.depth));
    out.push_back(static_cast<char>(f.descriptor));
    return out + f.id + f.map + f.data;
}

struct Pixel {
    RgbQuad colour;
    // colour is read back as blue, green, red, fourth byte; alpha is the plane value.
    int alpha;  // -1: no alpha plane
};

struct KindCase {
    const char* name;
    TgaFile file;  // 2 x 1 picture
    int depth;
    Pixel left;
    Pixel right;
};

class TgaKinds : public testing::TestWithParam<KindCase> {};

TEST_P(TgaKinds, FilePixelsBecomeStoredPixels) {
    const KindCase& c = GetParam();
    CRasterImage image;
    ASSERT_TRUE(LoadBytes(Build(c.file), kFormatTga, image)) << image.LastError();
    ASSERT_EQ(image.Width(), 2);
    EXPECT_EQ(image.BitsPerPixel(), c.depth);
    EXPECT_EQ(ColourAt(image, 0, 0), c.left.colour);
    EXPECT_EQ(ColourAt(image, 1, 0), c.right.colour);
    EXPECT_EQ(AlphaAt(image, 0, 0), c.left.alpha);
    EXPECT_EQ(AlphaAt(image, 1, 0), c.right.alpha);
}

TgaFile Kind(int type, int depth, std::string data) {
    TgaFile f;
    f.type = type;
    f.depth = depth;
    f.width = 2;
    f.height = 1;
    f.data = std::move(data);
    return f;
}

// The pixel indexes are 2 and 3, so map entries 2 and 3 decide the colours.
TgaFile Mapped(int first, int bits, std::string map, int length) {
    TgaFile f = Kind(1, 8, Bytes({2, 3}));
    f.mapFirst = first;
    f.mapBits = bits;
    f.map = std::move(map);
    f.mapLength = length;
    return f;
}

// A 16-bit pixel is an attribute bit over 5-bit red, green and blue, and a set attribute bit gives
// alpha 128. Pictures with 16 or 32 bits come out 24-bit with an alpha plane, and 24-bit pictures
// get no plane. In ColourMap32 the fourth byte 9 is dropped. With a first index of 255 the second
// entry would be 256, so it is dropped, and pixels 2 and 3 stay black.
INSTANTIATE_TEST_SUITE_P(
    Tga, TgaKinds,
    testing::Values(
        KindCase{"Rgb16AttributeBitIsHalfAlpha",
                 Kind(2, 16, Bytes({0x00, 0x80, 0xFF, 0x7F})),
                 24,
                 {{0, 0, 0, 0}, 128},
                 {{248, 248, 248, 0}, 0}},
        KindCase{"Rgb16Channels",
                 Kind(2, 16, Bytes({0x00, 0x7C, 0x1F, 0x00})),
                 24,
                 {{0, 0, 248, 0}, 0},
                 {{248, 0, 0, 0}, 0}},
        KindCase{"Bgr24", Kind(2, 24, Bytes({1, 2, 3, 4, 5, 6})), 24, {{1, 2, 3, 0}, -1}, {{4, 5, 6, 0}, -1}},
        KindCase{
            "Bgra32", Kind(2, 32, Bytes({1, 2, 3, 40, 4, 5, 6, 255})), 24, {{1, 2, 3, 0}, 40}, {{4, 5, 6, 0}, 255}},
        KindCase{"GreyRamp", Kind(3, 8, Bytes({0, 200})), 8, {{0, 0, 0, 0}, -1}, {{200, 200, 200, 0}, -1}},
        KindCase{"GreyWithAlpha", Kind(3, 16, Bytes({90, 10, 7, 255})), 24, {{90, 90, 90, 0}, 10}, {{7, 7, 7, 0}, 255}},
        KindCase{"ColourMap24",
                 Mapped(0, 24, Bytes({0, 0, 0, 0, 0, 0, 10, 20, 30, 40, 50, 60}), 4),
                 8,
                 {{10, 20, 30, 0}, -1},
                 {{40, 50, 60, 0}, -1}},
        KindCase{"ColourMap16",
                 Mapped(0, 16, Bytes({0, 0, 0, 0, 0x1F, 0x00, 0x00, 0x7C}), 4),
                 8,
                 {{248, 0, 0, 0}, -1},
                 {{0, 0, 248, 0}, -1}},
        KindCase{"ColourMap32",
                 Mapped(0, 32, Bytes({0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 9, 4, 5, 6, 9}), 4),
                 8,
                 {{1, 2, 3, 0}, -1},
                 {{4, 5, 6, 0}, -1}},
        KindCase{"ColourMapStartsAtItsFirstIndex",
                 Mapped(2, 24, Bytes({10, 20, 30, 40, 50, 60}), 2),
                 8,
                 {{10, 20, 30, 0}, -1},
                 {{40, 50, 60, 0}, -1}},
        KindCase{"ColourMapBeyondPaletteIgnored",
                 Mapped(255, 24, Bytes({1, 1, 1, 2, 2, 2}), 2),
                 8,
                 {{0, 0, 0, 0}, -1},
                 {{0, 0, 0, 0}, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TgaDecoder, ShortColourMapLeavesTheRestBlack) {
    // The map declares 16 entries and supplies them all once the 14 more are appended; the rest of
    // the 256-entry palette stays zero.
    TgaFile f = Mapped(0, 24, Bytes({1, 2, 3, 4, 5, 6}), 16);
    f.map.append(14 * 3, '\x09');
    CRasterImage image;
    ASSERT_TRUE(LoadBytes(Build(f), kFormatTga, image));
    EXPECT_EQ(image.GetPaletteEntry(15), (RgbQuad{9, 9, 9, 0}));
    EXPECT_EQ(image.GetPaletteEntry(16), RgbQuad{});
    EXPECT_EQ(image.GetPaletteEntry(255), RgbQuad{});
}

// A 3 x 2 32-bit picture whose every pixel differs: the reference for the
// stored orders and the packet encodings below.
const int kWidth = 3;
const int kHeight = 2;

// Bytes are blue, green, red, alpha, different for each x and row label, with alpha 50 * x + 20 *
// row.
std::string PixelBytes(int x, int row) { return Bytes({10 * x + row, 100 + x, 200 - row, 50 * x + 20 * row}); }

// Row labels count from the top. A bottom-up file starts with label kHeight - 1 and a top-down
// file with 0, and right to left reverses the pixels of each row.
std::string PlainRows(bool topDown, bool rightToLeft) {
    std::string data;
    for (int i = 0; i < kHeight; ++i) {
        const int row = topDown ? i : kHeight - 1 - i;
        for (int j = 0; j < kWidth; ++j) data += PixelBytes(rightToLeft ? kWidth - 1 - j : j, row);
    }
    return data;
}

void ExpectSamePicture(const CRasterImage& a, const CRasterImage& b) {
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    for (int row = 0; row < a.Height(); ++row)
        for (int x = 0; x < a.Width(); ++x) {
            EXPECT_EQ(ColourAt(a, x, row), ColourAt(b, x, row)) << x << "," << row;
            EXPECT_EQ(AlphaAt(a, x, row), AlphaAt(b, x, row)) << x << "," << row;
        }
}

// The reference picture comes from the default bottom-up, left-to-right file.
CRasterImage Plain() {
    TgaFile f = Kind(2, 32, PlainRows(false, false));
    f.width = kWidth;
    f.height = kHeight;
    CRasterImage image;
    EXPECT_TRUE(LoadBytes(Build(f), kFormatTga, image));
    return CRasterImage(image);
}

struct OrderCase {
    const char* name;
    int descriptor;
    bool rle;
};

class TgaOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(TgaOrder, StoredOrderGivesThePlainPicture) {
    const OrderCase& c = GetParam();
    const bool topDown = (c.descriptor & 0x20) != 0;
    const bool rightToLeft = (c.descriptor & 0x10) != 0;
    std::string data = PlainRows(topDown, rightToLeft);
    if (c.rle) {
        // One raw packet a row.
        std::string packed;
        for (int i = 0; i < kHeight; ++i)
            packed += Bytes({kWidth - 1}) + data.substr(static_cast<std::size_t>(i * kWidth * 4), kWidth * 4);
        data = packed;
    }
    TgaFile f = Kind(c.rle ? 10 : 2, 32, data);
    f.width = kWidth;
    f.height = kHeight;
    // Adding 8 declares the 8 alpha bits of a 32-bit pixel.
    f.descriptor = c.descriptor | 8;
    CRasterImage image;
    ASSERT_TRUE(LoadBytes(Build(f), kFormatTga, image)) << image.LastError();
    ExpectSamePicture(image, Plain());
}

INSTANTIATE_TEST_SUITE_P(Tga, TgaOrder,
                         testing::Values(OrderCase{"TopToBottom", 0x20, false}, OrderCase{"RightToLeft", 0x10, false},
                                         OrderCase{"TopToBottomRightToLeft", 0x30, false},
                                         OrderCase{"TopToBottomRle", 0x20, true},
                                         OrderCase{"RightToLeftRle", 0x10, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PacketCase {
    const char* name;
    std::string data;  // the 3 x 2 picture below, bottom row first
};

// The picture: bottom row A A A, top row A B B (24-bit pixels).
const std::string kA = Bytes({1, 2, 3});
const std::string kB = Bytes({7, 8, 9});

class TgaPackets : public testing::TestWithParam<PacketCase> {};

TEST_P(TgaPackets, DecodeLikeTheRawRows) {
    // The raw file stores the bottom row A A A first, then the top row A B B.
    TgaFile raw = Kind(2, 24, kA + kA + kA + kA + kB + kB);
    raw.width = 3;
    raw.height = 2;
    TgaFile packed = raw;
    packed.type = 10;
    packed.data = GetParam().data;
    CRasterImage expected;
    CRasterImage image;
    ASSERT_TRUE(LoadBytes(Build(raw), kFormatTga, expected));
    ASSERT_TRUE(LoadBytes(Build(packed), kFormatTga, image)) << image.LastError();
    ExpectSamePicture(image, expected);
}

// A packet header with the top bit set is a run of one pixel repeated, and without it the header
// is followed by that many raw pixels; the low 7 bits hold the count minus one. So 0x82 is a run
// of 3 and 0x02 is 3 raw pixels. 0x83 repeats A four times: the bottom row and the first pixel of
// the top row.
INSTANTIATE_TEST_SUITE_P(
    Tga, TgaPackets,
    testing::Values(PacketCase{"RunPackets", Bytes({0x82}) + kA + Bytes({0x80}) + kA + Bytes({0x81}) + kB},
                    PacketCase{"RawPackets", Bytes({0x02}) + kA + kA + kA + Bytes({0x02}) + kA + kB + kB},
                    PacketCase{"Mixed", Bytes({0x82}) + kA + Bytes({0x00}) + kA + Bytes({0x81}) + kB},
                    // Writers may let a packet run on into the next row.
                    PacketCase{"RunAcrossRows", Bytes({0x83}) + kA + Bytes({0x81}) + kB},
                    PacketCase{"RawAcrossRows", Bytes({0x03}) + kA + kA + kA + kA + Bytes({0x01}) + kB + kB}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TgaDecoder, RunPacketOf4FillsFourPixels) {
    // 0x83 is a run of 4 covering the whole 4-pixel row.
    TgaFile f = Kind(10, 24, Bytes({0x83}) + kB);
    f.width = 4;
    CRasterImage image;
    ASSERT_TRUE(LoadBytes(Build(f), kFormatTga, image));
    for (int x = 0; x < 4; ++x) EXPECT_EQ(ColourAt(image, x, 0), (RgbQuad{7, 8, 9, 0}));
}

struct MessageCase {
    const char* name;
    std::string bytes;
    const char* message;  // null: decodes
};

class TgaMessages : public testing::TestWithParam<MessageCase> {};

TEST_P(TgaMessages, ReportTheFailure) {
    const MessageCase& c = GetParam();
    CRasterImage image;
    const bool ok = LoadBytes(c.bytes, kFormatTga, image);
    if (!c.message) {
        EXPECT_TRUE(ok) << image.LastError();
        return;
    }
    EXPECT_FALSE(ok);
    EXPECT_STREQ(image.LastError(), c.message);
    EXPECT_TRUE(image.IsEmpty());
}

TgaFile Sized(int type, int depth, int width, int height, std::string data) {
    TgaFile f = Kind(type, depth, std::move(data));
    f.width = width;
    f.height = height;
    return f;
}

// Fewer than 18 bytes is not a TGA. 2 x 3 at 24 bits needs 18 bytes of data: 8 bytes leave row 1
// short and row 2 absent, so the file is refused, while with 2 rows the same 8 bytes miss only
// part of the last row and decode. The RLE case ends on a packet header with no pixel behind it.
// Depth 15 with no data still decodes.
INSTANTIATE_TEST_SUITE_P(
    Tga, TgaMessages,
    testing::Values(MessageCase{"Empty", "", "Not a TGA"},
                    MessageCase{"ShortHeader", Build(Kind(2, 24, "")).substr(0, 17), "Not a TGA"},
                    MessageCase{"UnknownType", Build(Kind(32, 24, std::string(6, 'x'))), "Unknown TGA image type"},
                    MessageCase{"TooLarge", Build(Sized(2, 32, 65535, 65535, "")), "TGA Create failed"},
                    MessageCase{"CutBeforeLastRow", Build(Sized(2, 24, 2, 3, std::string(8, 'x'))), "corrupted TGA"},
                    MessageCase{"CutInsideLastRow", Build(Sized(2, 24, 2, 2, std::string(8, 'x'))), nullptr},
                    MessageCase{"RleCutBeforeLastRow", Build(Sized(10, 24, 2, 3, Bytes({0x81}) + kA + Bytes({0x81}))),
                                "corrupted TGA"},
                    MessageCase{"Depth15NotRead", Build(Sized(2, 15, 2, 2, "")), nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The 5-byte id named by the header's first byte is skipped before the pixel data.
TEST(TgaDecoder, IdFieldIsSkipped) {
    TgaFile f = Kind(2, 24, kA + kB);
    f.id = "hello";
    CRasterImage image;
    ASSERT_TRUE(LoadBytes(Build(f), kFormatTga, image));
    EXPECT_EQ(ColourAt(image, 1, 0), (RgbQuad{7, 8, 9, 0}));
}

}  // namespace
}  // namespace velquor::test
