/*
 * Tests the icon decoder on icon files built in memory by BuildIcon. Each file has a 6-byte header
 * and a 16-byte directory entry per image. After them, each image's data holds a skipped 40-byte
 * header, a palette whose entry 1 carries the image's fill, the pixel rows and a mask. The
 * parameterised suites check three things: that pageIndex picks which image loads, that malformed
 * files are refused with an empty picture and no message, and that the entry's size and
 * colour-count bytes fix width, height and depth.
 */
#include "decoder_test_support.h"

#include "core/image/icon_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace velquor::test {
namespace {

// The size and colour-count fields are written as the directory's bytes, so a zero size byte
// stands for 256.
struct IconImage {
    int widthByte = 0;
    int heightByte = 0;
    int colourCount = 0;
    int fill = 0;  // every pixel byte, and palette entry 1's red
};

int Width(const IconImage& i) { return i.widthByte ? i.widthByte : 256; }
int Height(const IconImage& i) { return i.heightByte ? i.heightByte : 256; }
// Colour count 2 gives 1 bit and 16 gives 4; every other count, 0 and 255 included, gives 8.
int Depth(const IconImage& i) { return i.colourCount == 2 ? 1 : i.colourCount == 16 ? 4 : 8; }

std::string Le32(std::uint32_t value) {
    std::string out;
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

// type 1 writes an icon header and 2 a cursor header; cut drops that many bytes from the end of
// the finished file. Image data starts after the header and directory: three images give 6 + 48 =
// 54.
std::string BuildIcon(const std::vector<IconImage>& images, int type = 1, std::size_t cut = 0) {
    std::string directory;
    std::string data;
    const std::size_t dataStart = 6 + 16 * images.size();
    for (const IconImage& image : images) {
        const int entries = 1 << Depth(image);
        // Rows are padded to whole 32-bit words: width 5 at 8 bits gives 8 bytes, width 32 at 1
        // bit gives 4.
        const std::size_t stride = (static_cast<std::size_t>(Width(image)) * Depth(image) + 31) / 32 * 4;
        directory.push_back(static_cast<char>(image.widthByte));
        directory.push_back(static_cast<char>(image.heightByte));
        directory.push_back(static_cast<char>(image.colourCount));
        // The reserved byte, planes and bit count stay zero, as does the byte-size field after
        // them, so depth can only come from the colour-count byte.
        directory += std::string(5, '\0');
        directory += Le32(0);
        directory += Le32(static_cast<std::uint32_t>(dataStart + data.size()));
        data += std::string(40, '\x11');  // bitmap header: skipped
        for (int i = 0; i < entries; ++i)
            data += i == 1 ? std::string{'\3', '\2', static_cast<char>(image.fill), '\0'} : std::string(4, '\0');
        // Every pixel byte is fill: at 4 bits 0x12 makes indices 1 and 2 alternate, and at 1 bit
        // 0xFF makes every pixel index 1.
        data += std::string(stride * static_cast<std::size_t>(Height(image)), static_cast<char>(image.fill));
        data += std::string(stride * static_cast<std::size_t>(Height(image)) / 8, '\xFF');  // mask: not read
    }
    std::string out;
    PutLe16(out, 0);
    PutLe16(out, type);
    PutLe16(out, static_cast<int>(images.size()));
    out += directory + data;
    // Example: a 16×16 4-bit image has 8-byte rows, 128 row bytes and a 16-byte mask, so cutting
    // 24 removes the mask and 8 row bytes.
    if (cut) out.resize(out.size() - cut);
    return out;
}

// pageIndex is set before loading because the decoder reads it to choose the image.
bool LoadPage(const std::string& bytes, int page, CRasterImage& image) {
    image.pageIndex = page;
    return LoadBytes(bytes, kFormatIcon, image);
}

// One image each at 4, 1 and 8 bits, with no zero size bytes, so sizes compare to the bytes
// directly.
const std::vector<IconImage> kThree = {{16, 16, 16, 0x12}, {32, 8, 2, 0xFF}, {5, 3, 0, 0x42}};

struct PageCase {
    const char* name;
    int page;
    bool decodes;
};

class IconPages : public testing::TestWithParam<PageCase> {};

TEST_P(IconPages, PageIndexChoosesTheImage) {
    const PageCase& c = GetParam();
    CRasterImage image;
    const bool ok = LoadPage(BuildIcon(kThree), c.page, image);
    ASSERT_EQ(ok, c.decodes);
    // A refused page leaves the picture empty.
    if (!ok) {
        EXPECT_TRUE(image.IsEmpty());
        return;
    }
    const IconImage& expected = kThree[static_cast<std::size_t>(c.page)];
    EXPECT_EQ(image.pageCount, 3);
    EXPECT_EQ(image.Width(), expected.widthByte);
    EXPECT_EQ(image.Height(), expected.heightByte);
    EXPECT_EQ(image.BitsPerPixel(), Depth(expected));
    EXPECT_EQ(image.transparentIndex, -1);
    EXPECT_EQ(image.GetPaletteEntry(1), (RgbQuad{3, 2, static_cast<std::uint8_t>(expected.fill), 0}));
    EXPECT_EQ(image.PixelData()[0], expected.fill);
    // The last pixel of row 0: fill at 8 bits; 2 at 4 bits, the low nibble of 0x12; 1 at 1 bit.
    EXPECT_EQ(IndexAt(image, image.Width() - 1, 0), Depth(expected) == 8   ? expected.fill
                                                    : Depth(expected) == 4 ? 2
                                                                           : 1);
}

// Page 3 is one past the last image, and -1 is below the first.
INSTANTIATE_TEST_SUITE_P(Icon, IconPages,
                         testing::Values(PageCase{"First", 0, true}, PageCase{"Second", 1, true},
                                         PageCase{"Third", 2, true}, PageCase{"PastTheLast", 3, false},
                                         PageCase{"Negative", -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    std::string bytes;
};

class IconRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(IconRefusal, IsRefusedWithoutMessage) {
    CRasterImage image;
    EXPECT_FALSE(LoadPage(GetParam().bytes, 0, image));
    // A refusal carries no message, unlike the BMP decoder's errors.
    EXPECT_STREQ(image.LastError(), "");
    EXPECT_TRUE(image.IsEmpty());
}

std::string WithReserved(std::string bytes) {
    bytes[0] = 1;
    return bytes;
}

std::string WithOffset(std::string bytes, std::uint32_t offset) {
    // Offset of the first image's data: the 6-byte header plus 12 bytes into the first directory
    // entry.
    bytes.replace(6 + 12, 4, Le32(offset));
    return bytes;
}

// ShortHeader has 5 bytes, one short of the header, and DirectoryPastTheEnd keeps 40 of the 54
// header and directory bytes.
INSTANTIATE_TEST_SUITE_P(Icon, IconRefusal,
                         testing::Values(RefusalCase{"Cursor", BuildIcon(kThree, 2)},
                                         RefusalCase{"ReservedNotZero", WithReserved(BuildIcon(kThree))},
                                         RefusalCase{"ShortHeader", BuildIcon(kThree).substr(0, 5)},
                                         RefusalCase{"NoImages", BuildIcon({})},
                                         RefusalCase{"DirectoryPastTheEnd", BuildIcon(kThree).substr(0, 40)},
                                         RefusalCase{"OffsetPastTheEnd", WithOffset(BuildIcon(kThree), 0xFFFFFFF0u)},
                                         RefusalCase{"RowsPastTheEnd", BuildIcon({{16, 16, 16, 1}}, 1, 8 + 16)}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SizeCase {
    const char* name;
    IconImage image;
    int width;
    int height;
    int depth;
};

class IconSizes : public testing::TestWithParam<SizeCase> {};

TEST_P(IconSizes, EntryBytesGiveSizeAndDepth) {
    const SizeCase& c = GetParam();
    CRasterImage image;
    ASSERT_TRUE(LoadPage(BuildIcon({c.image}), 0, image));
    EXPECT_EQ(image.Width(), c.width);
    EXPECT_EQ(image.Height(), c.height);
    EXPECT_EQ(image.BitsPerPixel(), c.depth);
    // The palette always has 2^depth entries, whatever the colour-count byte says.
    EXPECT_EQ(image.PaletteSize(), 1 << c.depth);
}

// Colour counts other than 2 and 16 fall back to 8 bits, and a zero size byte reads as 256.
INSTANTIATE_TEST_SUITE_P(Icon, IconSizes,
                         testing::Values(SizeCase{"TwoColours", {8, 8, 2, 1}, 8, 8, 1},
                                         SizeCase{"SixteenColours", {8, 8, 16, 1}, 8, 8, 4},
                                         SizeCase{"ZeroColoursIsEightBits", {8, 8, 0, 1}, 8, 8, 8},
                                         SizeCase{"OtherCountIsEightBits", {8, 8, 255, 1}, 8, 8, 8},
                                         SizeCase{"ZeroWidthByteIs256", {0, 4, 2, 1}, 256, 4, 1},
                                         SizeCase{"ZeroSizeBytesAre256", {0, 0, 16, 1}, 256, 256, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velquor::test
