// The table of picture formats, walked row by row: every extension leads to
// its row, and every row decodes a real file of its format.
#include "core/image/image_formats.h"
#include "core/image/image_stream.h"
#include "core/image/picture_view.h"
#include "core/image/raster_image.h"

#include <gtest/gtest.h>

#include "test_support.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace velquor {
namespace {

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

std::vector<std::string_view> ExtensionsOf(const PictureFormat& format) {
    std::vector<std::string_view> extensions;
    for (const PictureExtension& extension : format.extensions)
        if (!extension.text.empty()) extensions.push_back(extension.text);
    return extensions;
}

TEST(PictureFormats, EveryExtensionLeadsToItsRow) {
    std::set<std::string_view> names, extensions;
    for (const PictureFormat& format : PictureFormats()) {
        SCOPED_TRACE(format.name);
        EXPECT_EQ(FindPictureFormat(format.code), &format);
        EXPECT_FALSE(format.name.empty());
        EXPECT_TRUE(names.insert(format.name).second) << "two formats of one name";
        ASSERT_NE(format.decode, nullptr);
        ASSERT_FALSE(ExtensionsOf(format).empty());
        for (const PictureExtension& extension : format.extensions) {
            if (extension.text.empty()) continue;
            const std::string text(extension.text);
            EXPECT_TRUE(text.starts_with('.')) << text;
            EXPECT_TRUE(std::none_of(text.begin(), text.end(), [](char c) {
                return std::isupper(static_cast<unsigned char>(c)) != 0;
            })) << text;
            EXPECT_TRUE(extensions.insert(extension.text).second) << text << " in two rows";
            const int inPane = extension.shownAs == ShownAs::Picture ? format.code : -1;
            for (const std::string& path :
                 {"ship" + text, "C:\\Moo3\\Art.mob\\Ships\\SHIP" + Upper(text), "a.b" + text}) {
                EXPECT_EQ(FormatForPath(path), format.code) << path;
                EXPECT_EQ(PaneFormatForPath(path), inPane) << path;
            }
        }
    }
    EXPECT_EQ(FindPictureFormat(-1), nullptr);
    EXPECT_EQ(FindPictureFormat(static_cast<int>(PictureFormats().size())), nullptr);
    EXPECT_EQ(FormatForPath("ship.txt"), -1);
}

// The first file of the shared corpus, in path order, with one of the
// format's extensions that decodes with the format's code into pixels.
std::filesystem::path FirstDecodedSample(const std::filesystem::path& corpus, const PictureFormat& format,
                                         CRasterImage& image) {
    std::vector<std::filesystem::path> candidates;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
        if (entry.is_regular_file() && FormatForPath(entry.path().string()) == format.code)
            candidates.push_back(entry.path());
    }
    std::sort(candidates.begin(), candidates.end());
    for (const std::filesystem::path& path : candidates) {
        const std::string bytes = test::ReadFileBytes(path);
        CImageStream stream(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        if (image.LoadFromStream(stream, format.code) && image.Width() > 0 && image.Height() > 0) return path;
    }
    return {};
}

TEST(PictureFormats, EveryRowDecodesAFileOfItsFormat) {
    const auto shared = test::SharedFolder();
    if (!shared) GTEST_SKIP() << "the shared corpus is absent";
    for (const PictureFormat& format : PictureFormats()) {
        CRasterImage image(-1);
        const std::filesystem::path sample = FirstDecodedSample(*shared / "corpus", format, image);
        ASSERT_FALSE(sample.empty()) << "no file of the corpus decodes as " << format.name;
        EXPECT_EQ(image.formatCode, format.code) << sample;
        EXPECT_TRUE(DescribePicture(image).starts_with(std::string(format.name) + ", ")) << DescribePicture(image);
    }
}

}  // namespace
}  // namespace velquor
