// CJpegDecoder: greyscale, colour and CMYK files written with libjpeg, damaged
// files, and the JPEG sets of the shared corpus against their reference pictures.
#include "core/image/jpeg_decoder.h"

#include "adapter_fixtures.h"
#include "core/image/image_loader.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace velquor::test {
namespace {

// 16 x 16, one flat 8 x 8 block per quarter, so that quality 100 keeps every
// sample within a step or two.
std::vector<std::uint8_t> Quarters(int components, const std::vector<std::vector<std::uint8_t>>& colours) {
    std::vector<std::uint8_t> samples;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const auto& c = colours[(y / 8) * 2 + x / 8];
            samples.insert(samples.end(), c.begin(), c.begin() + components);
        }
    return samples;
}

bool Near(const Rgba& a, const Rgba& b, int slack = 2) {
    return std::abs(a.r - b.r) <= slack && std::abs(a.g - b.g) <= slack && std::abs(a.b - b.b) <= slack;
}

TEST(JpegDecoder, BuildsEachKind) {
    struct Case {
        const char* name;
        int components;
        std::vector<std::vector<std::uint8_t>> quarters;  // file samples of the four quarters
        int depth;
        std::vector<Rgba> seen;  // the quarters as shown
    };
    const Case cases[] = {
        {"greyscale", 1, {{0}, {80}, {160}, {255}}, 8, {{0, 0, 0}, {80, 80, 80}, {160, 160, 160}, {255, 255, 255}}},
        {"colour",
         3,
         {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {200, 150, 100}},
         24,
         {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {200, 150, 100}}},
        // Each colour channel times the fourth sample over 255: all 255 is white.
        {"CMYK",
         4,
         {{255, 255, 255, 255}, {200, 100, 50, 128}, {255, 255, 255, 0}, {0, 0, 0, 255}},
         24,
         {{255, 255, 255}, {100, 50, 25}, {0, 0, 0}, {0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CJpegDecoder decoder;
        ASSERT_TRUE(DecodeBytes(decoder, EncodeJpeg(16, 16, c.components, Quarters(c.components, c.quarters))));
        EXPECT_EQ(decoder.Width(), 16);
        EXPECT_EQ(decoder.Height(), 16);
        EXPECT_EQ(decoder.BitsPerPixel(), c.depth);
        const std::vector<Rgba> seen = SeenPixels(decoder);
        const std::size_t corners[4] = {0, 15, 16 * 15, 16 * 16 - 1};
        for (int q = 0; q < 4; ++q) EXPECT_PRED3(Near, seen[corners[q]], c.seen[q], 2) << "quarter " << q;
        if (c.components == 1) {
            // A 256-step grey ramp.
            EXPECT_EQ(decoder.PaletteSize(), 256);
            EXPECT_EQ(decoder.GetPaletteEntry(77), (RgbQuad{77, 77, 77, 0}));
        }
    }
}

// The file's frame header claims width x height.
std::string WithSize(std::string jpeg, int width, int height) {
    const std::size_t sof = jpeg.find("\xFF\xC0");
    jpeg[sof + 5] = static_cast<char>(height >> 8);
    jpeg[sof + 6] = static_cast<char>(height);
    jpeg[sof + 7] = static_cast<char>(width >> 8);
    jpeg[sof + 8] = static_cast<char>(width);
    return jpeg;
}

TEST(JpegDecoder, FailsCleanlyAndToleratesAnEarlyEnd) {
    const std::string valid = EncodeJpeg(16, 16, 3, Quarters(3, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}}));
    struct Case {
        const char* name;
        std::string bytes;
        bool decodes;
        const char* message;
    };
    const Case cases[] = {
        // libjpeg's own errors leave no message.
        {"empty", "", false, ""},
        {"not a JPEG", "\x89PNG\r\n\x1a\n0000", false, ""},
        {"only the start of the header", valid.substr(0, 40), false, ""},
        // Checked before anything is allocated: 60000 x 60000 is over 2^28 pixels.
        {"too many pixels", WithSize(valid, 60000, 60000), false, "JPEG image too large to decode"},
        // Missing data is only a warning: the rest shows grey.
        {"data that ends early", valid.substr(0, valid.find("\xFF\xDA") + 30), true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CJpegDecoder decoder;
        EXPECT_EQ(DecodeBytes(decoder, c.bytes), c.decodes);
        EXPECT_STREQ(decoder.LastError(), c.message);
    }
}

TEST(JpegDecoder, RefusesEndlessProgressiveScans) {
    // A progressive file whose last scan is repeated: each repeat is one more
    // pass over the whole picture, so their number is capped.
    const std::string file =
        EncodeJpeg(16, 16, 3, Quarters(3, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}}), 90, true);
    const std::size_t lastScan = file.rfind("\xFF\xDA");
    const std::string scan = file.substr(lastScan, file.size() - 2 - lastScan);
    std::string repeated = file.substr(0, file.size() - 2);
    for (int i = 0; i < 1000; ++i) repeated += scan;
    repeated += "\xFF\xD9";
    CJpegDecoder plain, endless;
    EXPECT_TRUE(DecodeBytes(plain, file));
    EXPECT_FALSE(DecodeBytes(endless, repeated));
}

TEST(JpegDecoder, LoaderDispatchesFormatTwo) {
    const std::string bytes = EncodeJpeg(16, 16, 1, Quarters(1, {{10}, {10}, {10}, {10}}));
    CImageStream stream(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    CRasterImage image;
    ASSERT_TRUE(image.LoadFromStream(stream, kFormatJpeg));
    EXPECT_EQ(image.formatCode, kFormatJpeg);
    EXPECT_EQ(image.BitsPerPixel(), 8);
}

}  // namespace
}  // namespace velquor::test
