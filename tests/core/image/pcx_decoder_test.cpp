/*
 * Builds PCX files byte by byte and loads them through CRasterImage with kFormatPcx, checking the
 * reported depth, pixel indexes, palette entries and failure messages. PcxFile holds the header
 * fields and stored data. Build turns one into a 128-byte header followed by that data, Kind fills
 * one in with the header palette, and With copies one with a single field changed. Three
 * parameterised suites cover picture kinds, run-length expansion and refused files, and one plain
 * test covers three 8-bit planes.
 */
#include "decoder_test_support.h"

#include "core/image/pcx_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace velquor::test {
namespace {

// Header fields and stored bytes for Build. The default manufacturer and encoding are values the
// decoder accepts: the failure cases change them to 11 and 0 to be refused.
struct PcxFile {
    int manufacturer = 10;
    int encoding = 1;
    int bitsPerPixel = 8;
    int planes = 1;
    int xmin = 0;
    int ymin = 0;
    int width = 0;
    int height = 0;
    int bytesPerLine = -1;      // -1: the least that holds the width
    std::string headerPalette;  // up to 48 bytes
    std::string data;           // run-length data as stored
};

// Writes the header with 16-bit fields little-endian, then appends the data unchanged. The header
// stores the last column and row rather than the size, so xmax is xmin + width - 1: width 10 at
// xmin 10 writes 19. A bytesPerLine of -1 becomes the width's bits rounded up to bytes, for one
// plane; 10 one-bit pixels give 2 whatever the plane count.
std::string Build(const PcxFile& f) {
    std::string header(128, '\0');
    header[0] = static_cast<char>(f.manufacturer);
    header[1] = 5;
    header[2] = static_cast<char>(f.encoding);
    header[3] = static_cast<char>(f.bitsPerPixel);
    auto put16 = [&](std::size_t at, int value) {
        header[at] = static_cast<char>(value & 0xFF);
        header[at + 1] = static_cast<char>((value >> 8) & 0xFF);
    };
    put16(4, f.xmin);
    put16(6, f.ymin);
    put16(8, f.xmin + f.width - 1);
    put16(10, f.ymin + f.height - 1);
    // The header palette is copied in at byte 16 over as many bytes as it holds, so an empty one
    // leaves zeros.
    header.replace(16, f.headerPalette.size(), f.headerPalette);
    header[65] = static_cast<char>(f.planes);
    put16(66, f.bytesPerLine >= 0 ? f.bytesPerLine : (f.width * f.bitsPerPixel + 7) / 8);
    return header + f.data;
}

// Stores bytes so that none is read as a run byte.
std::string Literal(const std::vector<int>& bytes) {
    std::string out;
    for (int b : bytes) {
        // A byte with its top two bits set would be taken as a run count, so it is written as a
        // run of one (0xC1) followed by the value: 0xFF becomes C1 FF while 0xA5 stays as it is.
        if ((b & 0xC0) == 0xC0) out.push_back('\xC1');
        out.push_back(static_cast<char>(b));
    }
    return out;
}

// The 0x0C marker, then entry i as the bytes (i, 255 - i, i / 2). The tests expect each entry back
// as an RgbQuad in the opposite order, so entry 1 reads {0, 254, 1} and entry 255 reads {127, 0,
// 255}.
std::string Palette256() {
    std::string out = "\x0C";
    for (int i = 0; i < 256; ++i) out += Bytes({i, 255 - i, i / 2});
    return out;
}

// Header palette entry i: (16 i, 1, 2).
std::string HeaderPalette() {
    std::string out;
    for (int i = 0; i < 16; ++i) out += Bytes({16 * i, 1, 2});
    return out;
}

// The depth the decoder should report plus the indexes and palette entries to check; rows or
// entries left out are not checked.
struct KindCase {
    const char* name;
    PcxFile file;
    int depth;
    std::vector<std::vector<int>> indexes;         // rows from the top; empty for 24-bit
    std::vector<std::pair<int, RgbQuad>> palette;  // entries expected
};

class PcxKinds : public testing::TestWithParam<KindCase> {};

TEST_P(PcxKinds, DecodeToIndexesAndPalette) {
    const KindCase& c = GetParam();
    CRasterImage image;
    ASSERT_TRUE(LoadBytes(Build(c.file), kFormatPcx, image)) << image.LastError();
    EXPECT_EQ(image.BitsPerPixel(), c.depth);
    ASSERT_EQ(image.Width(), c.file.width);
    ASSERT_EQ(image.Height(), c.file.height);
    for (std::size_t row = 0; row < c.indexes.size(); ++row)
        for (std::size_t x = 0; x < c.indexes[row].size(); ++x)
            EXPECT_EQ(IndexAt(image, static_cast<int>(x), static_cast<int>(row)), c.indexes[row][x]) << x << "," << row;
    for (const auto& [index, colour] : c.palette) EXPECT_EQ(image.GetPaletteEntry(index), colour) << "entry " << index;
}

// Always carries HeaderPalette, so kinds that ignore the header palette can be told apart from
// those that use it.
PcxFile Kind(int bits, int planes, int width, int height, std::string data, int bytesPerLine = -1) {
    PcxFile f;
    f.bitsPerPixel = bits;
    f.planes = planes;
    f.width = width;
    f.height = height;
    f.headerPalette = HeaderPalette();
    f.data = std::move(data);
    f.bytesPerLine = bytesPerLine;
    return f;
}

const RgbQuad kBlack{0, 0, 0, 0};
const RgbQuad kWhite{255, 255, 255, 0};
// HeaderPalette entry i with its bytes reversed as the decoder returns it: entry 3 is {2, 1, 48}.
std::pair<int, RgbQuad> HeaderEntry(int i) { return {i, RgbQuad{2, 1, static_cast<std::uint8_t>(16 * i), 0}}; }

// Indexes trace the stored bits. In TwoBitsPacked, 0x1B splits into 0, 1, 2, 3 and the top bits of
// 0x80 give 2. In TwoPlanesKeepFourColours, pixel 0 has its bit set only in plane 0 (0xA0) and
// reads 1. Every kind below 8 bits except the single-plane 1-bit one reports 4 bits per pixel.
// RunAcrossLines starts a run of four that ends in row 1.
INSTANTIATE_TEST_SUITE_P(
    Pcx, PcxKinds,
    testing::Values(
        // 10 pixels in 2 bytes; the palette is black and white whatever the header says.
        KindCase{"Monochrome",
                 Kind(1, 1, 10, 2, Literal({0xA5, 0x80, 0xFF, 0x40})),
                 1,
                 {{1, 0, 1, 0, 0, 1, 0, 1, 1, 0}, {1, 1, 1, 1, 1, 1, 1, 1, 0, 1}},
                 {{0, kBlack}, {1, kWhite}}},
        // Plane p gives bit p: pixel 0 has planes 0 and 1 set (3), pixel 1 plane 3 (8).
        KindCase{"FourPlanes",
                 Kind(1, 4, 3, 1, Literal({0x80, 0x80, 0x00, 0x40})),
                 4,
                 {{3, 8, 0}},
                 {HeaderEntry(0), HeaderEntry(3), HeaderEntry(8), HeaderEntry(15)}},
        KindCase{"TwoPlanesKeepFourColours",
                 Kind(1, 2, 4, 1, Literal({0xA0, 0x60})),
                 4,
                 {{1, 2, 3, 0}},
                 {HeaderEntry(0), HeaderEntry(1), HeaderEntry(2), HeaderEntry(3)}},
        KindCase{"TwoBitsPacked", Kind(2, 1, 5, 1, Literal({0x1B, 0x80})), 4, {{0, 1, 2, 3, 2}}, {HeaderEntry(3)}},
        KindCase{"FourBitsPacked", Kind(4, 1, 3, 1, Literal({0x1F, 0xA0})), 4, {{1, 15, 10}}, {HeaderEntry(15)}},
        KindCase{"EightBitsWithTrailingPalette",
                 Kind(8, 1, 3, 1, Literal({0, 7, 255}) + Palette256()),
                 8,
                 {{0, 7, 255}},
                 {{0, RgbQuad{0, 255, 0, 0}}, {1, RgbQuad{0, 254, 1, 0}}, {255, RgbQuad{127, 0, 255, 0}}}},
        KindCase{
            "RunAcrossLines", Kind(8, 1, 3, 2, Bytes({0xC4, 5, 6, 7}) + Palette256()), 8, {{5, 5, 5}, {5, 6, 7}}, {}},
        KindCase{"OddBytesPerLine",
                 Kind(8, 1, 3, 2, Literal({1, 2, 3, 4, 5, 6}) + Palette256()),
                 8,
                 {{1, 2, 3}, {4, 5, 6}},
                 {}},
        KindCase{"XminOffset",
                 [] {
                     PcxFile f = Kind(8, 1, 10, 1, Literal({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}) + Palette256());
                     // The origin moves off zero, yet the width still comes out as 10 and the
                     // pixels land from column 0.
                     f.xmin = 10;
                     f.ymin = 3;
                     return f;
                 }(),
                 8,
                 {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Three 8-bit planes become a 24-bit picture whose colours come back blue first, so red 10, green
// 20 and blue 30 read as {30, 20, 10}.
TEST(PcxDecoder, ThreeBytePlanesAreRedGreenBlue) {
    // 2 x 1, bytes per line 2: red plane, green plane, blue plane.
    CRasterImage image;
    ASSERT_TRUE(LoadBytes(Build(Kind(8, 3, 2, 1, Literal({10, 11, 20, 21, 30, 31}))), kFormatPcx, image));
    EXPECT_EQ(image.BitsPerPixel(), 24);
    EXPECT_EQ(ColourAt(image, 0, 0), (RgbQuad{30, 20, 10, 0}));
    EXPECT_EQ(ColourAt(image, 1, 0), (RgbQuad{31, 21, 11, 0}));
}

struct RunCase {
    const char* name;
    std::string data;
    std::vector<int> row;  // 8-bit pixels of a 6 x 1 picture
};

class PcxRuns : public testing::TestWithParam<RunCase> {};

TEST_P(PcxRuns, ExpandToTheRow) {
    const RunCase& c = GetParam();
    CRasterImage image;
    ASSERT_TRUE(LoadBytes(Build(Kind(8, 1, 6, 1, c.data + Palette256())), kFormatPcx, image)) << image.LastError();
    for (int x = 0; x < 6; ++x) EXPECT_EQ(IndexAt(image, x, 0), c.row[static_cast<std::size_t>(x)]) << x;
}

// C5 07 is five 7s. C0 has a count of zero, so it consumes 0x55 and writes nothing, leaving C6 01
// to fill all six pixels. C1 C5 stores the high value C5 once, and any byte below C0, 0xBF
// included, is itself a pixel.
INSTANTIATE_TEST_SUITE_P(
    Pcx, PcxRuns,
    testing::Values(RunCase{"RunOfFive", Bytes({0xC5, 0x07, 0x09}), {7, 7, 7, 7, 7, 9}},
                    RunCase{"EmptyRunStoresNothing", Bytes({0xC0, 0x55, 0xC6, 0x01}), {1, 1, 1, 1, 1, 1}},
                    RunCase{"RunOfOneForHighValue", Bytes({0xC1, 0xC5, 0xBF, 0xC4, 0x00}), {0xC5, 0xBF, 0, 0, 0, 0}},
                    RunCase{
                        "LiteralsBelowC0", Bytes({0, 0x3F, 0x40, 0x80, 0xBF, 0x01}), {0, 0x3F, 0x40, 0x80, 0xBF, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

struct MessageCase {
    const char* name;
    std::string bytes;
    const char* message;
};

class PcxMessages : public testing::TestWithParam<MessageCase> {};

// A refused load returns false, leaves exactly the expected message and leaves the image empty.
TEST_P(PcxMessages, ReportTheFailure) {
    const MessageCase& c = GetParam();
    CRasterImage image;
    EXPECT_FALSE(LoadBytes(c.bytes, kFormatPcx, image));
    EXPECT_STREQ(image.LastError(), c.message);
    EXPECT_TRUE(image.IsEmpty());
}

// The field is chosen through a pointer to member, so each failure case differs from its base in
// one header value.
PcxFile With(PcxFile f, int PcxFile::*field, int value) {
    f.*field = value;
    return f;
}

const PcxFile kGood = Kind(8, 1, 2, 2, Literal({1, 2, 3, 4}) + Palette256());

// DataCut keeps the header and 2 of the 4 pixels. RunPastTheEnd asks for 5 pixels where the whole
// 2 x 2 picture holds 4; a run that only crosses a line is accepted. BytesPerLineBelowWidth gives
// 12 bytes for 88 pixels, and PlaneBytesBelowWidth gives 2 per plane where 17 one-bit pixels need
// 3. NegativeWidth puts the last column at 10 - 4 - 1 = 5, left of the first.
INSTANTIATE_TEST_SUITE_P(
    Pcx, PcxMessages,
    testing::Values(
        MessageCase{"ShortHeader", Build(kGood).substr(0, 127), "Can't read PCX image"},
        MessageCase{"Manufacturer", Build(With(kGood, &PcxFile::manufacturer, 11)), "Error: Not a PCX file"},
        MessageCase{"Encoding", Build(With(kGood, &PcxFile::encoding, 0)), "PCX file has unknown encoding scheme"},
        MessageCase{"FiveOneBitPlanes", Build(Kind(1, 5, 8, 1, Literal({0, 0, 0, 0, 0}))),
                    "Can't handle image with more than 4 planes"},
        MessageCase{"EightBitsTwoPlanes", Build(Kind(8, 2, 2, 1, Literal({0, 0, 0, 0}))),
                    "Can't handle bits per pixel image with planes."},
        MessageCase{"ThreeBits", Build(Kind(3, 1, 8, 1, Literal({0, 0, 0}))),
                    "Can't handle bits per pixel image with planes."},
        MessageCase{"TwoBitsThreePlanes", Build(Kind(2, 3, 4, 1, Literal({0, 0, 0}))),
                    "Can't handle more than 1 bit per pixel"},
        MessageCase{"DataCut", Build(kGood).substr(0, 130), "corrupted PCX"},
        MessageCase{"RunPastTheEnd", Build(Kind(8, 1, 2, 2, Bytes({0xC5, 0x01}) + Palette256())),
                    "repeat count spans end of image"},
        MessageCase{"PaletteSignature", Build(Kind(8, 1, 2, 1, Literal({1, 2}) + "\x0B" + Palette256().substr(1))),
                    "bad color map signature"},
        MessageCase{"NoPalette", Build(Kind(8, 1, 2, 1, Literal({1, 2}))), "bad color map signature"},
        MessageCase{"BytesPerLineBelowWidth", Build(Kind(8, 1, 88, 1, std::string(12, '\x01'), 12)),
                    "PCX bytes per line too small for its width"},
        MessageCase{"PlaneBytesBelowWidth", Build(Kind(1, 4, 17, 1, std::string(8, '\x01'), 2)),
                    "PCX bytes per line too small for its width"},
        MessageCase{"NegativeWidth", Build(With(With(kGood, &PcxFile::xmin, 10), &PcxFile::width, -4)),
                    "Can't allocate memory"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velquor::test
