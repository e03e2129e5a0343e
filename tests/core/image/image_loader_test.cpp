// The loader: dispatch by format code, the target untouched on failure, the
// picture pane's extension table, and the byte stream decoders read.
#include "bmp_writer.h"

#include "core/image/bmp_decoder.h"
#include "core/image/image_formats.h"
#include "core/image/image_loader.h"
#include "core/image/image_stream.h"
#include "core/image/raster_image.h"

#include <gtest/gtest.h>

#include "test_support.h"

#include <string>

namespace velquor {
namespace {

// 8-bit pixels with a 256-entry palette; each row is padded to 4 bytes (width 3 gives 4 bytes) and
// every pixel is index 2.
std::string SmallBmp(int width, int height) {
    test::BmpParts p;
    p.width = width;
    p.height = height;
    p.palette = test::QuadPalette(256);
    p.pixels = std::string(static_cast<std::size_t>((width + 3) / 4 * 4 * height), '\x02');
    return test::MakeBmp(p);
}

CImageStream StreamOf(const std::string& bytes) {
    return CImageStream(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

TEST(ImageLoader, CodesWithoutDecoderAreRefusedWithoutReading) {
    const std::string bytes = SmallBmp(2, 2);
    // Codes with no table row fail before the stream is read, so its position stays 0.
    for (int code : {-1, 8, 1000}) {
        CRasterImage image;
        CImageStream stream = StreamOf(bytes);
        EXPECT_FALSE(image.LoadFromStream(stream, code));
        EXPECT_STREQ(image.LastError(), "Unsupported operation for this format");
        EXPECT_EQ(stream.Tell(), 0);
        EXPECT_EQ(FindPictureFormat(code), nullptr);
    }
}

TEST(ImageLoader, CodeZeroIsBmp) {
    const std::string bytes = SmallBmp(3, 2);
    CRasterImage image(5);
    CImageStream stream = StreamOf(bytes);
    ASSERT_TRUE(image.LoadFromStream(stream, kFormatBmp));
    EXPECT_EQ(image.Width(), 3);
    EXPECT_EQ(image.formatCode, kFormatBmp);
    // Every pixel was written as index 2, so any in-range pixel reads 2.
    EXPECT_EQ(image.ReadIndex(2, 1), 2);
}

TEST(ImageLoader, AFailedLoadLeavesThePictureAndTakesTheMessage) {
    const std::string good = SmallBmp(3, 2);
    CRasterImage image;
    CImageStream first = StreamOf(good);
    ASSERT_TRUE(image.LoadFromStream(first, kFormatBmp));
    const std::uint8_t* block = image.dib;
    image.transparentIndex = 4;

    // Thirty bytes cut the BMP off inside its info header.
    const std::string damaged = good.substr(0, 30);
    CImageStream second = StreamOf(damaged);
    EXPECT_FALSE(image.LoadFromStream(second, kFormatBmp));
    EXPECT_STREQ(image.LastError(), "Error reading BMP info");
    // The same pixel block pointer shows the old picture was kept, not reloaded; only the error
    // message changes.
    EXPECT_EQ(image.dib, block);
    EXPECT_EQ(image.Width(), 3);
    EXPECT_EQ(image.Height(), 2);
    EXPECT_EQ(image.transparentIndex, 4);
}

TEST(ImageLoader, ASuccessfulLoadKeepsNothingOfThePreviousPicture) {
    CRasterImage image;
    image.Allocate(10, 10, 24, 0);
    image.AddAlphaPlane();
    image.transparentIndex = 3;
    image.paletteAlpha = true;
    image.SetLastError("old");
    const std::string bytes = SmallBmp(1, 4);
    CImageStream stream = StreamOf(bytes);
    ASSERT_TRUE(image.LoadFromStream(stream, kFormatBmp));
    EXPECT_EQ(image.Width(), 1);
    EXPECT_EQ(image.Height(), 4);
    // Alpha plane, transparency, palette alpha and the old message are all reset by a successful
    // load.
    EXPECT_EQ(image.alphaPlane, nullptr);
    EXPECT_EQ(image.transparentIndex, -1);
    EXPECT_FALSE(image.paletteAlpha);
    EXPECT_STREQ(image.LastError(), "");
}

TEST(ImageLoader, LoadFromPathReadsTheFileAndKeepsTheMessageWhenItIsMissing) {
    test::TempFolder folder;
    const auto path = folder / "picture.bmp";
    test::WriteFileBytes(path, SmallBmp(2, 3));
    CRasterImage image;
    ASSERT_TRUE(image.LoadFromPath(path.string(), kFormatBmp));
    EXPECT_EQ(image.Height(), 3);

    image.SetLastError("earlier");
    // A missing file fails without touching the message, but an empty file reaches the decoder,
    // which sets its own.
    EXPECT_FALSE(image.LoadFromPath((folder / "missing.bmp").string(), kFormatBmp));
    EXPECT_STREQ(image.LastError(), "earlier");
    EXPECT_EQ(image.Height(), 3);

    test::WriteFileBytes(folder / "empty.bmp", "");
    EXPECT_FALSE(image.LoadFromPath((folder / "empty.bmp").string(), kFormatBmp));
    EXPECT_STREQ(image.LastError(), "Not a BMP");
}

TEST(ImageLoader, PaneExtensionTable) {
    struct Case {
        const char* path;
        int code;
    };
    // Matching ignores case and takes the text after the last dot. Slash and backslash both end
    // folder names, so dots in folders do not count. A trailing space or a later extension gives
    // -1.
    for (const Case& c : {Case{"X.BMP", 0}, Case{"X.Jpeg", 2}, Case{"x.jpg", 2}, Case{"a.b.gif", 1}, Case{"p.png", 3},
                          Case{"t.TIFF", 5}, Case{"X.tif", 5}, Case{"X.tga", 6}, Case{"X.pcx", 7}, Case{"X.ico", 4},
                          Case{"noextension", -1}, Case{"C:\\Velquor.Temp\\readme", -1},
                          Case{"/tmp/velquor-ab\\art\\ship.bmp", 0}, Case{"a.bmp.txt", -1}, Case{"a.bmp ", -1}})
        EXPECT_EQ(PaneFormatForPath(c.path), c.code) << c.path;
}

TEST(ImageStream, BehavesLikeAFileStream) {
    const std::string bytes = "abcdef";
    CImageStream stream = StreamOf(bytes);
    char buffer[8] = {};
    EXPECT_EQ(stream.Read(buffer, 4), 4u);
    EXPECT_FALSE(stream.EndOfFile());
    EXPECT_EQ(stream.Read(buffer, 4), 2u);
    EXPECT_TRUE(stream.EndOfFile());
    EXPECT_EQ(std::string(buffer, 2), "ef");

    EXPECT_TRUE(stream.Seek(100));  // past the end, as fseek allows
    // Seeking clears the end-of-file flag, and only a read past the end sets it again.
    EXPECT_FALSE(stream.EndOfFile());
    EXPECT_EQ(stream.ReadByte(), -1);
    EXPECT_TRUE(stream.EndOfFile());
    // A seek to a negative position fails and leaves the position at 100, as does one that would
    // overflow.
    EXPECT_FALSE(stream.Seek(-1));
    EXPECT_EQ(stream.Tell(), 100);
    EXPECT_FALSE(stream.Seek(INT64_MAX, CImageStream::SeekCur));
    ASSERT_TRUE(stream.Seek(-2, CImageStream::SeekEnd));
    EXPECT_EQ(stream.ReadByte(), 'e');
    // Only one byte remains, so asking for two gives null and leaves the position at 5.
    EXPECT_EQ(stream.ReadSpan(2), nullptr);
    EXPECT_EQ(stream.Tell(), 5);
    EXPECT_EQ(*stream.ReadSpan(1), 'f');
    EXPECT_TRUE(stream.AtEnd());
}

}  // namespace
}  // namespace velquor
