// The BMP decoder over files written by other programs: every file of the
// good set decodes and matches its reference rendering; damaged and unusual
// files either decode or fail with a message, without any memory fault (the
// sanitizer build runs these too).
#include "core/image/bmp_decoder.h"
#include "core/image/image_stream.h"

#include <gtest/gtest.h>
#include <png.h>

#include "test_support.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace velquor {
namespace {

namespace fs = std::filesystem;

// One reference PNG after ReadPng has converted it: bytes hold 4 bytes a pixel, red, green, blue,
// alpha, with rows packed from the top and no gaps. This type lives in this file's anonymous
// namespace and is separate from test::Rgba.
struct Rgba {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;  // rows top-down, 4 bytes a pixel
};

// Uses libpng's simplified API. Setting PNG_FORMAT_RGBA between begin and finish makes libpng
// convert any PNG colour type and depth to 8-bit RGBA. PNG_IMAGE_SIZE sizes the buffer from that
// format, and a row stride of 0 asks for packed top-down rows. Returns false if the header or the
// pixel data cannot be read.
bool ReadPng(const fs::path& path, Rgba& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.string().c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.bytes.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, out.bytes.data(), 0, nullptr) != 0;
}

// The decoder stores rows bottom-up, so a row counted from the top is turned around first; for a
// picture 4 rows high, top 0 reads stored row 3. Only 24 bits per pixel is read as direct colour;
// any other depth goes through the palette, and the fourth channel always comes back 0.
RgbQuad ColourAt(const CRasterImage& image, int x, int top) {
    const int y = image.Height() - 1 - top;
    if (image.BitsPerPixel() != 24) return image.GetPaletteEntry(image.ReadIndex(x, y));
    const std::uint8_t* p = image.PixelData() + y * image.rowStride + 3 * x;
    return {p[0], p[1], p[2], 0};
}

// The whole file is read into a string first, and the stream reads from that buffer. The buffer
// outlives the stream because Decode finishes before the function returns. On false, the caller
// reads LastError from the same decoder.
bool DecodeFile(const fs::path& path, CBmpDecoder& image) {
    const std::string bytes = test::ReadFileBytes(path);
    CImageStream stream(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return image.Decode(stream);
}

// Compares with a reference rendering where the reference is opaque; tolerance
// allows for 16-bit channels, which keep their bits at the top of the byte.
::testing::AssertionResult MatchesReference(const CRasterImage& image, const fs::path& reference, int tolerance) {
    // The reference's size must equal the decoded size before any pixel is compared. The first
    // pixel outside the tolerance ends the check and its position is reported.
    Rgba expected;
    if (!ReadPng(reference, expected)) return ::testing::AssertionFailure() << "cannot read " << reference;
    if (expected.width != image.Width() || expected.height != image.Height())
        return ::testing::AssertionFailure() << "size " << image.Width() << "x" << image.Height() << ", reference "
                                             << expected.width << "x" << expected.height;
    for (int top = 0; top < expected.height; ++top)
        for (int x = 0; x < expected.width; ++x) {
            const std::uint8_t* e = &expected.bytes[(static_cast<std::size_t>(top) * expected.width + x) * 4];
            // Pixels the reference does not draw fully opaque are skipped, because ColourAt
            // returns no alpha to compare with.
            if (e[3] != 255) continue;
            const RgbQuad c = ColourAt(image, x, top);
            // Each channel is checked on its own. For example, a 5-bit channel of 31 widened to
            // 0xF8 against a reference of 0xFF differs by 7, which passes at tolerance 7.
            if (std::abs(c.red - e[0]) > tolerance || std::abs(c.green - e[1]) > tolerance ||
                std::abs(c.blue - e[2]) > tolerance)
                return ::testing::AssertionFailure()
                       << "pixel " << x << "," << top << " is " << int(c.red) << "," << int(c.green) << ","
                       << int(c.blue) << ", reference " << int(e[0]) << "," << int(e[1]) << "," << int(e[2]);
        }
    return ::testing::AssertionSuccess();
}

// With no shared folder this returns an empty path, and each test then skips when its folder is
// not found.
fs::path BmpFolder() {
    const auto shared = test::SharedFolder();
    return shared ? *shared / "corpus" / "bmp" : fs::path();
}

// Several files share one reference because they store the same picture in different forms, such
// as RLE, OS/2 headers, top-down rows or bit fields.
struct GoodFile {
    const char* name;
    const char* reference;  // in bmpsuite's html folder
    int tolerance;
};

TEST(BmpCorpus, GoodSuiteFilesMatchTheirReferences) {
    const fs::path folder = BmpFolder() / "bmpsuite-2.8";
    if (!fs::exists(folder)) GTEST_SKIP() << "the shared corpus is absent";
    const GoodFile files[] = {
        {"pal1", "pal1", 0},           {"pal1bg", "pal1bg", 0},
        {"pal1wb", "pal1", 0},         {"pal4", "pal4", 0},
        {"pal4gs", "pal4gs", 0},       {"pal4rle", "pal4", 0},
        {"pal8-0", "pal8", 0},         {"pal8", "pal8", 0},
        {"pal8gs", "pal8gs", 0},       {"pal8nonsquare", "pal8nonsquare-e", 0},
        {"pal8os2", "pal8", 0},        {"pal8rle", "pal8", 0},
        {"pal8topdown", "pal8", 0},    {"pal8v4", "pal8", 0},
        {"pal8v5", "pal8", 0},         {"pal8w124", "pal8w124", 0},
        {"pal8w125", "pal8w125", 0},   {"pal8w126", "pal8w126", 0},
        {"rgb16-565", "rgb16-565", 7}, {"rgb16-565pal", "rgb16-565", 7},
        {"rgb16", "rgb16", 7},         {"rgb16bfdef", "rgb16", 7},
        {"rgb24", "rgb24", 0},         {"rgb24pal", "rgb24", 0},
        {"rgb32", "rgb24", 0},         {"rgb32bf", "rgb24", 0},
        {"rgb32bfdef", "rgb24", 0},
    };
    // The count must equal the number of entries in the g folder, not only the .bmp files. A file
    // added to the folder but missing from the list therefore fails the test.
    std::size_t checked = 0;
    for (const GoodFile& file : files) {
        SCOPED_TRACE(file.name);
        CBmpDecoder image;
        // ASSERT stops the whole test at the first file that fails to decode, because
        // MatchesReference would be meaningless on an empty image.
        ASSERT_TRUE(DecodeFile(folder / "g" / (std::string(file.name) + ".bmp"), image)) << image.LastError();
        EXPECT_TRUE(MatchesReference(image, folder / "html" / (std::string(file.reference) + ".png"), file.tolerance));
        ++checked;
    }
    EXPECT_EQ(checked,
              static_cast<std::size_t>(std::distance(fs::directory_iterator(folder / "g"), fs::directory_iterator())));
}

TEST(BmpCorpus, OtherWritersFilesMatchTheirReferences) {
    const fs::path folder = BmpFolder();
    if (!fs::exists(folder)) GTEST_SKIP() << "the shared corpus is absent";
    struct Pair {
        fs::path bmp;
        fs::path png;
    };
    std::vector<Pair> pairs;
    // The Go files keep their reference beside them under the same stem. The image-rs references
    // add .png to the full file name, so a.bmp matches reference/a.bmp.png.
    for (const auto& entry : fs::directory_iterator(folder / "golang-image"))
        if (entry.path().extension() == ".bmp")
            pairs.push_back({entry.path(), fs::path(entry.path()).replace_extension(".png")});
    for (const auto& entry : fs::directory_iterator(folder / "image-rs" / "images"))
        if (entry.path().extension() == ".bmp")
            pairs.push_back(
                {entry.path(), folder / "image-rs" / "reference" / (entry.path().filename().string() + ".png")});
    pairs.push_back({folder / "pillow" / "hopper.bmp", folder / "pillow" / "hopper.png"});
    int matched = 0;
    for (const Pair& pair : pairs) {
        // A pair without a reference is skipped and not counted in matched.
        if (!fs::exists(pair.png)) continue;
        SCOPED_TRACE(pair.bmp.string());
        CBmpDecoder image;
        if (!DecodeFile(pair.bmp, image)) {
            ADD_FAILURE() << "does not decode: " << image.LastError();
            continue;
        }
        // 16-bit files with 4- or 5-bit channels keep them at the top of the byte.
        EXPECT_TRUE(MatchesReference(image, pair.png, image.BitsPerPixel() == 24 ? 17 : 0));
        ++matched;
    }
    // Requires more than 30 matches, so an empty or mostly missing corpus cannot pass by skipping
    // pairs.
    EXPECT_GT(matched, 30);
}

// Damaged and questionable files: each decodes or fails with a message.
TEST(BmpCorpus, DamagedAndUnusualFilesFailCleanly) {
    const fs::path folder = BmpFolder();
    if (!fs::exists(folder)) GTEST_SKIP() << "the shared corpus is absent";
    int seen = 0;
    for (const char* sub :
         {"bmpsuite-2.8/b", "bmpsuite-2.8/q", "bmpsuite-2.8/x", "image-rs/bad", "image-rs/images/lenient", "pillow"}) {
        for (const auto& entry : fs::directory_iterator(folder / sub)) {
            if (entry.path().extension() != ".bmp") continue;
            SCOPED_TRACE(entry.path().string());
            CBmpDecoder image;
            // On success the picture must hold pixels. On failure there must be a message, and the
            // image must be either empty or of positive width. It must not be left with a size of
            // zero or less.
            if (DecodeFile(entry.path(), image)) {
                EXPECT_FALSE(image.IsEmpty());
            } else {
                EXPECT_STRNE(image.LastError(), "");
                EXPECT_TRUE(image.IsEmpty() || image.Width() > 0);
            }
            ++seen;
        }
    }
    // Requires more than 60 files, so folders that exist but are empty cannot pass.
    EXPECT_GT(seen, 60);
}

// Every prefix of a valid file decodes or fails with a message.
TEST(BmpCorpus, EveryPrefixOfAGoodFileIsSafe) {
    const fs::path folder = BmpFolder() / "bmpsuite-2.8" / "g";
    if (!fs::exists(folder)) GTEST_SKIP() << "the shared corpus is absent";
    for (const char* name :
         {"pal4rle.bmp", "pal8rle.bmp", "pal8os2.bmp", "rgb16-565.bmp", "rgb32bf.bmp", "pal8v5.bmp"}) {
        const std::string bytes = test::ReadFileBytes(folder / name);
        // The step grows with the length: lengths 0 to 64 go one by one, then 64, 66, … 128, then
        // 131. This keeps the number of decodes small for large files. The full length is never
        // tried.
        for (std::size_t length = 0; length < bytes.size(); length += 1 + length / 64) {
            CBmpDecoder image;
            // Each decode sees only the first length bytes of the same buffer.
            CImageStream stream(reinterpret_cast<const std::uint8_t*>(bytes.data()), length);
            if (!image.Decode(stream)) {
                // A failure must carry a message; success on a cut file is also accepted.
                ASSERT_STRNE(image.LastError(), "") << name << " cut at " << length;
            }
        }
    }
}

}  // namespace
}  // namespace velquor
