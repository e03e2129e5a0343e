// Archives written by other programs: each one lists and extracts, or fails
// cleanly; none crashes, hangs or writes outside the folder it is given.

#include "core/archive/zip_reader.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace velquor {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> CorpusArchives(const fs::path& folder) {
    std::vector<fs::path> archives;
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        const std::string extension = item.path().extension().string();
        if (item.is_regular_file() && (extension == ".zip" || extension == ".epub")) archives.push_back(item.path());
    }
    std::sort(archives.begin(), archives.end());
    return archives;
}

// The target lies this deep inside its outer folder, so that an entry
// climbing out of it with a few ".." still lands where the scan sees it.
constexpr const char* kTargetParent = "1/2/3/4/5/6/7/8";

// Names in outer, at any depth, that are neither the folders leading to the
// target nor inside the target. Links are not followed.
std::vector<std::string> WrittenOutsideTarget(const fs::path& outer) {
    const std::string target = (outer / kTargetParent / "target").make_preferred().string();
    const std::string sep(1, static_cast<char>(fs::path::preferred_separator));
    std::vector<std::string> stray;
    for (const auto& item : fs::recursive_directory_iterator(outer)) {
        const std::string name = item.path().string();
        const bool onTheWay = (target + sep).rfind(name + sep, 0) == 0 && !item.is_symlink();
        if (!onTheWay && name.rfind(target + sep, 0) != 0) stray.push_back(name);
    }
    return stray;
}

TEST(CorpusZips, EachListsAndExtractsOrFailsCleanly) {
    const auto shared = test::SharedFolder();
    if (!shared) GTEST_SKIP() << "the shared corpus is absent";
    const std::vector<fs::path> archives = CorpusArchives(*shared / "corpus" / "zip");
    ASSERT_GT(archives.size(), 100u);

    int opened = 0;
    for (const fs::path& archive : archives) {
        SCOPED_TRACE(archive.string());
        test::TempFolder outer;
        fs::create_directories(outer / kTargetParent);
        const std::string target = (outer / kTargetParent).string() + "\\target";
        CZipReader reader;
        if (!reader.OpenArchive(archive.string().c_str())) continue;
        ++opened;
        const std::int64_t count = reader.CountEntries();
        std::vector<std::string> walked;
        ZipEntryInfo info;
        for (bool more = reader.SeekFirst(nullptr); more && static_cast<std::int64_t>(walked.size()) < count;
             more = reader.SeekNext(nullptr)) {
            walked.push_back(reader.ReadCurrentInfo(info) ? info.name : std::string("<unreadable>"));
            reader.ExtractCurrent(target.c_str(), false);
        }
        EXPECT_LE(static_cast<std::int64_t>(walked.size()), count);
        // Walking by index agrees with the one pass (small archives; by index is quadratic).
        if (walked.size() <= 200) {
            for (std::size_t i = 0; i < walked.size(); ++i) {
                if (walked[i] == "<unreadable>") continue;
                ASSERT_TRUE(reader.ReadEntryInfo(static_cast<std::int64_t>(i), info)) << i;
                EXPECT_EQ(info.name, walked[i]) << i;
            }
        }
        // Whatever the archive holds, nothing was written outside the target folder.
        EXPECT_EQ(WrittenOutsideTarget(outer.path()), std::vector<std::string>());
    }
    EXPECT_GT(opened, 80);
}

// A few archives whose content is known, as a check that the walk sees it all.
TEST(CorpusZips, KnownArchivesListAsExpected) {
    const auto shared = test::SharedFolder();
    if (!shared) GTEST_SKIP() << "the shared corpus is absent";
    struct Case {
        const char* file;
        std::int64_t count;
    } cases[] = {{"libzip/testempty.zip", 0},
                 {"libzip/firstsecond.zip", 2},
                 {"libzip/filename_duplicate.zip", 2},
                 {"file-scraper-epub/valid_3_calibre.epub", 10}};
    for (const Case& c : cases) {
        CZipReader reader;
        ASSERT_TRUE(reader.OpenArchive((*shared / "corpus" / "zip" / c.file).string().c_str())) << c.file;
        EXPECT_EQ(reader.CountEntries(), c.count) << c.file;
        std::int64_t walked = 0;
        for (bool more = reader.SeekFirst(nullptr); more; more = reader.SeekNext(nullptr)) ++walked;
        EXPECT_EQ(walked, c.count) << c.file;
    }
}

}  // namespace
}  // namespace velquor
