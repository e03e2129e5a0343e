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
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace velquor {
namespace {

// Casts to unsigned char because std::toupper needs a value that fits unsigned char or EOF.
std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// A row can hold empty extension slots, and these are skipped.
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
        // Looking a row up by its own code must give back the same row.
        EXPECT_EQ(FindPictureFormat(format.code), &format);
        EXPECT_FALSE(format.name.empty());
        EXPECT_TRUE(names.insert(format.name).second) << "two formats of one name";
        ASSERT_NE(format.decode, nullptr);
        ASSERT_FALSE(ExtensionsOf(format).empty());
        for (const PictureExtension& extension : format.extensions) {
            if (extension.text.empty()) continue;
            const std::string text(extension.text);
            // Extensions are stored lower case with their leading dot, as the checks below
            // require.
            EXPECT_TRUE(text.starts_with('.')) << text;
            EXPECT_TRUE(std::none_of(text.begin(), text.end(), [](char c) {
                return std::isupper(static_cast<unsigned char>(c)) != 0;
            })) << text;
            EXPECT_TRUE(extensions.insert(extension.text).second) << text << " in two rows";
            // Only extensions shown as pictures route to the picture pane; the rest give -1 there.
            const int inPane = extension.shownAs == ShownAs::Picture ? format.code : -1;
            // A bare name, a backslash path with the extension upper-cased, and a name with an
            // extra dot: lookup must ignore case and use the last dot.
            for (const std::string& path :
                 {"ship" + text, "C:\\Moo3\\Art.mob\\Ships\\SHIP" + Upper(text), "a.b" + text}) {
                EXPECT_EQ(FormatForPath(path), format.code) << path;
                EXPECT_EQ(PaneFormatForPath(path), inPane) << path;
            }
        }
    }
    // Codes below zero and equal to the table's size find no row.
    EXPECT_EQ(FindPictureFormat(-1), nullptr);
    EXPECT_EQ(FindPictureFormat(static_cast<int>(PictureFormats().size())), nullptr);
    EXPECT_EQ(FormatForPath("ship.txt"), -1);
}

// The files of the shared corpus with one of the format's extensions, in path order.
std::vector<std::filesystem::path> CorpusFilesOf(const std::filesystem::path& corpus, const PictureFormat& format) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
        if (entry.is_regular_file() && FormatForPath(entry.path().string()) == format.code)
            files.push_back(entry.path());
    }
    // Directory iteration order is unspecified, so sorting makes the chosen sample the same on
    // every run.
    std::sort(files.begin(), files.end());
    return files;
}

// The first of the files that decodes with the format's code into pixels.
std::filesystem::path FirstDecoded(const std::vector<std::filesystem::path>& files, const PictureFormat& format,
                                   CRasterImage& image) {
    for (const std::filesystem::path& path : files) {
        const std::string bytes = test::ReadFileBytes(path);
        CImageStream stream(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        // The picture must also have pixels, not just report success; the image keeps the first
        // such decode.
        if (image.LoadFromStream(stream, format.code) && image.Width() > 0 && image.Height() > 0) return path;
    }
    // An empty path means no file decoded.
    return {};
}

TEST(PictureFormats, EveryRowDecodesAFileOfItsFormat) {
    const auto shared = test::SharedFolder();
    if (!shared) GTEST_SKIP() << "the shared corpus is absent";
    std::string withoutFiles;
    for (const PictureFormat& format : PictureFormats()) {
        const std::vector<std::filesystem::path> files = CorpusFilesOf(*shared / "corpus", format);
        // Formats without a corpus file are listed rather than failed.
        if (files.empty()) {
            withoutFiles += " " + std::string(format.name);
            continue;
        }
        CRasterImage image(-1);
        const std::filesystem::path sample = FirstDecoded(files, format, image);
        ASSERT_FALSE(sample.empty()) << "none of the corpus's " << files.size() << " files decodes as " << format.name;
        EXPECT_EQ(image.formatCode, format.code) << sample;
        // The description begins with the format's name and a comma.
        EXPECT_TRUE(DescribePicture(image).starts_with(std::string(format.name) + ", ")) << DescribePicture(image);
    }
    // A format the corpus has no file of is left to its decoder's own tests.
    if (!withoutFiles.empty()) std::cout << "the corpus has no file of:" << withoutFiles << "\n";
}

}  // namespace
}  // namespace velquor
