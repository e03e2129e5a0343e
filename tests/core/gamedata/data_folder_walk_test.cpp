// The one walk over the data folder: its order is the tree's, and each file's
// counterpart is the one the game's lookup gives, from either side.

#include "core/gamedata/data_folder_walk.h"

#include "test_support.h"
#include "zip_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace velquor {
namespace {

namespace fs = std::filesystem;

// A data folder in a prefix of its own: C:\Moo3\GameDataSets.
class DataFolderWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::SetEnv("WINEPREFIX", m_prefix.str().c_str());
        fs::create_directories(m_data);
    }
    void TearDown() override { test::SetEnv("WINEPREFIX", nullptr); }
    void Write(const std::string& relative, const std::string& bytes) {
        fs::create_directories((m_data / relative).parent_path());
        test::WriteFileBytes(m_data / relative, bytes);
    }

    test::TempFolder m_prefix;
    fs::path m_data = m_prefix.path() / "drive_c" / "Moo3" / "GameDataSets";
    const std::string kData = test::PrefixDataTreePath(m_data);
};

// Each item as "path below the data folder | counterpart below the data
// folder | reads", the counterpart's item checked against its path.
std::vector<std::string> Describe(const DataFolderWalk& walk, const std::string& data) {
    std::vector<std::string> lines;
    const auto below = [&](const std::string& path) { return path.empty() ? "-" : path.substr(data.size() + 1); };
    for (const DataFolderItem& item : walk.items) {
        std::string line = (item.IsEntry() ? "entry " : "loose ") + below(item.treePath) + " | " +
                           below(item.counterpartTreePath) + (item.gameReads ? " | reads" : " | -");
        if (item.counterpart != DataFolderItem::kNone &&
            walk.items[item.counterpart].treePath != item.counterpartTreePath)
            line += " (wrong counterpart item)";
        lines.push_back(line);
    }
    return lines;
}

TEST_F(DataFolderWalkTest, TreeOrderWithEachFilesCounterpart) {
    test::WriteZip(m_data / "a.mob", {{"x.txt", "x"},
                                      {"Sub/", "", test::kFixtureDosTime, false},
                                      {"Sub/z.txt", "z"},
                                      {"y.txt", "y"},
                                      {"ver.2/q.txt", "q"}});
    fs::create_directories(m_data / "B");
    test::WriteZip(m_data / "B" / "D.mob", {{"c.txt", "c"}});
    Write("X.TXT", "the mod's x");
    // Names that differ only in case are twins where the file system keeps
    // both (Linux); on Windows the second name is the first file.
    const bool twins = test::CaseTwinsPossible(m_data);
    Write("Sub/Z.txt", "z");
    if (twins) Write("Sub/z.TXT", "a twin the game does not see");
    Write("B/c.txt", "c");
    Write("lonely.txt", "");
    Write("noext", "");
    if (twins) Write("tw.txt", "");
    Write("TW.txt", "");
    Write("ver.2/q.txt", "below a folder the tree does not go into");

    const DataFolderWalk walk = WalkDataFolder(kData);
    EXPECT_FALSE(walk.stopped);
    EXPECT_TRUE(walk.unreadable.empty());
    std::vector<std::string> expected{
        "entry a.mob\\x.txt | X.TXT | -",
        "entry a.mob\\Sub\\z.txt | Sub\\Z.txt | -",
        "entry a.mob\\y.txt | - | reads",
        "entry a.mob\\ver.2\\q.txt | ver.2\\q.txt | -",
        // A loose file before the archive it overrides in the listing.
        "loose B\\c.txt | B\\D.mob\\c.txt | reads",
        "entry B\\D.mob\\c.txt | B\\c.txt | -",
        "loose lonely.txt | - | reads",
        "loose noext | - | reads",
        "loose Sub\\Z.txt | a.mob\\Sub\\z.txt | reads",
        "loose Sub\\z.TXT | a.mob\\Sub\\z.txt | -",
        "loose TW.txt | - | reads",
        "loose tw.txt | - | -",
        "loose X.TXT | a.mob\\x.txt | reads",
    };
    if (!twins)
        std::erase_if(expected, [](const std::string& line) {
            return line == "loose Sub\\z.TXT | a.mob\\Sub\\z.txt | -" || line == "loose tw.txt | - | -";
        });
    EXPECT_EQ(Describe(walk, kData), expected);
    const DataFolderItem& x = walk.items[0];
    EXPECT_EQ(x.entryName, "x.txt");
    EXPECT_EQ(x.entryIndex, 0);
    EXPECT_EQ(x.size, 1u);
    EXPECT_EQ(x.counterpartNative, (m_data / "X.TXT").string());
    EXPECT_EQ(walk.items[3].counterpartNative, (m_data / "ver.2" / "q.txt").string());
    EXPECT_EQ(walk.items[3].counterpart, DataFolderItem::kNone);
    EXPECT_EQ(walk.items.back().nativePath, (m_data / "X.TXT").string());
    EXPECT_EQ(walk.items.back().size, 11u);
}

TEST_F(DataFolderWalkTest, NearestArchiveAndUnreadableArchivesInPlace) {
    test::WriteZip(m_data / "Data.mob", {{"Tables/Ships.txt", "a"}});
    fs::create_directories(m_data / "Tables");
    test::WriteZip(m_data / "Tables" / "Near.MOB", {{"ships.txt", "b"}});
    Write("Broken.mob", "not a zip archive");
    Write("Tables/SHIPS.TXT", "the mod's ships");
    const DataFolderWalk walk = WalkDataFolder(kData);
    // Both entries lead the game to the loose file; the loose file's original
    // is the nearest archive's entry.
    EXPECT_EQ(Describe(walk, kData), (std::vector<std::string>{
                                         "entry Data.mob\\Tables\\Ships.txt | Tables\\SHIPS.TXT | -",
                                         "entry Tables\\Near.MOB\\ships.txt | Tables\\SHIPS.TXT | -",
                                         "loose Tables\\SHIPS.TXT | Tables\\Near.MOB\\ships.txt | reads",
                                     }));
    ASSERT_EQ(walk.unreadable.size(), 1u);
    EXPECT_EQ(walk.unreadable[0].treePath, kData + "\\Broken.mob");
    EXPECT_EQ(walk.unreadable[0].before, 0u);
}

TEST_F(DataFolderWalkTest, ALinkBackAndAStopEndTheWalk) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: links on Windows need a right that test runs do not have";
#endif
    Write("a.txt", "");
    fs::create_directory_symlink(m_data, m_data / "Again");
    EXPECT_EQ(WalkDataFolder(kData).items.size(), 1u);
    const std::atomic<bool> stop{true};
    const DataFolderWalk stopped = WalkDataFolder(kData, &stop);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_TRUE(stopped.items.empty());
    EXPECT_TRUE(WalkDataFolder(kData + "\\Missing").items.empty());
}

}  // namespace
}  // namespace velquor
