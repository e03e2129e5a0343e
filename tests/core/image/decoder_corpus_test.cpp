// The GIF, icon, TGA and PCX decoders over real files written by other
// programs: every file decodes or fails cleanly, and files with a reference
// picture match it after the decoders' own conversions.
#include "decoder_test_support.h"

#include "core/image/gif_decoder.h"
#include "core/image/icon_decoder.h"
#include "core/image/pcx_decoder.h"
#include "core/image/tga_decoder.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

namespace velquor::test {
namespace {

namespace fs = std::filesystem;

// Resolves the corpus under the shared folder; returns nullopt when either is absent, which every
// corpus test turns into a skip rather than a failure.
std::optional<fs::path> CorpusFolder() {
    const std::optional<fs::path> shared = SharedFolder();
    if (!shared || !fs::is_directory(*shared / "corpus")) return std::nullopt;
    return *shared / "corpus";
}

// A reference picture as loaded from PNG, four bytes per pixel, with rows packed at exactly width
// * 4 bytes.
struct Rgba {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;  // red, green, blue, alpha; top row first
    // Row-major offset: for width 200, pixel (3, 2) starts at (2 * 200 + 3) * 4 = 1612.
    const std::uint8_t* At(int x, int row) const {
        return bytes.data() +
               (static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    }
};

// Reads a PNG through libpng's simplified API, converted to RGBA whatever its stored format;
// returns nullopt when the file cannot be opened or decoded.
std::optional<Rgba> ReadPngRgba(const fs::path& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.string().c_str())) return std::nullopt;
    // Set after begin_read, which fills format with the file's own layout; overriding it asks
    // libpng to convert to RGBA on the finishing read.
    png.format = PNG_FORMAT_RGBA;
    Rgba picture;
    picture.width = static_cast<int>(png.width);
    picture.height = static_cast<int>(png.height);
    // PNG_IMAGE_SIZE uses the format just set, so the buffer holds width * height * 4 bytes.
    picture.bytes.resize(PNG_IMAGE_SIZE(png));
    // A row stride of 0 asks for rows packed at the minimum width, top row first, which is the
    // layout At assumes.
    if (!png_image_finish_read(&png, nullptr, picture.bytes.data(), 0, nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }
    return picture;
}

enum class Compare {
    Colour,         // palette colour or 24-bit pixel equals the reference
    FiveBitColour,  // the same, 5 bits a channel (16-bit pixels and colour maps)
    ColourAlpha,    // colour, and the alpha plane equals the reference's alpha
};

// Compares where the reference is opaque (its transparent pixels have no
// defined colour); with ColourAlpha also the alpha of every pixel.
::testing::AssertionResult MatchesReference(const CRasterImage& image, const Rgba& reference, Compare compare) {
    // A size mismatch returns before the pixel loop, which would otherwise read past the end of
    // one of the two pictures.
    if (image.Width() != reference.width || image.Height() != reference.height)
        return ::testing::AssertionFailure() << "size " << image.Width() << "x" << image.Height() << ", reference "
                                             << reference.width << "x" << reference.height;
    // FiveBitColour compares only the reference's top 5 bits, so a decoded 0xF8 matches a
    // reference 0xFF or 0xF8; the decoded value is not masked, so its low 3 bits must be zero.
    const std::uint8_t mask = compare == Compare::FiveBitColour ? 0xF8 : 0xFF;
    int mismatches = 0;
    std::ostringstream first;
    for (int row = 0; row < reference.height; ++row) {
        for (int x = 0; x < reference.width; ++x) {
            const std::uint8_t* want = reference.At(x, row);
            const RgbQuad got = ColourAt(image, x, row);
            bool same = true;
            // A transparent reference pixel passes the colour test outright; under ColourAlpha the
            // colour is skipped there and only the alpha check below decides.
            if (want[3] != 0 || compare != Compare::ColourAlpha)
                same = want[3] == 0 ||
                       ((want[0] & mask) == got.red && (want[1] & mask) == got.green && (want[2] & mask) == got.blue);
            // AlphaAt gives -1 for an image without an alpha plane, so ColourAlpha fails every
            // pixel of such an image.
            if (compare == Compare::ColourAlpha) same = same && AlphaAt(image, x, row) == want[3];
            // Every mismatch is counted, but only the first is described, so a wholly wrong
            // picture still gives one readable message.
            if (!same && mismatches++ == 0)
                first << " first at (" << x << ", " << row << "): got " << int(got.red) << "," << int(got.green) << ","
                      << int(got.blue) << " alpha " << AlphaAt(image, x, row) << ", want " << int(want[0]) << ","
                      << int(want[1]) << "," << int(want[2]) << "," << int(want[3]);
        }
    }
    if (mismatches) return ::testing::AssertionFailure() << mismatches << " pixels differ;" << first.str();
    return ::testing::AssertionSuccess();
}

// Decodes the file's bytes through the same LoadBytes path that the in-memory tests use.
bool LoadFile(const fs::path& path, int format, CRasterImage& image) {
    return LoadBytes(ReadFileBytes(path), format, image);
}

// One picture check: a corpus file, its reference PNG, the loader format and how to compare them.
struct ReferenceCase {
    const char* file;       // under the corpus folder
    const char* reference;  // PNG under the corpus folder
    int format;
    Compare compare;
};

// Lets gtest print a failing parameter as its file path instead of as raw struct bytes.
void PrintTo(const ReferenceCase& c, std::ostream* out) { *out << c.file; }

class CorpusReference : public testing::TestWithParam<ReferenceCase> {};

// Decodes one corpus file and compares it with its reference; a missing reference or a refused
// file fails before the pixel comparison.
TEST_P(CorpusReference, MatchesItsReferencePicture) {
    const std::optional<fs::path> corpus = CorpusFolder();
    if (!corpus) GTEST_SKIP() << "the shared corpus is absent";
    const ReferenceCase& c = GetParam();
    const std::optional<Rgba> reference = ReadPngRgba(*corpus / c.reference);
    ASSERT_TRUE(reference) << c.reference;
    CRasterImage image;
    ASSERT_TRUE(LoadFile(*corpus / c.file, c.format, image)) << image.LastError();
    EXPECT_TRUE(MatchesReference(image, *reference, c.compare));
}

// Test names may hold only letters, digits and underscores, so every other character becomes '_':
// tga/image-rs/testsuite/ubw8.tga gives tga_image_rs_testsuite_ubw8_tga.
std::string CaseName(const testing::TestParamInfo<ReferenceCase>& info) {
    std::string name;
    for (const char* p = info.param.file; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

// Folder prefixes are joined to file names by adjacent string-literal concatenation.
#define TGA_RS "tga/image-rs/testsuite/"
#define TGA_RS_REF "tga/image-rs/reference-testsuite/"
#define TGA_PIL "tga/pillow/common/"

// utc16, ucm8 and ccm8 share the ctc24 reference and compare at 5 bits a channel; the 200x32
// Pillow files each come in raw and RLE, bottom-left and top-left forms, all checked against one
// reference per colour kind.
INSTANTIATE_TEST_SUITE_P(
    Tga, CorpusReference,
    testing::Values(
        ReferenceCase{TGA_RS "ubw8.tga", TGA_RS_REF "ubw8.tga.png", kFormatTga, Compare::Colour},
        ReferenceCase{TGA_RS "cbw8.tga", TGA_RS_REF "cbw8.tga.png", kFormatTga, Compare::Colour},
        ReferenceCase{TGA_RS "utc24.tga", TGA_RS_REF "utc24.tga.png", kFormatTga, Compare::Colour},
        ReferenceCase{TGA_RS "ctc24.tga", TGA_RS_REF "ctc24.tga.png", kFormatTga, Compare::Colour},
        ReferenceCase{TGA_RS "utc32.tga", TGA_RS_REF "utc32.tga.png", kFormatTga, Compare::ColourAlpha},
        ReferenceCase{TGA_RS "utc16.tga", TGA_RS_REF "ctc24.tga.png", kFormatTga, Compare::FiveBitColour},
        ReferenceCase{TGA_RS "ucm8.tga", TGA_RS_REF "ctc24.tga.png", kFormatTga, Compare::FiveBitColour},
        ReferenceCase{TGA_RS "ccm8.tga", TGA_RS_REF "ctc24.tga.png", kFormatTga, Compare::FiveBitColour},
        ReferenceCase{TGA_RS "b5-cmap.tga", TGA_RS_REF "b5-cmap.tga.png", kFormatTga, Compare::FiveBitColour},
        ReferenceCase{TGA_RS "b5-unused-cmap.tga", TGA_RS_REF "b5-unused-cmap.tga.png", kFormatTga,
                      Compare::FiveBitColour},
        ReferenceCase{TGA_RS "b5-noattrib.tga", TGA_RS_REF "b5-noattrib.tga.png", kFormatTga, Compare::FiveBitColour},
        ReferenceCase{TGA_RS "b5-attrib.tga", TGA_RS_REF "b5-attrib.tga.png", kFormatTga, Compare::FiveBitColour},
        ReferenceCase{TGA_RS "cmap_offset.tga", TGA_RS_REF "cmap_offset.tga.png", kFormatTga, Compare::Colour},
        ReferenceCase{TGA_RS "bottom_left.tga", TGA_RS_REF "bottom_left.tga.png", kFormatTga, Compare::ColourAlpha},
        ReferenceCase{TGA_RS "bottom_right.tga", TGA_RS_REF "bottom_right.tga.png", kFormatTga, Compare::ColourAlpha},
        ReferenceCase{TGA_RS "top_left.tga", TGA_RS_REF "top_left.tga.png", kFormatTga, Compare::ColourAlpha},
        ReferenceCase{TGA_RS "top_right.tga", TGA_RS_REF "top_right.tga.png", kFormatTga, Compare::ColourAlpha},
        ReferenceCase{TGA_PIL "1x1_l_bl_raw.tga", TGA_PIL "1x1_l.png", kFormatTga, Compare::Colour},
        ReferenceCase{TGA_PIL "1x1_l_bl_rle.tga", TGA_PIL "1x1_l.png", kFormatTga, Compare::Colour},
        ReferenceCase{TGA_PIL "1x1_l_tl_raw.tga", TGA_PIL "1x1_l.png", kFormatTga, Compare::Colour},
        ReferenceCase{TGA_PIL "1x1_l_tl_rle.tga", TGA_PIL "1x1_l.png", kFormatTga, Compare::Colour},
        ReferenceCase{TGA_PIL "200x32_l_bl_raw.tga", TGA_PIL "200x32_l.png", kFormatTga, Compare::Colour},
        ReferenceCase{TGA_PIL "200x32_l_bl_rle.tga", TGA_PIL "200x32_l.png", kFormatTga, Compare::Colour},
        ReferenceCase{TGA_PIL "200x32_l_tl_raw.tga", TGA_PIL "200x32_l.png", kFormatTga, Compare::Colour},
        ReferenceCase{TGA_PIL "200x32_l_tl_rle.tga", TGA_PIL "200x32_l.png", kFormatTga, Compare::Colour},
        ReferenceCase{TGA_PIL "200x32_la_bl_raw.tga", TGA_PIL "200x32_la.png", kFormatTga, Compare::ColourAlpha},
        ReferenceCase{TGA_PIL "200x32_la_bl_rle.tga", TGA_PIL "200x32_la.png", kFormatTga, Compare::ColourAlpha},
        ReferenceCase{TGA_PIL "200x32_la_tl_raw.tga", TGA_PIL "200x32_la.png", kFormatTga, Compare::ColourAlpha},
        ReferenceCase{TGA_PIL "200x32_la_tl_rle.tga", TGA_PIL "200x32_la.png", kFormatTga, Compare::ColourAlpha},
        ReferenceCase{TGA_PIL "200x32_p_bl_raw.tga", TGA_PIL "200x32_p.png", kFormatTga, Compare::Colour},
        ReferenceCase{TGA_PIL "200x32_p_bl_rle.tga", TGA_PIL "200x32_p.png", kFormatTga, Compare::Colour},
        ReferenceCase{TGA_PIL "200x32_p_tl_raw.tga", TGA_PIL "200x32_p.png", kFormatTga, Compare::Colour},
        ReferenceCase{TGA_PIL "200x32_p_tl_rle.tga", TGA_PIL "200x32_p.png", kFormatTga, Compare::Colour},
        ReferenceCase{"tga/pillow/200x32_p_bl_raw_origin.tga", TGA_PIL "200x32_p.png", kFormatTga, Compare::Colour},
        ReferenceCase{TGA_PIL "200x32_rgb_bl_raw.tga", TGA_PIL "200x32_rgb.png", kFormatTga, Compare::Colour},
        ReferenceCase{TGA_PIL "200x32_rgb_bl_rle.tga", TGA_PIL "200x32_rgb.png", kFormatTga, Compare::Colour},
        ReferenceCase{TGA_PIL "200x32_rgb_tl_raw.tga", TGA_PIL "200x32_rgb.png", kFormatTga, Compare::Colour},
        ReferenceCase{TGA_PIL "200x32_rgb_tl_rle.tga", TGA_PIL "200x32_rgb.png", kFormatTga, Compare::Colour},
        ReferenceCase{TGA_PIL "200x32_rgba_bl_raw.tga", TGA_PIL "200x32_rgba.png", kFormatTga, Compare::ColourAlpha},
        ReferenceCase{TGA_PIL "200x32_rgba_bl_rle.tga", TGA_PIL "200x32_rgba.png", kFormatTga, Compare::ColourAlpha},
        ReferenceCase{TGA_PIL "200x32_rgba_tl_raw.tga", TGA_PIL "200x32_rgba.png", kFormatTga, Compare::ColourAlpha},
        ReferenceCase{TGA_PIL "200x32_rgba_tl_rle.tga", TGA_PIL "200x32_rgba.png", kFormatTga, Compare::ColourAlpha}),
    CaseName);

// The planar and packed 16-colour files must decode to the same reference picture.
INSTANTIATE_TEST_SUITE_P(
    Pcx, CorpusReference,
    testing::Values(ReferenceCase{"pcx/generated-netpbm/video-001-16colors-4planes.pcx",
                                  "pcx/generated-netpbm/video-001-16colors.png", kFormatPcx, Compare::Colour},
                    ReferenceCase{"pcx/generated-netpbm/video-001-16colors-packed-4bpp.pcx",
                                  "pcx/generated-netpbm/video-001-16colors.png", kFormatPcx, Compare::Colour},
                    ReferenceCase{"pcx/generated-netpbm/video-001-24bit-3planes.pcx",
                                  "pcx/generated-netpbm/video-001.png", kFormatPcx, Compare::Colour}),
    CaseName);

// Icon files are compared by palette colour or 24-bit pixel, with alpha ignored.
INSTANTIATE_TEST_SUITE_P(
    Icon, CorpusReference,
    testing::Values(ReferenceCase{"ico/image-rs/images/smile.ico", "ico/image-rs/reference/smile.ico.png", kFormatIcon,
                                  Compare::Colour},
                    ReferenceCase{"ico/image-rs/images/two-entry-order-test.ico",
                                  "ico/image-rs/reference/two-entry-order-test.ico.png", kFormatIcon, Compare::Colour}),
    CaseName);

// interlaced.gif is taken from the animation folder; only its first frame is compared, the one the
// decoder shows.
INSTANTIATE_TEST_SUITE_P(
    Gif, CorpusReference,
    testing::Values(ReferenceCase{"gif/image-rs/simple/alpha_gif_a.gif",
                                  "gif/image-rs/reference-simple/alpha_gif_a.gif.png", kFormatGif, Compare::Colour},
                    ReferenceCase{"gif/image-rs/simple/sample_1.gif", "gif/image-rs/reference-simple/sample_1.gif.png",
                                  kFormatGif, Compare::Colour},
                    ReferenceCase{"gif/image-rs/anim/interlaced.gif", "gif/image-rs/reference-anim/interlaced.gif.png",
                                  kFormatGif, Compare::Colour}),
    CaseName);

}  // namespace
}  // namespace velquor::test

namespace velquor::test {
namespace {

// The GIF decoder test suite of the corpus: each test's .conf names the
// screen size and the first frame's expected RGBA pixels. The decoder shows
// the first image alone (not composited on the screen), so a test is compared
// where that image fills the screen.
struct PygifTest {
    // File name of the GIF, relative to the suite folder.
    std::string input;
    // Screen size from the config section; first images of another size are not compared.
    int width = 0;
    int height = 0;
    std::string firstPixels;  // empty: the test expects no picture
};

// Parses a .conf file line by line: '[name]' opens a section, 'key = value' lines are split at the
// first ' = ', and other lines are ignored. The pixels key counts only in the section named first
// in the config's frames list, so frames must come before that section. A non-numeric width or
// height makes std::stoi throw.
std::optional<PygifTest> ReadPygifConf(const fs::path& conf) {
    std::ifstream in(conf);
    if (!in) return std::nullopt;
    PygifTest test;
    std::string line;
    std::string section;
    std::string firstFrame;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') {
            // '[config]' gives 'config'; a line without ']' keeps everything after the bracket.
            section = line.substr(1, line.find(']') - 1);
            continue;
        }
        const std::size_t eq = line.find(" = ");
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 3);
        if (section == "config" && key == "input") test.input = value;
        else if (section == "config" && key == "width") test.width = std::stoi(value);
        else if (section == "config" && key == "height") test.height = std::stoi(value);
        else if (section == "config" && key == "frames") firstFrame = value.substr(0, value.find(','));
        else if (!firstFrame.empty() && section == firstFrame && key == "pixels") test.firstPixels = value;
    }
    return test;
}

// Runs every test listed in the suite's TESTS file except those whose first frame cannot equal the
// decoded image.
TEST(GifCorpus, SuiteFramesThatFillTheScreenMatch) {
    const std::optional<fs::path> corpus = CorpusFolder();
    if (!corpus) GTEST_SKIP() << "the shared corpus is absent";
    const fs::path suite = *corpus / "gif/pygif-test-suite";
    // Tests whose first frame is not the first image alone.
    const std::map<std::string, std::string> notComparable = {
        {"images-overlap", "the frame combines several images"},
        {"dispose-restore-previous", "the frame combines the first two images"},
        {"max-codes", "minimum code size 11: the decoder takes 2 to 9 only"},
        {"no-data", "no image at all: the frame is the empty screen, a file the decoder refuses"},
    };
    // TESTS is read as whitespace-separated names, each with a .conf file beside it.
    std::ifstream list(suite / "TESTS");
    std::string name;
    int compared = 0;
    while (list >> name) {
        if (notComparable.count(name)) continue;
        const std::optional<PygifTest> test = ReadPygifConf(suite / (name + ".conf"));
        ASSERT_TRUE(test) << name;
        CRasterImage image;
        // Every listed file is decoded, even one that expects no picture, so a damaged file still
        // goes through the decoder.
        const bool ok = LoadFile(suite / test->input, kFormatGif, image);
        // A test that expects a picture must get one; one that expects none
        // (a damaged file) may get the rows decoded before the damage.
        if (test->firstPixels.empty()) continue;
        EXPECT_TRUE(ok) << name << ": " << image.LastError();
        // The decoder shows the image at its own descriptor size, so a first image smaller than
        // the screen is skipped and not counted.
        if (!ok || image.Width() != test->width || image.Height() != test->height) continue;
        // firstPixels names a file of raw RGBA bytes, read straight into the Rgba layout.
        const std::string rgba = ReadFileBytes(suite / test->firstPixels);
        Rgba reference;
        reference.width = test->width;
        reference.height = test->height;
        reference.bytes.assign(rgba.begin(), rgba.end());
        // A size other than width * height * 4 means the conf file and its pixel file disagree.
        ASSERT_EQ(reference.bytes.size(), static_cast<std::size_t>(test->width) * test->height * 4) << name;
        EXPECT_TRUE(MatchesReference(image, reference, Compare::Colour)) << name;
        ++compared;
    }
    // Requiring more than 30 comparisons catches a missing TESTS file, which reads as an empty
    // list and would otherwise pass.
    EXPECT_GT(compared, 30);
}

}  // namespace
}  // namespace velquor::test

namespace velquor::test {
namespace {

// Maps a top-level corpus folder to its loader format; any other name falls to PCX.
int FormatOfFolder(const std::string& folder) {
    if (folder == "gif") return kFormatGif;
    if (folder == "ico") return kFormatIcon;
    if (folder == "tga") return kFormatTga;
    return kFormatPcx;
}

// Every file of the corpus the decoders refuse: damaged, empty, or of a kind
// they do not take. Every other file must decode, so a decoder that starts
// refusing a file it took before fails the test, as does one that starts
// taking a file listed here.
bool MustFail(const std::string& relative) {
    // Paths are relative to the corpus, use '/' separators and are matched exactly, so a renamed
    // or moved file no longer matches and must then decode.
    static const char* const kRefused[] = {
        // GIF: no picture in the file, or sizes of zero or past the limits.
        "gif/pygif-test-suite/max-size.gif",
        "gif/pygif-test-suite/zero-height.gif",
        "gif/pygif-test-suite/zero-size.gif",
        "gif/pygif-test-suite/zero-width.gif",
        "gif/pygif-test-suite/no-data.gif",
        "gif/file-scraper/invalid_1989a_truncated.gif",
        "gif/file-scraper/invalid_1987a_truncated.gif",
        "gif/file-scraper/invalid__empty.gif",
        "gif/image-rs/regression/zero-loop-count.gif",
        // Icons: cursors, PNG-compressed images, damaged directories.
        "ico/pillow/mask_L.cur",
        "ico/pillow/no_cursors.cur",
        "ico/pillow/deerstalker.cur",
        "ico/pillow/mask_1.cur",
        "ico/pillow/hopper_unexpected.ico",
        "ico/pillow/hopper_mask.ico",
        "ico/pillow/hopper_draw.ico",
        "ico/image-rs/bad/oom-ff076e7064c13ec1f8e2c5bbbfb7a77a08db2361.ico",
        "ico/image-rs/bad/crash-981fee302fe0fc543ee48292cc3d6ace7e97e633.ico",
        "ico/image-rs/bad/oom-0d0085eb7f66ea55d9119206235cd29e089b9140.ico",
        "ico/image-rs/images/lenient-bpp.ico",
        "ico/image-rs/images/png_l8.ico",
        "ico/image-rs/images/png_rgb8.ico",
        "ico/image-rs/images/png-32bpp-alpha.ico",
        "ico/image-rs/images/bmp-32bpp-conflicting-and-mask.ico",
        // TGA: damaged data, sizes of zero, a 16-bit grey colour map.
        "tga/pillow/p_8.tga",
        "tga/image-rs/regression/sixteen-bit-gray-colormap.tga",
        "tga/image-rs/regression/orientation-zero-width.tga",
        "tga/image-rs/regression/flip-zero-height.tga",
        "tga/image-rs/regression/flip-zero-height2.tga",
        "tga/image-rs/regression/slice-copy-length.tga",
        // PCX: an unknown encoding, rows shorter than the width, a DCX container.
        "pcx/pillow/ossfuzz-4836216264589312.pcx",
        "pcx/pillow/01r_00.pcx",
        "pcx/pillow/pcx_overrun2.bin",
        "pcx/pillow/pcx_overrun.bin",
        "pcx/pillow/hopper.dcx",
    };
    // Linear search; the list is short and each file is checked once.
    for (const char* refused : kRefused)
        if (relative == refused) return true;
    return false;
}

// Walks the four format folders and requires each input file to decode unless MustFail lists it,
// and each listed file to fail.
TEST(DecoderCorpus, EveryFileDecodesOrFailsCleanly) {
    const std::optional<fs::path> corpus = CorpusFolder();
    if (!corpus) GTEST_SKIP() << "the shared corpus is absent";
    int files = 0;
    int decoded = 0;
    for (const char* folder : {"gif", "ico", "tga", "pcx"}) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(*corpus / folder)) {
            const std::string extension = entry.path().extension().string();
            // Side files of the corpus (reference pictures, notes, test configs, raw pixels,
            // profiles, metadata, licences) are not decoder input.
            if (!entry.is_regular_file() || extension == ".png" || extension == ".md" || extension == ".txt" ||
                extension == ".conf" || extension == ".rgba" || extension == ".icc" || extension == ".xmp" ||
                entry.path().filename() == "TESTS" || entry.path().filename() == "LICENSE")
                continue;
            // generic_string uses '/' on every platform, matching the spelling in kRefused.
            const std::string relative = fs::relative(entry.path(), *corpus).generic_string();
            // The format comes from the top folder, not the extension, so .cur and .bin files go
            // to the icon and PCX decoders.
            const int format = FormatOfFolder(folder);
            CRasterImage image;
            const bool ok = LoadFile(entry.path(), format, image);
            ++files;
            if (ok) ++decoded;
            // Fails in both directions: a listed file that decodes and an unlisted one that does
            // not; LastError explains a refusal.
            EXPECT_EQ(ok, !MustFail(relative)) << relative << ": " << image.LastError();
            if (ok) {
                EXPECT_FALSE(image.IsEmpty()) << relative;
                // The image block must be exactly 40 bytes plus the palette plus rowStride *
                // height, with the product taken in 64 bits so a large picture cannot overflow
                // int.
                EXPECT_EQ(image.BlockBytes(),
                          40 + image.PaletteBytes() +
                              static_cast<std::uint64_t>(image.rowStride) * static_cast<std::uint64_t>(image.Height()))
                    << relative;
            } else if (format == kFormatTga || format == kFormatPcx) {
                EXPECT_STRNE(image.LastError(), "") << relative;
            }
            // Setting VELQUOR_CORPUS_VERBOSE prints one line per file with its outcome, size and
            // depth.
            if (std::getenv("VELQUOR_CORPUS_VERBOSE"))
                std::printf("%-70s %s %dx%d/%d %s\n", relative.c_str(), ok ? "ok  " : "fail", image.Width(),
                            image.Height(), image.BitsPerPixel(), image.LastError());
        }
    }
    // Lower bounds on the counts catch a corpus folder that moved or emptied, which would
    // otherwise pass with few files checked.
    EXPECT_GT(files, 150);
    EXPECT_GT(decoded, 200);
}

}  // namespace
}  // namespace velquor::test

namespace velquor::test {
namespace {

// Damaged copies of real files: bytes changed (half of them in the first 64,
// where the headers are) and ends cut off. Each copy decodes or fails; the
// sanitizer build checks that none reads or writes outside its buffers.
TEST(DecoderCorpus, DamagedCopiesDecodeOrFailCleanly) {
    const std::optional<fs::path> corpus = CorpusFolder();
    if (!corpus) GTEST_SKIP() << "the shared corpus is absent";
    // Two to four files per decoder, each damaged 150 times below.
    const std::pair<const char*, int> files[] = {
        {"gif/image-gif/samples/sample_1.gif", kFormatGif},
        {"gif/pillow/text_mono.gif", kFormatGif},
        {"gif/image-gif/samples/moon_impact.gif", kFormatGif},
        {"tga/image-rs/testsuite/ccm8.tga", kFormatTga},
        {"tga/image-rs/testsuite/utc16.tga", kFormatTga},
        {"tga/image-rs/testsuite/top_right.tga", kFormatTga},
        {"tga/pillow/common/200x32_la_tl_rle.tga", kFormatTga},
        {"pcx/pillow/p_4_planes.pcx", kFormatPcx},
        {"pcx/pillow/pil184.pcx", kFormatPcx},
        {"pcx/generated-netpbm/video-001-24bit-3planes.pcx", kFormatPcx},
        {"pcx/generated-netpbm/video-001-16colors-packed-4bpp.pcx", kFormatPcx},
        {"ico/image-rs/images/smile.ico", kFormatIcon},
        {"ico/pillow/black_and_white.ico", kFormatIcon},
    };
    // A fixed seed makes every run damage the files identically, so a crash reproduces.
    std::uint32_t seed = 2024;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // Returns the top 24 bits of the state, dropping the low bits that repeat quickly.
        return seed >> 8;
    };
    for (const auto& [file, format] : files) {
        const std::string original = ReadFileBytes(*corpus / file);
        ASSERT_FALSE(original.empty()) << file;
        for (int round = 0; round < 150; ++round) {
            std::string damaged = original;
            // One to four changed bytes per copy.
            const int changes = 1 + static_cast<int>(next() % 4);
            for (int i = 0; i < changes; ++i) {
                // Odd draws confine the position to the first 64 bytes, or to the whole file when
                // it is shorter; even draws use the whole file.
                const std::size_t span = (next() & 1) ? std::min<std::size_t>(64, damaged.size()) : damaged.size();
                // The new byte is the low 8 bits of a fresh draw, so it may equal the old one.
                damaged[next() % span] = static_cast<char>(next());
            }
            // Rounds 0, 5, ..., 145 also cut the copy to a length below its size, possibly 0; the
            // size is never 0 here, since the original was checked non-empty and byte changes keep
            // the size.
            if (round % 5 == 0) damaged.resize(next() % damaged.size());
            CRasterImage image;
            // A refusal is acceptable; a reported success must come with a picture.
            if (LoadBytes(damaged, format, image)) {
                EXPECT_FALSE(image.IsEmpty()) << file << " round " << round;
            }
        }
    }
}

}  // namespace
}  // namespace velquor::test
