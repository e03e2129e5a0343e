// The PNG, JPEG and TIFF files of the shared corpus: none may crash, hang or
// trip the sanitizers; valid ones decode and match their reference pictures,
// broken ones fail cleanly.
#include "adapter_fixtures.h"
#include "core/image/image_loader.h"
#include "core/image/image_stream.h"
#include "core/image/jpeg_decoder.h"
#include "core/image/png_decoder.h"
#include "core/image/tiff_decoder.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace velquor::test {
namespace {

// Result of one decode attempt. Width, height and seen keep their defaults unless decoded is true.
// Message holds the decoder's last error whenever the file opened, and stays empty when it did
// not.
struct Outcome {
    bool decoded = false;
    std::string message;
    int width = 0;
    int height = 0;
    std::vector<Rgba> seen;
};

// The page index is set on a fresh CRasterImage before loading, and on success the pixels are
// collected top row first through SeenPixels. A file that cannot be opened gives decoded false
// with an empty message, so it counts as a failure with no reason attached.
Outcome Decode(const std::filesystem::path& path, int format, int page = 0) {
    Outcome out;
    CPictureFile file;
    if (!file.Open(path.string())) return out;
    CImageStream stream = file.Stream();
    CRasterImage image;
    image.pageIndex = page;
    out.decoded = image.LoadFromStream(stream, format);
    out.message = image.LastError();
    if (out.decoded) {
        out.width = image.Width();
        out.height = image.Height();
        out.seen = SeenPixels(image);
    }
    return out;
}

// With no shared folder this returns nullopt and every corpus test skips instead of failing.
std::optional<std::filesystem::path> Corpus() {
    const auto shared = SharedFolder();
    if (!shared) return std::nullopt;
    return *shared / "corpus";
}

// One corpus subfolder, the lower-case extensions that belong to that format, and the format code
// handed to the decoder.
struct Set {
    const char* folder;
    std::vector<std::string> extensions;
    int format;
};
const Set kSets[] = {
    {"png", {".png"}, kFormatPng}, {"jpeg", {".jpg", ".jpeg"}, kFormatJpeg}, {"tiff", {".tif", ".tiff"}, kFormatTiff}};

// rfind starting at position 0 can only match at the very start, so this is a prefix test.
bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

TEST(AdapterCorpus, EveryFileDecodesOrFailsCleanly) {
    const auto corpus = Corpus();
    if (!corpus) GTEST_SKIP() << "shared corpus not present";
    int decoded = 0, failed = 0;
    for (const Set& set : kSets) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(*corpus / set.folder)) {
            std::string ext = entry.path().extension().string();
            // Extensions are lower-cased first so that ".JPG" or ".Tiff" still match. Directories
            // and files with other extensions are skipped before any decode.
            std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
            if (!entry.is_regular_file() ||
                std::find(set.extensions.begin(), set.extensions.end(), ext) == set.extensions.end())
                continue;
            const std::string name = entry.path().filename().string();
            SCOPED_TRACE(entry.path().string());
            const Outcome outcome = Decode(entry.path(), set.format);
            // Every matching file is counted. Files with neither prefix are only required not to
            // crash.
            outcome.decoded ? ++decoded : ++failed;
            // Files known to be broken fail; files known to be good decode.
            if (StartsWith(name, "invalid_")) {
                EXPECT_FALSE(outcome.decoded);
            }
            if (StartsWith(name, "valid_")) {
                EXPECT_TRUE(outcome.decoded) << outcome.message;
            }
        }
    }
    // Without these totals, a corpus that is mostly absent or filtered away would let the loop
    // pass with nothing checked.
    EXPECT_GT(decoded, 250);
    EXPECT_GT(failed, 30);
}

// A reference picture and how closely a decode must match it: the largest
// channel difference and the mean one.
struct ReferenceCase {
    std::string file;
    std::string reference;
    int format;
    // largest bounds the biggest single channel difference in 0 to 255 steps. mean bounds the
    // average over the three colour channels of every compared pixel.
    int largest;
    double mean;
};

TEST(AdapterCorpus, MatchesReferencePictures) {
    const auto corpus = Corpus();
    if (!corpus) GTEST_SKIP() << "shared corpus not present";
    std::vector<ReferenceCase> cases = {
        // Lossless kinds match exactly (16-bit samples within one step of rounding).
        {"tiff/libtiff/minisblack-1c-8b.tiff", "tiff/libtiff/minisblack-1c-8b.pgm", kFormatTiff, 0, 0},
        {"tiff/libtiff/miniswhite-1c-1b.tiff", "tiff/libtiff/miniswhite-1c-1b.pbm", kFormatTiff, 0, 0},
        {"tiff/libtiff/rgb-3c-8b.tiff", "tiff/libtiff/rgb-3c-8b.ppm", kFormatTiff, 0, 0},
        {"tiff/libtiff/rgb-3c-16b.tiff", "tiff/libtiff/rgb-3c-16b.ppm", kFormatTiff, 1, 0.5},
        {"tiff/golang-image/blue-purple-pink.lzwcompressed.tiff", "tiff/golang-image/blue-purple-pink.png", kFormatTiff,
         0, 0},
        {"tiff/pillow/hopper.tif", "tiff/pillow/hopper.png", kFormatTiff, 0, 0},
        {"tiff/pillow/hopper_lzw.tif", "tiff/pillow/hopper.png", kFormatTiff, 0, 0},
        {"png/image-rs/ball.png", "png/image-rs/ball.png.png", kFormatPng, 0, 0},
        {"png/image-rs/issue#403.png", "png/image-rs/issue#403.png.png", kFormatPng, 0, 0},
    };
    // Every video-001 variant, the 16-bit one included, is checked against the same PNG within one
    // step to allow for rounding.
    for (const char* v : {"", "-uncompressed", "-strip-64", "-tile-64x64", "-16bit"})
        cases.push_back({(std::string("tiff/golang-image/video-001") + v + ".tiff"), "tiff/golang-image/video-001.png",
                         kFormatTiff, 1, 0.5});
    // The bilevel gopher picture, stored with five different compressions, must match its PNG
    // exactly.
    for (const char* v :
         {"bw-uncompressed", "bw-packbits", "bw-deflate", "bw-gopher_ccittGroup3", "bw-gopher_ccittGroup4"})
        cases.push_back(
            {(std::string("tiff/golang-image/") + v + ".tiff"), "tiff/golang-image/bw-gopher.png", kFormatTiff, 0, 0});
    for (const char* v : {"fax4", "l1", "planar"})
        cases.push_back({(std::string("tiff/image-rs/testsuite/") + v + ".tiff"),
                         (std::string("tiff/image-rs/reference-testsuite/") + v + ".tiff.png"), kFormatTiff, 0, 0});
    // The same picture stored 2 and 4 bits deep, min-is-white and with reversed bit order.
    for (const char* bits : {"2", "4"})
        for (const char* variant : {"I", "R", "IR"})
            cases.push_back({(std::string("tiff/pillow/tiff_gray_2_4_bpp/hopper") + bits + variant + ".tif"),
                             (std::string("tiff/pillow/tiff_gray_2_4_bpp/hopper") + bits + ".tif"), kFormatTiff, 0, 0});
    // JPEG references were made by another decoder: a few steps apart at most.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(*corpus / "jpeg")) {
        const auto& path = entry.path();
        // Only lower-case ".jpg" files are picked up here, unlike the first test, which
        // lower-cases extensions first.
        if (path.extension() != ".jpg") continue;
        // Two reference names are tried, "name.png" and "name.jpg.png". Each one that exists
        // becomes a case of its own, so a file with both is checked twice.
        for (const auto& reference : {path.parent_path() / (path.stem().string() + ".png"),
                                      path.parent_path() / (path.filename().string() + ".png")})
            // (Lossless JPEG is beyond libjpeg; jpg-size-6x6.jpg holds a PNG.)
            if (std::filesystem::exists(reference) && path.filename() != "jpeg_lossless_sel1.jpg" &&
                path.filename() != "jpg-size-6x6.jpg")
                cases.push_back({std::filesystem::relative(path, *corpus).generic_string(),
                                 std::filesystem::relative(reference, *corpus).generic_string(), kFormatJpeg, 8, 1.0});
    }
    for (const ReferenceCase& c : cases) {
        SCOPED_TRACE(c.file);
        const Outcome outcome = Decode(*corpus / c.file, c.format);
        ASSERT_TRUE(outcome.decoded) << outcome.message;
        Reference reference;
        Outcome other;
        // A reference ending in ".tif" is decoded with the same TIFF decoder, as for the 2- and
        // 4-bit hopper variants. Those cases compare variants with each other, not with an
        // independent reader.
        if (c.reference.ends_with(".tif")) {
            other = Decode(*corpus / c.reference, c.format);
            ASSERT_TRUE(other.decoded);
            reference = {other.width, other.height, other.seen};
        } else {
            ASSERT_TRUE(ReadReference(*corpus / c.reference, reference));
        }
        ASSERT_EQ(outcome.width, reference.width);
        ASSERT_EQ(outcome.height, reference.height);
        // Only opaque reference pixels: the decoders blend transparency onto a background.
        std::vector<Rgba> seen, expected;
        // Both pixel lists are top row first with one entry per pixel, and the sizes were checked
        // above, so index i is the same pixel in both.
        for (std::size_t i = 0; i < reference.pixels.size(); ++i)
            if (reference.pixels[i].a == 255) {
                seen.push_back(outcome.seen[i]);
                expected.push_back(reference.pixels[i]);
            }
        // For example, with two opaque pixels differing by 3, 0, 0 and 0, 0, 0, largest is 3 and
        // mean is 3 / 6 = 0.5.
        const Difference d = CompareColours(seen, expected);
        EXPECT_LE(d.largest, c.largest);
        EXPECT_LE(d.mean, c.mean);
    }
    // The fixed list and loops give 9 + 5 + 5 + 3 + 6 = 28 cases, so passing 60 needs the JPEG
    // scan to have found references.
    EXPECT_GT(cases.size(), 60u);
}

TEST(AdapterCorpus, MultiPageTiffs) {
    const auto corpus = Corpus();
    if (!corpus) GTEST_SKIP() << "shared corpus not present";
    struct Case {
        const char* file;
        int pages;
    };
    for (const Case& c :
         {Case{"tiff/pillow/multipage.tiff", 3}, Case{"tiff/file-scraper/valid_6.0_multiple_tiffs.tif", 3},
          Case{"tiff/file-scraper/valid_6.0_multiple_pages_and_modes.tif", 4}}) {
        SCOPED_TRACE(c.file);
        CPictureFile file;
        ASSERT_TRUE(file.Open((*corpus / c.file).string()));
        // Pages 0 to pages - 1 must load and report the page count. The one index past the end
        // must fail.
        for (int page = 0; page <= c.pages; ++page) {
            // Each attempt takes its own stream and image from the one open file.
            CImageStream stream = file.Stream();
            CRasterImage image;
            image.pageIndex = page;
            EXPECT_EQ(image.LoadFromStream(stream, kFormatTiff), page < c.pages) << page << " " << image.LastError();
            if (page < c.pages) {
                EXPECT_EQ(image.pageCount, c.pages);
            }
        }
    }
}

}  // namespace
}  // namespace velquor::test
