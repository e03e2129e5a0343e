// CPngDecoder: the picture kinds it builds, transparency, interlacing, and
// clean failures, on fixtures written with libpng and on PngSuite.
#include "core/image/png_decoder.h"

#include "adapter_fixtures.h"
#include "core/image/image_loader.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <tuple>

namespace velquor::test {
namespace {

// The one message for every failure except the size limit, including damaged chunks, truncated
// files and the refused PngSuite files.
constexpr const char* kReadFailed = "Error reading PNG file";

// transparentIndex -1 means none. alphaPlane means a separate per-pixel alpha buffer is kept and
// colours are not blended.
struct KindCase {
    const char* name;
    PngFixture fixture;
    int depth;
    std::vector<Rgba> seen;  // top row first
    int transparentIndex = -1;
    bool paletteAlpha = false;
    bool alphaPlane = false;
};

// The rows hold every row's samples back to back, packed at the file's bit depth, for EncodePng to
// write.
PngFixture Fixture(int width, int height, int colourType, int bitDepth, std::vector<std::uint8_t> rows) {
    PngFixture f;
    f.width = width;
    f.height = height;
    f.colourType = colourType;
    f.bitDepth = bitDepth;
    f.rows = std::move(rows);
    return f;
}

Rgba Grey(std::uint8_t v, std::uint8_t a = 255) { return {v, v, v, a}; }

// A 2-bit level is scaled by 85 and a 4-bit level by 17, so 0x1B gives 0, 85, 170, 255 and the
// high nibble 7 of 0x70 gives 119. A 16-bit sample keeps its high byte, so 0x1234 reads 0x12.
// Depths of 2 and 4 bits are both reported as 4.
std::vector<KindCase> KindCases() {
    std::vector<KindCase> cases;
    // 9 pixels of 1 bit reach into a second byte.
    cases.push_back({"grey1",
                     Fixture(9, 1, PNG_COLOR_TYPE_GRAY, 1, {0xA5, 0x80}),
                     1,
                     {Grey(255), Grey(0), Grey(255), Grey(0), Grey(0), Grey(255), Grey(0), Grey(255), Grey(255)}});
    cases.push_back({"grey2",
                     Fixture(5, 1, PNG_COLOR_TYPE_GRAY, 2, {0x1B, 0x80}),
                     4,
                     {Grey(0), Grey(85), Grey(170), Grey(255), Grey(170)}});
    cases.push_back({"grey4", Fixture(3, 1, PNG_COLOR_TYPE_GRAY, 4, {0x0F, 0x70}), 4, {Grey(0), Grey(255), Grey(119)}});
    cases.push_back(
        {"grey8", Fixture(2, 2, PNG_COLOR_TYPE_GRAY, 8, {1, 2, 3, 250}), 8, {Grey(1), Grey(2), Grey(3), Grey(250)}});
    cases.push_back({"grey16 keeps the high bytes",
                     Fixture(3, 1, PNG_COLOR_TYPE_GRAY, 16, {0x12, 0x34, 0xFF, 0xFF, 0x00, 0xFF}),
                     8,
                     {Grey(0x12), Grey(0xFF), Grey(0x00)}});
    {
        // Indexes 0, 1, 2, 3, then 1 from the top bits of 0x40, pick palette triples in file
        // order.
        PngFixture f = Fixture(5, 1, PNG_COLOR_TYPE_PALETTE, 2, {0x1B, 0x40});
        f.palette = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
        cases.push_back(
            {"palette2",
             f,
             4,
             {{10, 20, 30, 255}, {40, 50, 60, 255}, {70, 80, 90, 255}, {100, 110, 120, 255}, {40, 50, 60, 255}}});
    }
    {
        PngFixture f = Fixture(3, 1, PNG_COLOR_TYPE_PALETTE, 8, {2, 0, 1});
        f.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
        cases.push_back({"palette8", f, 8, {{0, 0, 255, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}}});
    }
    cases.push_back({"rgb8",
                     Fixture(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 200, 100, 50}),
                     24,
                     {{1, 2, 3, 255}, {200, 100, 50, 255}}});
    cases.push_back({"rgb16 keeps the high bytes",
                     Fixture(1, 1, PNG_COLOR_TYPE_RGB, 16, {0xAB, 0xFF, 0x12, 0x00, 0x01, 0x80}),
                     24,
                     {{0xAB, 0x12, 0x01, 255}}});
    // Kinds without an alpha plane are blended onto light grey (192) or onto
    // the file's background colour.
    cases.push_back({"grey+alpha8 on light grey",
                     Fixture(3, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {100, 0, 100, 255, 0, 128}),
                     8,
                     {Grey(192), Grey(100), Grey(96)}});
    // A tRNS grey level of 0 marks transparent pixels. These show the light-grey background
    // snapped to the nearest level the file's depth can hold: 255 at 1 bit, 170 at 2 bits (steps
    // of 85) and 187 at 4 bits (11 x 17). The other pixel shows 255 / (2^bits - 1) at 1, 2 and 4
    // bits, and 1 at 8 and 16 bits.
    for (const auto& [bits, row, grey] : {std::tuple<int, std::vector<std::uint8_t>, std::uint8_t>{1, {0x80}, 255},
                                          {2, {0x40}, 170},
                                          {4, {0x10}, 187},
                                          {8, {1, 0}, 192},
                                          {16, {0x01, 0x00, 0x00, 0x00}, 192}}) {
        PngFixture f = Fixture(2, 1, PNG_COLOR_TYPE_GRAY, bits, row);
        f.transparentGrey = 0;
        // The nearest grey level at the file's depth.
        cases.push_back({"grey with a transparent level on light grey",
                         f,
                         bits == 16  ? 8
                         : bits == 2 ? 4
                                     : bits,
                         {Grey(bits == 16  ? 1
                               : bits == 8 ? 1
                                           : static_cast<std::uint8_t>(255 / ((1 << bits) - 1))),
                          Grey(grey)}});
    }
    // Blending rounds to nearest: in the grey+alpha8 case above, black at alpha 128 over 192 gives
    // 192 x 127 / 255 = 95.6, shown as 96. Here the fully transparent pixel shows the plain
    // background, and no alpha plane is kept.
    cases.push_back({"rgba16 on light grey",
                     Fixture(2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16,
                             {0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}),
                     24,
                     {{255, 0, 0, 255}, {192, 192, 192, 255}}});
    {
        // The bKGD values are 16-bit, so full green replaces light grey under the transparent
        // pixel.
        PngFixture f = Fixture(2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16,
                               {0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0});
        f.hasBackground = true;
        f.background[0] = 0;
        f.background[1] = 0xFFFF;
        f.background[2] = 0;
        cases.push_back({"rgba16 on its background colour", f, 24, {{255, 0, 0, 255}, {0, 255, 0, 255}}});
    }
    // 8-bit RGBA keeps alpha apart, so colours under alpha 0 stay as stored.
    cases.push_back({"rgba8 keeps its alpha plane",
                     Fixture(2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {10, 20, 30, 0, 40, 50, 60, 77}),
                     24,
                     {{10, 20, 30, 0}, {40, 50, 60, 77}},
                     -1,
                     false,
                     true});
    // 16-bit grey with alpha becomes 24-bit, with grey copied into each channel and alpha kept
    // apart: 0xC011 reads 0xC0 and alpha 0x2000 reads 0x20.
    cases.push_back({"grey+alpha16 keeps its alpha plane",
                     Fixture(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, {0x40, 0x00, 0xFF, 0xFF, 0xC0, 0x11, 0x20, 0x00}),
                     24,
                     {{0x40, 0x40, 0x40, 0xFF}, {0xC0, 0xC0, 0xC0, 0x20}},
                     -1,
                     false,
                     true});
    {
        // A tRNS of exactly one entry that is zero becomes a transparent index, and that entry
        // still shows alpha 0.
        PngFixture f = Fixture(3, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2});
        f.palette = {1, 1, 1, 2, 2, 2, 3, 3, 3};
        f.transparency = {0};
        cases.push_back({"tRNS of one zero entry names a transparent index",
                         f,
                         8,
                         {{1, 1, 1, 0}, {2, 2, 2, 255}, {3, 3, 3, 255}},
                         0});
    }
    {
        // One entry that is neither 0 nor 255 gives per-entry palette alpha instead, with no
        // transparent index.
        PngFixture f = Fixture(3, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2});
        f.palette = {1, 1, 1, 2, 2, 2, 3, 3, 3};
        f.transparency = {128};
        cases.push_back({"tRNS of one partial entry gives palette alpha",
                         f,
                         8,
                         {{1, 1, 1, 128}, {2, 2, 2, 255}, {3, 3, 3, 255}},
                         -1,
                         true});
    }
    {
        // With two entries, palette alpha is used even though the first is zero. The nibbles 0, 1,
        // 2 pick all three colours, and entry 2, past the tRNS bytes, stays opaque.
        PngFixture f = Fixture(3, 1, PNG_COLOR_TYPE_PALETTE, 4, {0x01, 0x20});
        f.palette = {1, 1, 1, 2, 2, 2, 3, 3, 3};
        f.transparency = {0, 60};
        cases.push_back({"tRNS of several entries gives palette alpha",
                         f,
                         4,
                         {{1, 1, 1, 0}, {2, 2, 2, 60}, {3, 3, 3, 255}},
                         -1,
                         true});
    }
    return cases;
}

TEST(PngDecoder, BuildsEachKind) {
    for (const KindCase& c : KindCases()) {
        SCOPED_TRACE(c.name);
        CPngDecoder decoder;
        ASSERT_TRUE(DecodeBytes(decoder, EncodePng(c.fixture))) << decoder.LastError();
        EXPECT_EQ(decoder.BitsPerPixel(), c.depth);
        EXPECT_EQ(decoder.Width(), c.fixture.width);
        EXPECT_EQ(decoder.Height(), c.fixture.height);
        EXPECT_EQ(SeenPixels(decoder), c.seen);
        EXPECT_EQ(decoder.transparentIndex, c.transparentIndex);
        EXPECT_EQ(decoder.paletteAlpha, c.paletteAlpha);
        EXPECT_EQ(decoder.alphaPlane != nullptr, c.alphaPlane);
        if (c.paletteAlpha) {
            // Entries beyond the file's transparency bytes are opaque.
            EXPECT_EQ(decoder.GetPaletteEntry(decoder.PaletteSize() - 1).reserved, 255);
        }
        // The bytes after a row's last pixel are zero, as in every picture.
        if (c.depth == 24) {
            for (int y = 0; y < decoder.Height(); ++y)
                for (int i = 3 * decoder.Width(); i < decoder.rowStride; ++i)
                    EXPECT_EQ(decoder.PixelData()[y * decoder.rowStride + i], 0) << y;
        }
    }
}

// 2-bit samples are widened to one nibble each, high nibble first: levels 0, 1, 2, 3, 2 become
// 0x01, 0x23, 0x20, with the last low nibble left zero.
TEST(PngDecoder, TwoBitRowsHoldOneNibblePerPixel) {
    CPngDecoder decoder;
    ASSERT_TRUE(DecodeBytes(decoder, EncodePng(Fixture(5, 1, PNG_COLOR_TYPE_GRAY, 2, {0x1B, 0x80}))));
    const std::uint8_t* row = decoder.PixelData();
    EXPECT_EQ(row[0], 0x01);
    EXPECT_EQ(row[1], 0x23);
    EXPECT_EQ(row[2], 0x20);
}

TEST(PngDecoder, InterlacedEqualsNonInterlaced) {
    // 13 x 11 so that every Adam7 pass has partial blocks.
    const int width = 13, height = 11;
    struct Kind {
        int colourType, bitDepth, channels;
    };
    const Kind kinds[] = {{PNG_COLOR_TYPE_GRAY, 1, 1},        {PNG_COLOR_TYPE_GRAY, 2, 1},
                          {PNG_COLOR_TYPE_PALETTE, 4, 1},     {PNG_COLOR_TYPE_GRAY, 16, 1},
                          {PNG_COLOR_TYPE_RGB, 8, 3},         {PNG_COLOR_TYPE_RGB_ALPHA, 8, 4},
                          {PNG_COLOR_TYPE_GRAY_ALPHA, 16, 2}, {PNG_COLOR_TYPE_RGB_ALPHA, 16, 4}};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(testing::Message() << "colour type " << kind.colourType << ", bit depth " << kind.bitDepth);
        const std::size_t rowBytes = (static_cast<std::size_t>(width) * kind.bitDepth * kind.channels + 7) / 8;
        PngFixture f = Fixture(width, height, kind.colourType, kind.bitDepth, {});
        // Both files carry the same samples, a fixed pattern truncated to 8 bits.
        for (std::size_t i = 0; i < rowBytes * height; ++i) f.rows.push_back(static_cast<std::uint8_t>(i * 37 + i / 7));
        // Sixteen entries cover every index a 4-bit sample can hold.
        if (kind.colourType == PNG_COLOR_TYPE_PALETTE)
            for (int i = 0; i < 16 * 3; ++i) f.palette.push_back(static_cast<std::uint8_t>(i * 5));
        CPngDecoder plain, interlaced;
        ASSERT_TRUE(DecodeBytes(plain, EncodePng(f)));
        f.interlaced = true;
        ASSERT_TRUE(DecodeBytes(interlaced, EncodePng(f)));
        // The whole pixel block, and the one-byte-per-pixel alpha plane when kept, must match byte
        // for byte.
        ASSERT_EQ(plain.BlockBytes(), interlaced.BlockBytes());
        EXPECT_EQ(std::memcmp(plain.dib, interlaced.dib, plain.BlockBytes()), 0);
        ASSERT_EQ(plain.alphaPlane != nullptr, interlaced.alphaPlane != nullptr);
        if (plain.alphaPlane) {
            EXPECT_EQ(std::memcmp(plain.alphaPlane, interlaced.alphaPlane, width * height), 0);
        }
    }
}

// A valid PNG whose IHDR claims another size (CRC mended).
std::string WithSize(std::string png, std::uint32_t width, std::uint32_t height) {
    auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>(v >> (24 - 8 * i));
    };
    // Width and height sit after the 8-byte signature, the 4-byte length and the IHDR type, at
    // offsets 16 and 20.
    put(16, width);
    put(20, height);
    // The CRC covers the type and the 13 data bytes, 17 bytes from offset 12, and is stored right
    // after them at 29.
    put(29, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17)));
    return png;
}

TEST(PngDecoder, FailsCleanly) {
    const std::string valid = EncodePng(Fixture(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6}));
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    // The first 33 bytes are the signature plus the whole IHDR chunk, so the next chunk read is
    // the hand-made tEXt header.
    const Case cases[] = {
        {"empty", "", kReadFailed},
        {"not a PNG", "GIF89a\x01\x00\x01\x00\x00\x00\x00;", kReadFailed},
        {"bad IHDR checksum",
         [&] {
             std::string s = valid;
             // Only the stored checksum changes, so the header data itself is still well formed.
             s[29] ^= 1;
             return s;
         }(),
         kReadFailed},
        // Checked before anything is allocated: 40000 x 40000 is over 2^28 pixels.
        {"too many pixels", WithSize(valid, 40000, 40000), "PNG image too large to decode"},
        // Refused before libpng allocates (and clears) the 1.7 GB the chunk claims.
        {"text chunk longer than the file", valid.substr(0, 33) + std::string("\x65\x00\x00\x11tEXtab", 10),
         kReadFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPngDecoder decoder;
        EXPECT_FALSE(DecodeBytes(decoder, c.bytes));
        EXPECT_STREQ(decoder.LastError(), c.message);
    }
    // Bytes after the end chunk are never read.
    CPngDecoder trailing;
    // The trailing bytes look like a zTXt chunk of 0x7FFFFFFF bytes, yet decoding still succeeds.
    EXPECT_TRUE(DecodeBytes(trailing, valid + std::string("\x7f\xff\xff\xffzTXt", 8))) << trailing.LastError();
    // Every prefix lacks the end chunk.
    for (std::size_t n = 0; n < valid.size(); ++n) {
        CPngDecoder decoder;
        EXPECT_FALSE(DecodeBytes(decoder, valid.substr(0, n))) << n;
        EXPECT_STREQ(decoder.LastError(), kReadFailed) << n;
    }
}

TEST(PngDecoder, LoaderDispatchesFormatThree) {
    const std::string bytes = EncodePng(Fixture(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6}));
    CImageStream stream(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    CRasterImage image;
    ASSERT_TRUE(image.LoadFromStream(stream, kFormatPng)) << image.LastError();
    EXPECT_EQ(image.formatCode, kFormatPng);
    EXPECT_EQ(SeenPixels(image), (std::vector<Rgba>{{1, 2, 3, 255}, {4, 5, 6, 255}}));
}

// ---- PngSuite against its RGBA dumps ----

// The dump's samples, four a pixel; 16-bit dumps hold values up to 65535.
std::vector<int> ReadJsonSamples(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Every non-digit becomes a space, so each run of digits is read as one sample whatever the
    // JSON layout; any other number in the file would be taken as a sample too.
    for (char& ch : text)
        if (!std::isdigit(static_cast<unsigned char>(ch))) ch = ' ';
    std::istringstream numbers(text);
    std::vector<int> values;
    for (int v; numbers >> v;) values.push_back(v);
    return values;
}

// The background a kind without an alpha plane is blended onto: the file's
// bKGD (8-bit) or light grey.
Rgba BackgroundOf(const std::string& bytes) {
    Rgba grey{192, 192, 192, 255};
    std::size_t pos = 8;
    int bitDepth = 8, colourType = 0;
    std::vector<std::uint8_t> palette;
    // Walks chunks from just after the signature and stops at one that would run past the end. PNG
    // puts IHDR and PLTE before bKGD, so depth, colour type and palette are known when bKGD is
    // met.
    while (pos + 8 <= bytes.size()) {
        auto u32 = [&](std::size_t at) {
            return static_cast<std::uint32_t>(
                static_cast<std::uint8_t>(bytes[at]) << 24 | static_cast<std::uint8_t>(bytes[at + 1]) << 16 |
                static_cast<std::uint8_t>(bytes[at + 2]) << 8 | static_cast<std::uint8_t>(bytes[at + 3]));
        };
        const std::uint32_t length = u32(pos);
        const std::string type = bytes.substr(pos + 4, 4);
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data()) + pos + 8;
        if (pos + 12 + length > bytes.size()) break;
        if (type == "IHDR") {
            bitDepth = data[8];
            colourType = data[9];
        } else if (type == "PLTE") {
            palette.assign(data, data + length);
        } else if (type == "bKGD") {
            // Palette files store one index byte, and the colour is that PLTE entry.
            if (colourType == 3) return {palette[3 * data[0]], palette[3 * data[0] + 1], palette[3 * data[0] + 2], 255};
            auto level = [&](int at) {
                const int v = data[at] << 8 | data[at + 1];
                // Levels below 16 bits are scaled to 0..255 (a 4-bit 11 gives 187), and 16-bit
                // levels keep their high byte.
                return static_cast<std::uint8_t>(bitDepth == 16 ? v >> 8 : v * 255 / ((1 << bitDepth) - 1));
            };
            if (colourType == 0 || colourType == 4) return {level(0), level(0), level(0), 255};
            // Colour files store red, green and blue as 16-bit values at offsets 0, 2 and 4.
            return {level(0), level(2), level(4), 255};
        }
        pos += 12 + length;
    }
    return grey;
}

// Files whose names start with x must be refused with kReadFailed, and exactly 14 are. Every other
// file is compared pixel by pixel with its dump, using the _to8 dump when one exists.
TEST(PngDecoder, PngSuiteMatchesItsDumps) {
    const auto shared = SharedFolder();
    if (!shared) GTEST_SKIP() << "shared corpus not present";
    const auto suite = *shared / "corpus/png/pngsuite";
    const auto dumps = *shared / "corpus/png/pngsuite-expected-rgba-json";
    int decoded = 0, refused = 0;
    for (const auto& entry : std::filesystem::directory_iterator(suite)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".png") continue;
        SCOPED_TRACE(name);
        const std::string bytes = ReadFileBytes(entry.path());
        CPngDecoder decoder;
        const bool ok = DecodeBytes(decoder, bytes);
        if (name[0] == 'x') {
            EXPECT_FALSE(ok);
            EXPECT_STREQ(decoder.LastError(), kReadFailed);
            ++refused;
            continue;
        }
        ASSERT_TRUE(ok) << decoder.LastError();
        ++decoded;
        const std::string stem = entry.path().stem().string();
        auto dump = dumps / (stem + "_to8.json");
        if (!std::filesystem::exists(dump)) dump = dumps / (stem + ".json");
        const std::vector<int> samples = ReadJsonSamples(dump);
        const std::vector<Rgba> seen = SeenPixels(decoder);
        ASSERT_EQ(seen.size() * 4, samples.size());
        // A dump with any sample above 255 is taken as 16-bit, and its values are brought to 8
        // bits by shifting off the low byte. The tolerance reads byte 24, the IHDR bit depth.
        const int maximum = *std::max_element(samples.begin(), samples.end()) > 255 ? 65535 : 255;
        const int shift = maximum == 255 ? 0 : 8;
        // 16-bit kinds are cut to 8 bits by dropping the low byte; a _to8 dump
        // may round instead, and blending rounds once more.
        const int tolerance = bytes[24] == 16 ? 1 : 0;
        const Rgba background = BackgroundOf(bytes);
        int mismatches = 0;
        for (std::size_t i = 0; i < seen.size(); ++i) {
            const int* want = &samples[4 * i];
            const Rgba got = seen[i];
            // When both sides are fully transparent, any colour is accepted.
            if (want[3] == 0 && got.a == 0) continue;
            // A pixel shown opaque where the dump has partial alpha was blended. Its expected
            // colour is blended onto the same background at the dump's scale and allowed one more
            // step of slack.
            const bool blended = got.a == 255 && want[3] != maximum;
            const std::uint8_t bg[3] = {background.r, background.g, background.b};
            const std::uint8_t gotColour[3] = {got.r, got.g, got.b};
            for (int c = 0; c < 3; ++c) {
                std::int64_t value = want[c];
                if (blended) {
                    // The 8-bit background is widened to the dump's range: 192 becomes 192 x 257 =
                    // 49344 at 16 bits. Adding half the maximum makes the division round.
                    const std::int64_t level = bg[c] * (maximum / 255);
                    value = (value * want[3] + level * (maximum - want[3]) + maximum / 2) / maximum;
                }
                if (std::abs(static_cast<int>(value >> shift) - gotColour[c]) > tolerance + (blended ? 1 : 0))
                    ++mismatches;
            }
            // Alpha is compared only for unblended pixels, since blended ones are shown opaque.
            if (!blended && std::abs((want[3] >> shift) - got.a) > tolerance) ++mismatches;
        }
        EXPECT_EQ(mismatches, 0);
    }
    // Keeps a nearly empty suite folder from passing.
    EXPECT_GT(decoded, 150);
    EXPECT_EQ(refused, 14);
}

}  // namespace
}  // namespace velquor::test
