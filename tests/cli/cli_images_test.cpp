// velquor-cli decode and render, run as a script would run them.
#include "bmp_writer.h"

#include "cli_runner.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace velquor {
namespace {

// A 2 x 2 8-bit picture: bottom row indexes 1 2, top row 3 4; entry i is
// (blue i, green 0, red 255 - i).
std::string TwoByTwo() {
    // Rows are padded to four bytes, so the eight pixel bytes hold two rows of two indexes each
    // and rowStride is 4.
    test::BmpParts p;
    p.width = 2;
    p.height = 2;
    p.palette = test::QuadPalette(256);
    p.pixels = std::string("\x01\x02\0\0\x03\x04\0\0", 8);
    // 3780 pixels per metre times 0.0254 is 96.01, reported as dpiX 96; the vertical resolution
    // stays 0, hence dpiY 0.
    p.xPelsPerMeter = 3780;
    return test::MakeBmp(p);
}

TEST(CliImages, DecodeDescribesThePictureAndWritesItsBlock) {
    test::TempFolder folder;
    const std::string bmp = (folder / "Pic.BMP").string();
    test::WriteFileBytes(bmp, TwoByTwo());
    const std::string dib = (folder / "out.dib").string();
    // --dib writes the decoded block to a second file beside the JSON line on stdout.
    const test::CliResult result = test::RunCli(VELQUOR_CLI, "decode '" + bmp + "' --dib '" + dib + "'");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(
        result.out,
        "{\"ok\": true, \"width\": 2, \"height\": 2, \"bitsPerPixel\": 8, \"paletteSize\": 256, \"rowStride\": 4, "
        "\"transparentIndex\": -1, \"transparentColour\": [0, 0, 0, 0], \"paletteAlpha\": false, "
        "\"hasAlphaPlane\": false, \"pageCount\": 0, \"frameDelay\": 0, \"dpiX\": 96, \"dpiY\": 0, "
        "\"lastError\": \"\"}\n");
    // The block is the file without its 14-byte header; the counts at the end of the header are ours.
    const std::string block = test::ReadFileBytes(dib);
    const std::string file = TwoByTwo();
    // The info header of 40 bytes, the palette and the pixels, with no file header.
    ASSERT_EQ(block.size(), 40u + 1024u + 8u);
    EXPECT_EQ(block.substr(40), file.substr(14 + 40));
    // Header bytes 32 to 39 are left out of the comparison.
    EXPECT_EQ(block.substr(0, 32), file.substr(14, 32));
}

TEST(CliImages, DecodeFailuresStillPrintTheDescription) {
    test::TempFolder folder;
    // Two bytes are too short for any header, so decoding fails with "Not a BMP".
    test::WriteFileBytes(folder / "bad.bmp", "BM");
    const test::CliResult bad = test::RunCli(VELQUOR_CLI, "decode '" + (folder / "bad.bmp").string() + "'");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.out.find("\"ok\": false"), std::string::npos);
    EXPECT_NE(bad.out.find("\"lastError\": \"Not a BMP\""), std::string::npos);
    // The same message also goes to stderr as one prefixed line.
    EXPECT_EQ(bad.err, "velquor-cli: Not a BMP\n");

    // --format overrides the extension; 8 has no decoder.
    const test::CliResult unsupported =
        test::RunCli(VELQUOR_CLI, "decode '" + (folder / "bad.bmp").string() + "' --format 8");
    // The failure is still reported in the JSON on stdout, with status 1.
    EXPECT_EQ(unsupported.status, 1);
    EXPECT_NE(unsupported.out.find("Unsupported operation for this format"), std::string::npos);

    // A --format with no value is a usage error, status 2.
    const test::CliResult usage = test::RunCli(VELQUOR_CLI, "decode x.bmp --format");
    EXPECT_EQ(usage.status, 2);
}

TEST(CliImages, RenderWritesTheWholeSurfaceAsPpm) {
    test::TempFolder folder;
    const std::string bmp = (folder / "pic.bmp").string();
    test::WriteFileBytes(bmp, TwoByTwo());
    const std::string ppm = (folder / "out.ppm").string();
    const test::CliResult result = test::RunCli(
        VELQUOR_CLI, "render '" + bmp + "' 4 2 --background 102030 --clip 0,0,3,2 --repeat 3 --out '" + ppm + "'");
    ASSERT_EQ(result.status, 0) << result.err;
    std::string expected = "P6\n4 2\n255\n";
    // PPM stores red, green, blue, while the palette entry holds blue i and red 255 - i, so rgb(i)
    // is the expected pixel for index i.
    const auto rgb = [](int index) { return std::string{static_cast<char>(255 - index), 0, static_cast<char>(index)}; };
    // PPM writes the top row first, the reverse of the BMP's row order.
    expected += rgb(3) + rgb(3) + rgb(4) + std::string("\x10\x20\x30", 3);  // top row, clipped after 3 columns
    expected += rgb(1) + rgb(1) + rgb(2) + std::string("\x10\x20\x30", 3);
    EXPECT_EQ(test::ReadFileBytes(ppm), expected);

    // A zero width, and a render without --out, are both usage errors.
    EXPECT_EQ(test::RunCli(VELQUOR_CLI, "render '" + bmp + "' 0 2 --out '" + ppm + "'").status, 2);
    EXPECT_EQ(test::RunCli(VELQUOR_CLI, "render '" + bmp + "' 4 2").status, 2);
}

}  // namespace
}  // namespace velquor
