/*
 * Tests how archive entries are matched to loose copies the way the game finds them: the entry's
 * name is taken below the archive's own folder, and its case is ignored. FindEntryOverrides lists
 * each match with its position, and CompareOverrides then fills in each match's state, so it must
 * run after the finder. CLooseCopyFinder answers one entry name at a time while it keeps the
 * folder of the lookup before. FindLooseOverrides works the other way round, from loose file names
 * to the entry they override, and a CArchiveNames object carries archive listings between its
 * calls.
 */
#include "core/gamedata/override_marks.h"

#include "test_support.h"
#include "zip_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace velquor {
namespace {

namespace fs = std::filesystem;

// A data folder in a prefix of its own: C:\Moo3\GameDataSets.
class OverrideMarksTest : public ::testing::Test {
protected:
    // Points WINEPREFIX at this test's own prefix, so that tree paths such as kData lead into
    // m_data.
    void SetUp() override {
        test::SetEnv("WINEPREFIX", m_prefix.str().c_str());
        fs::create_directories(m_data);
    }
    // Unsetting the variable keeps this prefix from leaking into later tests in the same process.
    void TearDown() override { test::SetEnv("WINEPREFIX", nullptr); }
    // Parent folders are made first, so a nested path such as "Sub/TABLES/ships.TXT" needs one
    // call.
    void Write(const std::string& relative, const std::string& bytes) {
        fs::create_directories((m_data / relative).parent_path());
        test::WriteFileBytes(m_data / relative, bytes);
    }

    test::TempFolder m_prefix;
    // m_data and kData are the same folder, in native and in tree form. Members are initialized in
    // declaration order, so m_prefix must stay above m_data and m_data above kData.
    fs::path m_data = m_prefix.path() / "drive_c" / "Moo3" / "GameDataSets";
    const std::string kData = test::PrefixDataTreePath(m_data);
};

// Because Data.mob sits in Sub, "Tables/Ships.txt" matches Sub/TABLES/ships.TXT even though the
// case differs. Races.txt is a folder on disk, None.txt has no copy, and "../Outside.txt" may not
// climb out, so two matches remain.
TEST_F(OverrideMarksTest, EntriesWithLooseCopiesFoundAsTheGameFindsThem) {
    fs::create_directories(m_data / "Sub");
    test::WriteZip(m_data / "Sub" / "Data.mob", {{"Tables/", "", test::kFixtureDosTime, false},
                                                 {"Tables/Ships.txt", "ships"},
                                                 {"Tables/Races.txt", "races"},
                                                 {"Text/Same.txt", "same"},
                                                 {"Text/None.txt", "none"},
                                                 {"../Outside.txt", "x"}});
    Write("Sub/TABLES/ships.TXT", "the mod's ships");
    Write("Sub/TABLES/Races.txt/inner", "a folder, not a copy");
    Write("Sub/text/same.txt", "same");
    Write("Outside.txt", "never an entry's copy");
    std::atomic<bool> stop{false};
    std::vector<EntryOverride> found = FindEntryOverrides(kData + "\\Sub\\Data.mob", stop);
    ASSERT_EQ(found.size(), 2u);
    // Only file entries are counted: Ships.txt is 0, Races.txt 1 and Same.txt 2, which is why the
    // second match has position 2.
    EXPECT_EQ(found[0].position, 0u);  // the folder entry is not counted
    EXPECT_EQ(found[0].name, "Tables\\Ships.txt");
    EXPECT_EQ(found[0].loosePath, (m_data / "Sub" / "TABLES" / "ships.TXT").string());
    EXPECT_EQ(found[1].position, 2u);
    EXPECT_EQ(found[1].loosePath, (m_data / "Sub" / "text" / "same.txt").string());
    // The first state is Differs because "ships" is not "the mod's ships", and the second is Same
    // because both hold "same".
    CompareOverrides(found, stop);
    EXPECT_EQ(found[0].state, CopyState::Differs);
    EXPECT_EQ(found[1].state, CopyState::Same);
    // A missing archive gives an empty list, not an error.
    EXPECT_TRUE(FindEntryOverrides(kData + "\\Sub\\Missing.mob", stop).empty());
}

// The finder keeps the folder of the entry before: each lookup must still
// stand on its own, in whatever order the archive lists its entries.
TEST_F(OverrideMarksTest, EachEntryIsLookedUpOnItsOwnWhateverCameBefore) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: names in two cases, and a ':' in a name, exist only where the file system keeps them";
#endif
    Write("a/b/x.txt", "x");
    Write("a/b/Y.txt", "y");
    Write("a/b/y.TXT", "y in another case");
    Write("a/c", "a file where a folder is asked for");
    Write("a/b/d:e.txt", "a name no entry may reach");
    // One finder serves every lookup. Rows that fail are followed by a repeat of a\b\x.txt, so a
    // folder kept from an earlier lookup must not change a later answer.
    CLooseCopyFinder finder(m_data.string());
    const fs::path b = m_data / "a" / "b";
    const struct {
        const char* entry;
        std::string found;
    } lookups[] = {
        {"a\\b\\x.txt", (b / "x.txt").string()},
        {"A\\B\\X.TXT", (b / "x.txt").string()},
        {"a\\b\\y.TXT", (b / "y.TXT").string()},  // the name of the exact case first
        {"a\\b\\Y.txt", (b / "Y.txt").string()},
        {"a\\b\\z.txt", ""},
        {"a\\c\\x.txt", ""},
        {"a\\b\\x.txt", (b / "x.txt").string()},
        {"a/b/x.txt", (b / "x.txt").string()},
        {"a\\\\b\\x.txt", ""},
        {"a\\b\\\\x.txt", ""},
        {"a\\b\\", ""},
        {"a\\b", ""},
        {"..\\a\\b\\x.txt", ""},
        {"a\\b\\d:e.txt", ""},
        {"a\\b\\x.txt", (b / "x.txt").string()},
    };
    // Each row expects a native path, or an empty string when the name is refused or not found.
    // The refused names here hold an empty component, a trailing separator, "..", a colon, or a
    // file standing where a folder is asked for.
    for (const auto& lookup : lookups) EXPECT_EQ(finder.Find(lookup.entry), lookup.found) << lookup.entry;
}

TEST_F(OverrideMarksTest, LooseFilesFindTheEntryTheyOverride) {
    // Two archives can claim Tables\SHIPS.TXT: Data.mob at the top as "Tables/Ships.txt", and
    // Tables\Near.MOB as "ships.txt".
    test::WriteZip(m_data / "Data.mob", {{"Tables/Ships.txt", "a"}, {"Tables/Deep/X.txt", "b"}});
    fs::create_directories(m_data / "Tables");
    test::WriteZip(m_data / "Tables" / "Near.MOB", {{"ships.txt", "c"}});
    Write("Tables/SHIPS.TXT", "");
    Write("Tables/Deep/x.txt", "");
    Write("Tables/Other.txt", "");
    // Carried across every call below. The rewrite near the end shows that an archive whose write
    // time changes is read again.
    CArchiveNames names;
    const std::vector<LooseOverride> tables =
        FindLooseOverrides(kData + "\\Tables", kData, {"Near.MOB", "Other.txt", "SHIPS.TXT"}, names);
    ASSERT_EQ(tables.size(), 1u);
    // The nearest archive wins.
    EXPECT_EQ(tables[0].fileName, "SHIPS.TXT");
    EXPECT_EQ(tables[0].archiveTreePath, kData + "\\Tables\\Near.MOB");
    EXPECT_EQ(tables[0].entryName, "ships.txt");
    // Near.MOB has no Deep folder, so x.txt falls back to Data.mob's "Tables\Deep\X.txt".
    const std::vector<LooseOverride> deep = FindLooseOverrides(kData + "\\Tables\\Deep", kData, {"x.txt"}, names);
    ASSERT_EQ(deep.size(), 1u);
    EXPECT_EQ(deep[0].archiveTreePath, kData + "\\Data.mob");
    EXPECT_EQ(deep[0].entryName, "Tables\\Deep\\X.txt");
    // Nothing above the data folder is looked at, nor in a folder beside it whose name begins like it.
    EXPECT_TRUE(FindLooseOverrides(kData.substr(0, kData.rfind('\\')), kData, {"x.txt"}, names).empty());
    // GameDataSets2 begins with the data folder's name as text but is not below it, so the match
    // must end at a whole path component.
    const fs::path beside = m_data.parent_path() / "GameDataSets2";
    fs::create_directories(beside / "Tables");
    test::WriteZip(beside / "Data.mob", {{"Tables/Ships.txt", "a"}});
    EXPECT_TRUE(FindLooseOverrides(kData + "2\\Tables", kData, {"SHIPS.TXT"}, names).empty());
    // An archive that changes is read again.
    test::WriteZip(m_data / "Tables" / "Near.MOB", {{"other.txt", "c"}});
    // The write time is moved an hour ahead so that it surely differs from the one the cache saw.
    fs::last_write_time(m_data / "Tables" / "Near.MOB", fs::file_time_type::clock::now() + std::chrono::hours(1));
    const std::vector<LooseOverride> again = FindLooseOverrides(kData + "\\Tables", kData, {"SHIPS.TXT"}, names);
    ASSERT_EQ(again.size(), 1u);
    // Near.MOB now holds only other.txt, so SHIPS.TXT falls back to Data.mob.
    EXPECT_EQ(again[0].archiveTreePath, kData + "\\Data.mob");
}

}  // namespace
}  // namespace velquor
