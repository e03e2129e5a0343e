// CTiffDecoder: strip and RGBA kinds, pages, palettes, resolution, warnings
// and clean failures, on files written with libtiff.
#include "core/image/tiff_decoder.h"

#include "adapter_fixtures.h"
#include "core/image/image_loader.h"
#include "core/image/image_warnings.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstring>

namespace velquor::test {
namespace {

// The exact texts LastError must return: kOpenFailed for bytes that do not open as a TIFF, kNoPage
// for a pageIndex past the last page, and kCorrupted for pixel data that cannot be read, such as
// grey tiles or a strip running past the end of the file.
constexpr const char* kOpenFailed = "Error encountered while opening TIFF file";
constexpr const char* kNoPage = "Error: page not present in TIFF file";
constexpr const char* kCorrupted = "Corrupted TIFF file!";

// Fields not passed here keep the TiffPage defaults, so each case sets only the strips,
// compression, tiles, orientation, resolution or colour map it tests; rows holds the packed
// samples in file order.
TiffPage Page(int width, int height, int photometric, int bits, std::vector<std::uint8_t> rows, int samples = 1) {
    TiffPage page;
    page.width = width;
    page.height = height;
    page.photometric = photometric;
    page.bitsPerSample = bits;
    page.samplesPerPixel = samples;
    page.rows = std::move(rows);
    return page;
}

// An opaque pixel with equal red, green and blue, which is how grey pages are expected to come
// out.
Rgba Grey(std::uint8_t v) { return {v, v, v, 255}; }

// Red, green, blue maps of 2^bits entries each, entry i = values[i] (others 0).
std::vector<std::uint16_t> ColourMap(int bits, const std::vector<std::array<std::uint16_t, 3>>& values) {
    // TIFF's ColorMap layout puts all red entries first, then all green, then all blue, so for
    // bits 4 the map holds 48 values and entry i's green sits at 16 + i.
    const std::size_t n = std::size_t{1} << bits;
    std::vector<std::uint16_t> map(3 * n, 0);
    for (std::size_t i = 0; i < values.size(); ++i)
        for (int c = 0; c < 3; ++c) map[c * n + i] = values[i][c];
    return map;
}

// One picture written alone in a file: depth is the BitsPerPixel the decoder is expected to
// report, and seen is what SeenPixels is expected to return.
struct KindCase {
    const char* name;
    TiffPage page;
    int depth;
    std::vector<Rgba> seen;  // top row first
};

std::vector<KindCase> KindCases() {
    std::vector<KindCase> cases;
    // These are the pixels of the bytes 0xB0 0x80 read most significant bit first: 1011 0000, then
    // 10, with the last six bits of the second byte left as row padding.
    const std::vector<Rgba> bits = {Grey(255), Grey(0), Grey(255), Grey(255), Grey(0),
                                    Grey(0),   Grey(0), Grey(0),   Grey(255), Grey(0)};
    cases.push_back({"min-is-black 1-bit", Page(10, 1, PHOTOMETRIC_MINISBLACK, 1, {0xB0, 0x80}), 1, bits});
    {
        std::vector<Rgba> inverted;
        // Min-is-white reverses the same bits, so a 1 bit shows black.
        for (const Rgba& p : bits) inverted.push_back(Grey(static_cast<std::uint8_t>(255 - p.r)));
        cases.push_back({"min-is-white 1-bit", Page(10, 1, PHOTOMETRIC_MINISWHITE, 1, {0xB0, 0x80}), 1, inverted});
    }
    // 0x1B splits into the 2-bit samples 0, 1, 2, 3, and 0x80 gives 2; each level is scaled by 85,
    // so 3 reaches 255.
    cases.push_back({"grey 2-bit widened to 4",
                     Page(5, 1, PHOTOMETRIC_MINISBLACK, 2, {0x1B, 0x80}),
                     4,
                     {Grey(0), Grey(85), Grey(170), Grey(255), Grey(170)}});
    // Four-bit levels are scaled by 17: 0x0F gives 0 and 15, which show as 0 and 255, and the high
    // nibble of 0x70 gives 7, which shows as 119.
    cases.push_back(
        {"grey 4-bit", Page(3, 1, PHOTOMETRIC_MINISBLACK, 4, {0x0F, 0x70}), 4, {Grey(0), Grey(255), Grey(119)}});
    // Min-is-white at 8 bits reads as 255 - v: 0 shows 255 and 200 shows 55.
    cases.push_back({"min-is-white 8-bit", Page(2, 1, PHOTOMETRIC_MINISWHITE, 8, {0, 200}), 8, {Grey(255), Grey(55)}});
    // Samples as libtiff hands them out: in the machine's byte order (little-endian here).
    cases.push_back({"grey 16-bit keeps the high bytes",
                     Page(3, 1, PHOTOMETRIC_MINISBLACK, 16, {0x34, 0x12, 0xFF, 0xFF, 0xFF, 0x00}),
                     8,
                     {Grey(0x12), Grey(0xFF), Grey(0x00)}});
    // Two samples per pixel, grey then alpha: the alpha bytes 0 and 255 still leave both pixels
    // opaque.
    cases.push_back({"grey with alpha shows the grey",
                     Page(2, 1, PHOTOMETRIC_MINISBLACK, 8, {10, 0, 20, 255}, 2),
                     8,
                     {Grey(10), Grey(20)}});
    {
        // Indices 2, 0, 1 pick blue, red and green from a map whose values all fit in a byte; the
        // expected pixels show them taken unchanged, with 200 staying 200.
        TiffPage page = Page(3, 1, PHOTOMETRIC_PALETTE, 8, {2, 0, 1});
        page.colourMap = ColourMap(8, {{255, 0, 0}, {0, 255, 0}, {0, 0, 200}});
        cases.push_back(
            {"palette with 8-bit map values", page, 8, {{0, 0, 200, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}}});
    }
    {
        // The same indices over a map with values above 255: the expected pixels take 65535 to
        // 255, 32768 to 127 and 256 to 0.
        TiffPage page = Page(3, 1, PHOTOMETRIC_PALETTE, 8, {2, 0, 1});
        page.colourMap = ColourMap(8, {{65535, 0, 0}, {0, 32768, 0}, {0, 0, 256}});
        cases.push_back(
            {"palette with 16-bit map values", page, 8, {{0, 0, 0, 255}, {255, 0, 0, 255}, {0, 127, 0, 255}}});
    }
    {
        // 0x21 holds indices 2 and 1, and the high nibble of 0x00 holds 0, so they pick blue, red
        // and black from the 16-entry maps.
        TiffPage page = Page(3, 1, PHOTOMETRIC_PALETTE, 4, {0x21, 0x00});
        page.colourMap = ColourMap(4, {{0, 0, 0}, {65535, 0, 0}, {0, 0, 65535}});
        cases.push_back({"palette 4-bit", page, 4, {{0, 0, 255, 255}, {255, 0, 0, 255}, {0, 0, 0, 255}}});
    }
    {
        // 0x40 is 0100 0000, which gives indices 0, 1, 0 and so yellow, blue, yellow.
        TiffPage page = Page(3, 1, PHOTOMETRIC_PALETTE, 1, {0x40});
        page.colourMap = ColourMap(1, {{65535, 65535, 0}, {0, 0, 65535}});
        cases.push_back({"palette 1-bit", page, 1, {{255, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}}});
    }
    {
        // Strips of 5, 5 and 2 rows: the file's first row is the top row.
        TiffPage page = Page(1, 12, PHOTOMETRIC_MINISBLACK, 8, {});
        // Row y holds the grey 10 * y, so rows out of order, or a strip read twice, would show in
        // the expected pixels.
        std::vector<Rgba> seen;
        for (int y = 0; y < 12; ++y) {
            page.rows.push_back(static_cast<std::uint8_t>(10 * y));
            seen.push_back(Grey(static_cast<std::uint8_t>(10 * y)));
        }
        page.rowsPerStrip = 5;
        cases.push_back({"strips of 5 rows", page, 8, seen});
        // push_back copied the page, so this change makes a second case with the same strips and
        // pixels.
        page.compression = COMPRESSION_LZW;
        cases.push_back({"LZW strips", page, 8, seen});
    }
    // Three pixels per row and two rows, with red, green and blue interleaved; the decoder keeps
    // them at 24 bits per pixel.
    const std::vector<std::uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90};
    const std::vector<Rgba> rgbSeen = {{255, 0, 0, 255},  {0, 255, 0, 255},  {0, 0, 255, 255},
                                       {10, 20, 30, 255}, {40, 50, 60, 255}, {70, 80, 90, 255}};
    cases.push_back({"RGB 8-bit", Page(3, 2, PHOTOMETRIC_RGB, 8, rgb, 3), 24, rgbSeen});
    {
        // Each push_back copies the page as it stands, so the cases build on one another: LZW,
        // then uncompressed with one row per strip, then the same with 16-pixel tiles; unlike the
        // grey tiles in FailsCleanly, these RGB tiles decode.
        TiffPage page = Page(3, 2, PHOTOMETRIC_RGB, 8, rgb, 3);
        page.compression = COMPRESSION_LZW;
        cases.push_back({"RGB LZW", page, 24, rgbSeen});
        page.compression = COMPRESSION_NONE;
        page.rowsPerStrip = 1;
        cases.push_back({"RGB one row a strip", page, 24, rgbSeen});
        page.tileSize = 16;
        cases.push_back({"RGB tiles", page, 24, rgbSeen});
    }
    {
        std::vector<std::uint8_t> wide;
        for (std::uint8_t v : rgb) {
            // v x 257, low byte first: libtiff's reader rounds it back to v.
            wide.push_back(v);
            // For v = 10 the two bytes make 0x0A0A, which is 2570, or 10 * 257.
            wide.push_back(v);
        }
        cases.push_back({"RGB 16-bit", Page(3, 2, PHOTOMETRIC_RGB, 16, wide, 3), 24, rgbSeen});
    }
    return cases;
}

// Each case is encoded as a one-page file and checked for its size, its depth, every pixel and a
// page count of one.
TEST(TiffDecoder, BuildsEachKind) {
    for (const KindCase& c : KindCases()) {
        SCOPED_TRACE(c.name);
        CTiffDecoder decoder;
        ASSERT_TRUE(DecodeBytes(decoder, EncodeTiff({c.page}))) << decoder.LastError();
        EXPECT_EQ(decoder.Width(), c.page.width);
        EXPECT_EQ(decoder.Height(), c.page.height);
        EXPECT_EQ(decoder.BitsPerPixel(), c.depth);
        EXPECT_EQ(SeenPixels(decoder), c.seen);
        EXPECT_EQ(decoder.pageCount, 1);
    }
}

// Three pages of widths 1, 2 and 3 are filled with grey 1, 2 and 3, so both the width and the
// first pixel tell which page was read.
TEST(TiffDecoder, ReadsTheChosenPage) {
    const std::string file =
        EncodeTiff({Page(1, 1, PHOTOMETRIC_MINISBLACK, 8, {1}), Page(2, 1, PHOTOMETRIC_MINISBLACK, 8, {2, 2}),
                    Page(3, 1, PHOTOMETRIC_MINISBLACK, 8, {3, 3, 3})});
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        CImageStream stream(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
        CRasterImage image;
        // pageIndex is zero-based and is set before LoadFromStream; pageCount reports all three
        // pages whichever one was read.
        image.pageIndex = page;
        ASSERT_TRUE(image.LoadFromStream(stream, kFormatTiff)) << image.LastError();
        EXPECT_EQ(image.Width(), page + 1);
        EXPECT_EQ(SeenPixels(image)[0], Grey(static_cast<std::uint8_t>(page + 1)));
        EXPECT_EQ(image.pageCount, 3);
    }
    CTiffDecoder decoder;
    // With only pages 0 to 2, index 3 is past the end and fails with kNoPage.
    decoder.pageIndex = 3;
    EXPECT_FALSE(DecodeBytes(decoder, file));
    EXPECT_STREQ(decoder.LastError(), kNoPage);
}

TEST(TiffDecoder, TakesResolutionAsDotsPerInch) {
    TiffPage page = Page(1, 1, PHOTOMETRIC_MINISBLACK, 8, {0});
    CTiffDecoder plain;
    ASSERT_TRUE(DecodeBytes(plain, EncodeTiff({page})));
    // A page written without a resolution reads as 72 dots per inch.
    EXPECT_EQ(plain.dpiX, 72);
    // Written per centimetre; still read as per inch.
    page.resolution = 300.7f;
    CTiffDecoder fine;
    ASSERT_TRUE(DecodeBytes(fine, EncodeTiff({page})));
    // 300.7 is truncated to 300, and 300 dots per inch divided by 0.0254 metres per inch gives
    // 11811.02, stored as 11811 pixels per metre.
    EXPECT_EQ(fine.dpiX, 300);
    EXPECT_EQ(fine.dpiY, 300);
    EXPECT_EQ(fine.header.xPelsPerMeter, 11811);
}

// Rewrites the value of an IFD entry of the first directory (little-endian file).
std::string WithEntry(std::string file, std::uint16_t tag, std::uint16_t newTag, std::uint32_t value) {
    auto u16 = [&](std::size_t at) {
        return static_cast<std::uint16_t>(static_cast<std::uint8_t>(file[at]) | static_cast<std::uint8_t>(file[at + 1])
                                                                                    << 8);
    };
    auto put = [&](std::size_t at, std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<char>(v >> (8 * i));
    };
    // The IFD offset is a 32-bit value built from two 16-bit halves, low half first.
    const std::size_t ifd = u16(4) | static_cast<std::size_t>(u16(6)) << 16;
    for (std::size_t i = 0; i < u16(ifd); ++i) {
        const std::size_t entry = ifd + 2 + 12 * i;
        if (u16(entry) == tag) {
            put(entry, newTag, 2);
            put(entry + 2, TIFF_LONG, 2);
            put(entry + 4, 1, 4);
            put(entry + 8, value, 4);
        }
    }
    return file;
}

TEST(TiffDecoder, FailsCleanly) {
    const std::string valid = EncodeTiff({Page(2, 2, PHOTOMETRIC_MINISBLACK, 8, {1, 2, 3, 4})});
    TiffPage tiled = Page(2, 2, PHOTOMETRIC_MINISBLACK, 8, {1, 2, 3, 4});
    tiled.tileSize = 16;
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    // The last case rewrites ImageWidth (256) and ImageLength (257) to 100000 each, which makes
    // 10^10 pixels, far past 2^28 = 268435456.
    const Case cases[] = {
        {"empty", "", kOpenFailed},
        {"not a TIFF", "\x89PNG\r\n\x1a\n00000000", kOpenFailed},
        {"grey tiles cannot be read as strips", EncodeTiff({tiled}), kCorrupted},
        // Checked before anything is allocated: over 2^28 pixels.
        {"too many pixels", WithEntry(WithEntry(valid, 256, 256, 100000), 257, 257, 100000),
         "TIFF image too large to decode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTiffDecoder decoder;
        EXPECT_FALSE(DecodeBytes(decoder, c.bytes));
        EXPECT_STREQ(decoder.LastError(), c.message);
    }
    // No prefix of a file crashes or reads outside it.
    const std::string rgb = EncodeTiff({Page(3, 2, PHOTOMETRIC_RGB, 8, std::vector<std::uint8_t>(18, 7), 3)});
    // Every length from 0 up to one byte short is decoded; the result is not checked, only that
    // decoding returns.
    for (std::size_t n = 0; n < rgb.size(); ++n) {
        CTiffDecoder decoder;
        DecodeBytes(decoder, rgb.substr(0, n));
    }
}

// RGB strips of 8-bit samples are read straight from the strips; stored
// bottom row first they go through libtiff's RGBA reader. Both give the same
// picture, with cleared row padding, and both refuse a strip that runs past
// the end of the file.
TEST(TiffDecoder, RgbStripsReadAsTheRgbaReaderReadsThem) {
    // 3 widths times 3 strip heights times 2 compressions gives 18 pictures, each written both top
    // row first and bottom row first.
    for (const int width : {1, 5, 37}) {
        for (const int rowsPerStrip : {0, 1, 3}) {
            for (const int compression : {COMPRESSION_NONE, COMPRESSION_LZW}) {
                SCOPED_TRACE(std::to_string(width) + " wide, strips of " + std::to_string(rowsPerStrip) +
                             ", compression " + std::to_string(compression));
                constexpr int kHeight = 7;
                std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * kHeight * 3);
                std::vector<Rgba> seen;
                // i * 37 + width, cut to a byte, changes with every sample, because 37 is odd and
                // so any 256 consecutive samples all differ; a swapped row, pixel or channel would
                // therefore change the pixels.
                for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::uint8_t>(i * 37 + width);
                for (std::size_t i = 0; i < rows.size(); i += 3)
                    seen.push_back({rows[i], rows[i + 1], rows[i + 2], 255});
                TiffPage topFirst = Page(width, kHeight, PHOTOMETRIC_RGB, 8, rows, 3);
                topFirst.rowsPerStrip = rowsPerStrip;
                topFirst.compression = compression;
                TiffPage bottomFirst = topFirst;
                // Row y of the picture is stored at kHeight - 1 - y, so with ORIENTATION_BOTLEFT
                // both files show the same picture.
                bottomFirst.orientation = ORIENTATION_BOTLEFT;
                const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
                for (int y = 0; y < kHeight; ++y)
                    std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(y * rowBytes), rowBytes,
                                bottomFirst.rows.begin() + static_cast<std::ptrdiff_t>((kHeight - 1 - y) * rowBytes));
                for (const TiffPage& page : {topFirst, bottomFirst}) {
                    CTiffDecoder decoder;
                    ASSERT_TRUE(DecodeBytes(decoder, EncodeTiff({page}))) << decoder.LastError();
                    EXPECT_EQ(SeenPixels(decoder), seen);
                    // Bytes past width * 3 up to rowStride are row padding and must read 0; for
                    // width 1 that is every byte after the first three.
                    for (int y = 0; y < kHeight; ++y)
                        for (int i = width * 3; i < decoder.rowStride; ++i)
                            ASSERT_EQ(decoder.PixelData()[y * decoder.rowStride + i], 0) << y;
                }
            }
        }
    }
    for (const int orientation : {ORIENTATION_TOPLEFT, ORIENTATION_BOTLEFT}) {
        TiffPage page = Page(5, 4, PHOTOMETRIC_RGB, 8, std::vector<std::uint8_t>(60, 9), 3);
        page.orientation = orientation;
        const std::string file = EncodeTiff({page});
        // file.size() - 10 makes the 60-byte strip start 10 bytes before the end of the file, and
        // 100000 puts it wholly past the end.
        for (const std::uint32_t offset : {static_cast<std::uint32_t>(file.size()) - 10, 100000u}) {
            SCOPED_TRACE(std::to_string(orientation) + ": strip at " + std::to_string(offset));
            CTiffDecoder decoder;
            EXPECT_FALSE(DecodeBytes(decoder, WithEntry(file, TIFFTAG_STRIPOFFSETS, TIFFTAG_STRIPOFFSETS, offset)));
            EXPECT_STREQ(decoder.LastError(), kCorrupted);
        }
    }
}

TEST(TiffDecoder, PassesWarningsToTheHandler) {
    std::vector<std::pair<std::string, std::string>> warnings;
    const ImageWarningHandler previous = SetImageWarningHandler(
        [&](const std::string& module, const std::string& text) { warnings.emplace_back(module, text); });
    TiffPage page = Page(1, 1, PHOTOMETRIC_MINISBLACK, 8, {0});
    page.resolution = 72;
    // ResolutionUnit, the directory's last entry, becomes a tag libtiff does not know.
    const std::string file = WithEntry(EncodeTiff({page}), TIFFTAG_RESOLUTIONUNIT, 65000, 2);
    CTiffDecoder decoder;
    const bool decoded = DecodeBytes(decoder, file);
    // The handler is restored before any assertion, since a failing ASSERT returns early and would
    // leave the handler holding a reference to the local vector.
    SetImageWarningHandler(previous);
    // The unknown tag only warns: decoding still succeeds, and the first warning comes from
    // libtiff's TIFFReadDirectory and names the tag number.
    EXPECT_TRUE(decoded);
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings[0].first, "TIFFReadDirectory");
    EXPECT_NE(warnings[0].second.find("65000"), std::string::npos) << warnings[0].second;
}

}  // namespace
}  // namespace velquor::test
