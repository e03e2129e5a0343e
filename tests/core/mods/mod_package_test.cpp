// Making a mod package from a data folder built in the test: which loose
// files go in, what CHANGES.txt says of each, and the same bytes every time.

#include "core/mods/mod_package.h"
#include "core/archive/zip_reader.h"
#include "core/platform/native_path.h"

#include "test_support.h"
#include "zip_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace velquor {
namespace {

namespace fs = std::filesystem;

const std::string kShips =
    "// ships\r\n"
    "TableStart\tHulls\r\nColumnHeadingsStart\tCost\tSpeed\r\nScout\t10\t5\r\nFrigate\t25\t3\r\nTableEnd\r\n"
    "TableStart\tOld\r\nColumnHeadingsStart\tX\r\nA\t1\r\nTableEnd\r\n";
// Scout's cost changed, Corvette added, the table Old removed.
const std::string kShipsChanged =
    "// ships\r\n"
    "TableStart\tHulls\r\nColumnHeadingsStart\tCost\tSpeed\r\nScout\t12\t5\r\nFrigate\t25\t3\r\n"
    "Corvette\t15\t4\r\nTableEnd\r\n";

// An archive with three entries; loose copies of each (one in other letter
// case, one equal to its original) and one new file.
class ModPackageTest : public ::testing::Test {
protected:
    // Four loose files cover each case: SHIPS.TXT differs from its archive entry in the letter
    // case of its name and in content, Same.txt equals its entry byte for byte, Intro.txt changes
    // one line, and Mods\New.txt has no entry in Data.mob.
    void SetUp() override {
        m_data = m_root / "GameDataSets";
        fs::create_directories(m_data);
        test::WriteZip(
            m_data / "Data.mob",
            {{"Tables/Ships.txt", kShips}, {"Tables/Same.txt", "same\r\n"}, {"Text/Intro.txt", "Hello\r\nWorld\r\n"}});
        // Written in upper case so that matching it against the archive's Tables/Ships.txt must
        // ignore case; the package still lists the loose file under this spelling.
        test::WriteFileBytes(m_data / "Tables" / "SHIPS.TXT", kShipsChanged);
        test::WriteFileBytes(m_data / "Tables" / "Same.txt", "same\r\n");
        test::WriteFileBytes(m_data / "Text" / "Intro.txt", "Hello\r\nGalaxy\r\n");
        test::WriteFileBytes(m_data / "Mods" / "New.txt", "new\r\n");
    }
    // MakeModPackage takes the folder in the form FromNativePath returns, not the native string;
    // the missing-folder check extends that form with a backslash separator.
    std::string DataFolder() const { return *FromNativePath(m_data.string()); }

    // The package's entries in archive order, each with its bytes.
    std::vector<std::pair<std::string, std::string>> Entries(const std::string& zipBytes) const {
        // CZipReader opens by path, so the package bytes go to a file in the temp root first,
        // overwriting the copy left by any earlier call.
        const fs::path path = m_root / "package.zip";
        test::WriteFileBytes(path, zipBytes);
        CZipReader reader(path.string().c_str());
        std::vector<std::pair<std::string, std::string>> entries;
        // ReadCurrent follows ReadEntryInfo for the same index, and its bytes are paired with that
        // entry's name; an entry over 1 << 20 bytes (1 MiB) would fail the read.
        for (std::int64_t i = 0; i < reader.CountEntries(); ++i) {
            ZipEntryInfo info;
            std::string bytes, reason;
            EXPECT_TRUE(reader.ReadEntryInfo(i, info));
            EXPECT_TRUE(reader.ReadCurrent(bytes, 1 << 20, reason)) << reason;
            // In the DOS date half, 1 << 5 | 1 is month 1, day 1 of the base year 1980, and the
            // time half is zero, so every entry carries one fixed stamp whatever the files' own
            // times.
            EXPECT_EQ(info.dosDateTime, (1u << 5 | 1u) << 16) << info.name;
            entries.emplace_back(info.name, bytes);
        }
        return entries;
    }

    test::TempFolder m_root;
    fs::path m_data;
};

// Checks the file list, the CHANGES.txt text and the zip entries for the fixture, with equal
// copies left out.
TEST_F(ModPackageTest, HoldsWhatDiffersAndDescribesIt) {
    const ModPackage package = MakeModPackage(DataFolder(), false);
    ASSERT_TRUE(package.ok) << package.error;
    using State = PackedFile::State;
    // Rows follow the package's order, by path ignoring case, so Same.txt precedes SHIPS.TXT
    // because 'a' comes before 'h'; original names the archive entry as archive\path and is empty
    // for a new file.
    const struct {
        const char* path;
        State state;
        const char* original;
        bool packed;
    } expected[] = {
        {"Mods\\New.txt", State::New, "", true},
        {"Tables\\Same.txt", State::Same, "Data.mob\\Tables\\Same.txt", false},
        {"Tables\\SHIPS.TXT", State::Changed, "Data.mob\\Tables\\Ships.txt", true},
        {"Text\\Intro.txt", State::Changed, "Data.mob\\Text\\Intro.txt", true},
    };
    // Only the four loose files appear, and Data.mob itself is not listed.
    ASSERT_EQ(package.files.size(), std::size(expected));
    for (std::size_t i = 0; i < package.files.size(); ++i) {
        EXPECT_EQ(package.files[i].path, expected[i].path);
        EXPECT_EQ(package.files[i].state, expected[i].state) << expected[i].path;
        EXPECT_EQ(package.files[i].original, expected[i].original);
        EXPECT_EQ(package.files[i].packed, expected[i].packed) << expected[i].path;
    }
    // nativePath is the loose file's on-disk path, in its own letter case.
    EXPECT_EQ(package.files[2].nativePath, (m_data / "Tables" / "SHIPS.TXT").string());

    // Report paths use forward slashes and the GameDataSets prefix, while originals keep
    // backslashes. A table file gets cell-level lines: a changed cell cites its line in the
    // original (4) and an added row its line in the new file (6). A plain text file gets a unified
    // diff, and the unpacked Same.txt has no section.
    EXPECT_EQ(package.changes,
              "What this mod package changes against the game's original files, file by file.\n"
              "Cells are named by row and column heading, at their line in the original.\n\n"
              "GameDataSets/Mods/New.txt\n"
              "  new file\n\n"
              "GameDataSets/Tables/SHIPS.TXT\n"
              "  replaces Data.mob\\Tables\\Ships.txt\n"
              "  table \"Hulls\"\n"
              "    line 4, row \"Scout\", column \"Cost\": \"10\" -> \"12\"\n"
              "    row added: \"Corvette\" (line 6 of the new file)\n"
              "  table removed: \"Old\"\n\n"
              "GameDataSets/Text/Intro.txt\n"
              "  replaces Data.mob\\Text\\Intro.txt\n"
              "--- Data.mob\\Text\\Intro.txt\n"
              "+++ GameDataSets/Text/Intro.txt\n"
              "@@ -1,2 +1,2 @@\n Hello\n-World\n+Galaxy\n\n");

    // Four entries: CHANGES.txt first, then the packed files in list order, with the unpacked
    // Same.txt left out.
    const auto entries = Entries(package.zipBytes);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0], std::make_pair(std::string("CHANGES.txt"), package.changes));
    EXPECT_EQ(entries[1], std::make_pair(std::string("GameDataSets\\Mods\\New.txt"), std::string("new\r\n")));
    EXPECT_EQ(entries[2], std::make_pair(std::string("GameDataSets\\Tables\\SHIPS.TXT"), kShipsChanged));
    // Only Intro.txt's entry name is checked here, not its bytes.
    EXPECT_EQ(entries[3].first, "GameDataSets\\Text\\Intro.txt");
}

// The zip bytes must depend only on the files' names and contents.
TEST_F(ModPackageTest, TheSameFilesGiveTheSameBytes) {
    const std::string first = MakeModPackage(DataFolder(), false).zipBytes;
    // Other file times and another place on disk change nothing.
    fs::last_write_time(m_data / "Mods" / "New.txt", fs::file_time_type::clock::now() - std::chrono::hours(30));
    test::TempFolder elsewhere;
    // A full copy in a second temporary folder, so the next package is made from another absolute
    // path.
    fs::copy(m_data, elsewhere / "GameDataSets", fs::copy_options::recursive);
    EXPECT_EQ(MakeModPackage(DataFolder(), false).zipBytes, first);
    EXPECT_EQ(MakeModPackage(*FromNativePath((elsewhere / "GameDataSets").string()), false).zipBytes, first);
}

// With true, copies equal to their original are packed and reported too.
TEST_F(ModPackageTest, EqualCopiesOnlyWhenAskedFor) {
    const ModPackage package = MakeModPackage(DataFolder(), true);
    ASSERT_TRUE(package.ok);
    // files[1] is Tables\Same.txt, in the same order as without equal copies.
    EXPECT_TRUE(package.files[1].packed);
    EXPECT_NE(package.changes.find("GameDataSets/Tables/Same.txt\n  the same as its original "
                                   "Data.mob\\Tables\\Same.txt\n\n"),
              std::string::npos)
        << package.changes;
    // Five entries: CHANGES.txt and all four loose files.
    EXPECT_EQ(Entries(package.zipBytes).size(), 5u);
    // A data folder that does not exist gives a package with ok false.
    EXPECT_FALSE(MakeModPackage(DataFolder() + "\\missing", false).ok);
}

}  // namespace
}  // namespace velquor
