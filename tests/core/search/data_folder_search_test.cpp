// The search of a whole data folder: loose files and archive entries, told
// apart by their tree paths, in the order the data tree lists them.

#include "core/search/data_folder_search.h"

#include "core/archive/archive_index.h"
#include "core/search/hit_pairing.h"
#include "core/search/search_pattern.h"
#include "search_test_support.h"
#include "test_support.h"
#include "zip_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace velquor {
namespace {

using Hits = std::vector<std::string>;

const std::string kShips = "TableStart\tShips\r\nColumnHeadingsStart\tCost\r\nScout\t10\r\nTableEnd\r\n";

class DataFolderSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(m_data);
        // An archive with a table document, a text, a picture and a folder
        // entry, and a loose copy of the table document with its own value.
        test::WriteZip(m_data / "Data.mob", {{"Tables/", "", test::kFixtureDosTime, false},
                                             {"Tables/Ships.txt", kShips},
                                             {"Text/Intro.txt", "Welcome, Scout\r\n"},
                                             {"Pictures/scout.bmp", "BM Scout"}});
        std::string loose = kShips;
        loose.replace(loose.find("10"), 2, "12");
        test::WriteFileBytes(m_data / "Tables" / "Ships.txt", loose);
        test::WriteFileBytes(m_data / "notes.dat", "Scout");
        test::WriteFileBytes(m_data / "version.2" / "hidden.txt", "Scout");  // no folder to the tree
    }

    std::string DataFolder() const { return m_data.string(); }
    // Made by the window, as the scratch folder of the run.
    std::string Scratch() const {
        std::filesystem::create_directories(m_temp / "scratch");
        return (m_temp / "scratch").string();
    }

    // Each hit's file (its path below the data folder) and description,
    // sorted: a folder lists its names in the file system's order.
    std::vector<std::string> Search(const std::string& value, bool regex, bool ignoreCase) {
        CSearchPattern pattern;
        test::CompileOrFail(pattern, value, regex, ignoreCase);
        test::CRecordedHits hits;
        EXPECT_TRUE(SearchDataFolder(DataFolder(), pattern, hits));
        EXPECT_EQ(hits.skipped, Hits{});
        std::vector<std::string> found;
        for (std::size_t i = 0; i < hits.hits.size(); ++i)
            found.push_back(hits.treePaths[i].substr(DataFolder().size()) + ": " + hits.hits[i]);
        std::sort(found.begin(), found.end());
        return found;
    }

    test::TempFolder m_temp;
    std::filesystem::path m_data = m_temp / "GameDataSets";
};

TEST_F(DataFolderSearchTest, FindsArchiveOriginalsAndLooseCopies) {
    EXPECT_EQ(Search("scout", false, true), (Hits{
                                                "\\Data.mob\\Tables\\Ships.txt: Ships 1,0 Scout |  = Scout",
                                                "\\Data.mob\\Text\\Intro.txt: line 1 = Welcome, Scout",
                                                "\\Tables\\Ships.txt: Ships 1,0 Scout |  = Scout",
                                            }));
    // The value of the original and that of the loose copy.
    EXPECT_EQ(Search("^1\\d$", true, false), (Hits{
                                                 "\\Data.mob\\Tables\\Ships.txt: Ships 1,1 Scout | Cost = 10",
                                                 "\\Tables\\Ships.txt: Ships 1,1 Scout | Cost = 12",
                                             }));
    // Every extracted copy is gone again.
    EXPECT_TRUE(std::filesystem::is_empty(Scratch()));
}

TEST_F(DataFolderSearchTest, PairsALooseCopysHitsWithItsOriginals) {
    // The loose copy holds a second Scout row; the original's text has no copy.
    std::string loose = kShips;
    loose.replace(loose.find("10"), 2, "12");
    loose.insert(loose.find("TableEnd"), "Scout\t13\r\n");
    test::WriteFileBytes(m_data / "Tables" / "Ships.txt", loose);
    CSearchPattern pattern;
    test::CompileOrFail(pattern, "^(1\\d|Scout)$", true);
    test::CRecordedHits hits;
    ASSERT_TRUE(SearchDataFolder(DataFolder(), pattern, hits));

    const std::string original = DataFolder() + "\\Data.mob\\Tables\\Ships.txt";
    const std::string copy = DataFolder() + "\\Tables\\Ships.txt";
    CHitPairing pairing;
    std::vector<std::string> placed;
    std::set<std::string> groups;
    for (std::size_t i = 0; i < hits.found.size(); ++i) {
        const SearchHit& hit = hits.found[i];
        const bool isCopy = hit.treePath == copy;
        ASSERT_TRUE(isCopy || hit.treePath == original) << hit.treePath;
        EXPECT_EQ(hit.counterpartTreePath, isCopy ? original : copy);
        EXPECT_EQ(hit.gameReads, isCopy);
        const CHitPairing::Placement placement = pairing.Place(hit, i);
        groups.insert(placement.group);
        placed.push_back(std::string(isCopy ? "copy " : "original ") + hits.hits[i] +
                         (placement.partner == CHitPairing::kNone ? "" : " beside " + hits.hits[placement.partner]));
    }
    EXPECT_EQ(groups.size(), 1u);  // one file to the list
    std::sort(placed.begin(), placed.end());
    EXPECT_EQ(placed, (Hits{
                          "copy Ships 1,0 Scout |  = Scout beside Ships 1,0 Scout |  = Scout",
                          "copy Ships 1,1 Scout | Cost = 12 beside Ships 1,1 Scout | Cost = 10",
                          "copy Ships 2,0 Scout |  = Scout",
                          "copy Ships 2,1 Scout | Cost = 13",
                          "original Ships 1,0 Scout |  = Scout",
                          "original Ships 1,1 Scout | Cost = 10",
                      }));

    // A file without a counterpart is a group of its own, read by the game.
    test::CRecordedHits intro;
    CSearchPattern welcome;
    test::CompileOrFail(welcome, "Welcome");
    ASSERT_TRUE(SearchDataFolder(DataFolder(), welcome, intro));
    ASSERT_EQ(intro.found.size(), 1u);
    EXPECT_TRUE(intro.found[0].gameReads);
    EXPECT_EQ(intro.found[0].counterpartTreePath, "");
    EXPECT_EQ(HitGroup(intro.found[0]), intro.found[0].treePath);
}

TEST_F(DataFolderSearchTest, PlansInArchiveOrderAndTellsWhatCannotBeRead) {
    test::WriteFileBytes(m_data / "Broken.mob", "not a zip archive");
    const SearchPlan plan = PlanDataFolderSearch(DataFolder());
    std::vector<std::string> paths;
    for (const SearchFile& file : plan.files) paths.push_back(file.treePath);
    std::sort(paths.begin(), paths.end());
    const std::string data = DataFolder();
    EXPECT_EQ(paths, (std::vector<std::string>{data + "\\Data.mob\\Tables\\Ships.txt",
                                               data + "\\Data.mob\\Text\\Intro.txt", data + "\\Tables\\Ships.txt"}));
    EXPECT_EQ(plan.bytes, 2 * kShips.size() + 16);
    ASSERT_EQ(plan.unreadable.size(), 1u);
    EXPECT_EQ(plan.unreadable[0].first, data + "\\Broken.mob");

    // A loose file that goes away before it is read is reported, and the search goes on.
    std::filesystem::remove(m_data / "Tables" / "Ships.txt");
    CSearchPattern pattern;
    test::CompileOrFail(pattern, "Scout");
    test::CRecordedHits hits;
    const auto directoriesBefore = CArchiveIndex::DirectoriesRead();
    ASSERT_TRUE(SearchFiles(plan, pattern, hits));
    EXPECT_EQ(CArchiveIndex::DirectoriesRead(), directoriesBefore);  // the plan's index serves
    EXPECT_EQ(hits.hits.size(), 2u);
    ASSERT_EQ(hits.skipped.size(), 1u);
    EXPECT_EQ(hits.skipped[0].rfind(data + "\\Tables\\Ships.txt: ", 0), 0u) << hits.skipped[0];

    // An archive rewritten since the plan: its entries are read from the new
    // file, and one no longer where the plan found it is reported.
    const auto before = CArchiveIndex::DirectoriesRead();
    test::WriteZip(m_data / "Data.mob", {{"Text/Intro.txt", "Welcome, Scout\r\n"}});
    std::filesystem::last_write_time(m_data / "Data.mob",
                                     std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
    test::CRecordedHits changed;
    ASSERT_TRUE(SearchFiles(plan, pattern, changed));
    EXPECT_EQ(changed.skipped.size(), 3u);  // the loose file, Ships.txt gone, Intro.txt moved up
    EXPECT_GT(CArchiveIndex::DirectoriesRead(), before);
}

TEST_F(DataFolderSearchTest, ALinkBackToAFolderIsGoneThroughOnce) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: links on Windows need a right that test runs do not have";
#endif
    std::filesystem::create_directory_symlink(m_data, m_data / "Again");
    const SearchPlan plan = PlanDataFolderSearch(DataFolder());
    EXPECT_EQ(plan.files.size(), 3u);
}

TEST_F(DataFolderSearchTest, ACancelledSearchStopsAtOnce) {
    // Many files, each with a hit: stopping after the first hit, or when the
    // sink says so between files, leaves the rest unread.
    for (int i = 0; i < 50; ++i) test::WriteFileBytes(m_data / "Many" / ("f" + std::to_string(i) + ".txt"), "Scout");
    CSearchPattern pattern;
    test::CompileOrFail(pattern, "Scout");

    test::CRecordedHits first;
    first.stopAfterHits = 1;
    EXPECT_FALSE(SearchDataFolder(DataFolder(), pattern, first));
    EXPECT_EQ(first.hits.size(), 1u);

    test::CRecordedHits cancelled;
    cancelled.stopAfterChecks = 3;
    EXPECT_FALSE(SearchDataFolder(DataFolder(), pattern, cancelled));
    EXPECT_EQ(cancelled.hits.size(), 2u);
    EXPECT_EQ(cancelled.checks, 3u);
}

}  // namespace
}  // namespace velquor
