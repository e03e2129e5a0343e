// velquor-cli overrides and diff, and the native paths that commands taking a
// tree path accept, over a data folder built in the test.

#include "cli_runner.h"
#include "test_support.h"
#include "zip_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace velquor {
namespace {

namespace fs = std::filesystem;

// A game in a Wine prefix of its own: C:\Moo3, whose data folder holds two
// archives (one in a subfolder) and a mod's loose copies in mixed case.
class OverridesCommandTest : public ::testing::Test {
protected:
    // Builds the game in the prefix and then, in its data folder (tree path C:\Moo3\GameDataSets
    // as the tests expect it), adds a second archive in Sub and loose files whose folder and file
    // names differ in case from the archive entries, so finding the loose copy of an entry must
    // ignore case.
    void SetUp() override {
#ifdef _WIN32
        GTEST_SKIP() << "POSIX only: the game is found through a Wine prefix's registry file (velquor-cli.exe against the registry is compared with Linux by scripts/windows.sh)";
#endif
        const fs::path prefix = m_prefix.path();
        m_data = test::InstallGameInPrefix(prefix);
        fs::create_directories(m_data / "Sub" / "TABLES");
        fs::create_directories(m_data / "b");
        test::WriteZip(m_data / "Sub" / "Data.mob", {{"Tables/Ships.txt", "ships"}, {"Tables/Races.txt", "races"}});
        // a.mob's x.txt has the loose copy X.TXT with equal bytes, so it is listed as same, while
        // y.txt has no loose copy and is one of the arguments diff refuses.
        test::WriteZip(m_data / "a.mob", {{"x.txt", "x"}, {"y.txt", "y"}});
        test::WriteFileBytes(m_data / "Sub" / "TABLES" / "ships.TXT", "the mod's ships");
        // Same bytes as the archive's Races.txt: reported as same, and diff on it prints nothing.
        test::WriteFileBytes(m_data / "Sub" / "TABLES" / "Races.txt", "races");
        test::WriteFileBytes(m_data / "X.TXT", "x");
    }
    // Each run gets the temporary home as HOME and XDG_CONFIG_HOME and the test's prefix as
    // WINEPREFIX, through which the commands find the game when no folder is given.
    std::string Env() const {
        return "HOME='" + m_home.str() + "' XDG_CONFIG_HOME='" + m_home.str() + "' WINEPREFIX='" + m_prefix.str() + "'";
    }

    test::TempFolder m_prefix, m_home;
    fs::path m_data;
};

TEST_F(OverridesCommandTest, ListsOverriddenEntriesInTreeOrder) {
    // Each line holds the entry's tree path, the loose copy's native path and same or differs.
    // a.mob comes before Sub\Data.mob, and inside Data.mob Ships.txt comes before Races.txt, which
    // is the archive's entry order, not alphabetical.
    const std::string expected = "C:\\Moo3\\GameDataSets\\a.mob\\x.txt\t" + (m_data / "X.TXT").string() +
                                 "\tsame\n"
                                 "C:\\Moo3\\GameDataSets\\Sub\\Data.mob\\Tables\\Ships.txt\t" +
                                 (m_data / "Sub" / "TABLES" / "ships.TXT").string() +
                                 "\tdiffers\n"
                                 "C:\\Moo3\\GameDataSets\\Sub\\Data.mob\\Tables\\Races.txt\t" +
                                 (m_data / "Sub" / "TABLES" / "Races.txt").string() + "\tsame\n";
    const test::CliResult all = test::RunCli(VELQUOR_CLI, "overrides", Env());
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(all.out, expected);
    // The data folder given as a native path gives the same.
    const test::CliResult given = test::RunCli(VELQUOR_CLI, "overrides '" + m_data.string() + "'", Env());
    EXPECT_EQ(given.out, expected);
    // Given only Sub, a.mob's entry is left out, as checked below. JSON escapes each backslash, so
    // the searched strings hold them doubled.
    const test::CliResult sub =
        test::RunCli(VELQUOR_CLI, "overrides '" + (m_data / "Sub").string() + "' --json", Env());
    EXPECT_EQ(sub.status, 0) << sub.err;
    EXPECT_NE(sub.out.find("\"treePath\": \"C:\\\\Moo3\\\\GameDataSets\\\\Sub\\\\Data.mob\\\\Tables\\\\Ships.txt\""),
              std::string::npos)
        << sub.out;
    EXPECT_NE(sub.out.find("\"state\": \"differs\""), std::string::npos);
    EXPECT_EQ(sub.out.find("GameDataSets\\\\a.mob"), std::string::npos);
    // Status 1 for a folder that is not there; status 2 for a bad command line, here two folders.
    EXPECT_EQ(test::RunCli(VELQUOR_CLI, "overrides /no/such/folder", Env()).status, 1);
    EXPECT_EQ(test::RunCli(VELQUOR_CLI, "overrides a b", Env()).status, 2);
}

TEST_F(OverridesCommandTest, TreePathsMayBeNativePathsInsideTheInstallFolder) {
    // The native path runs through the archive file into one of its entries. save-target answers
    // with the tree path where the loose copy goes: the archive's own folder plus the entry path,
    // without Data.mob.
    const test::CliResult target = test::RunCli(
        VELQUOR_CLI, "save-target '" + (m_data / "Sub" / "Data.mob").string() + "/Tables/Ships.txt'", Env());
    EXPECT_EQ(target.status, 0) << target.err;
    EXPECT_EQ(target.out, "C:\\Moo3\\GameDataSets\\Sub\\Tables\\Ships.txt\n");
}

// diff finds the pair from either side: the archive entry or its loose copy,
// as a tree path or a native path.
TEST_F(OverridesCommandTest, DiffComparesTheLooseCopyWithItsOriginal) {
    const std::string entry = "'C:\\Moo3\\GameDataSets\\Sub\\Data.mob\\Tables\\Ships.txt'";
    const test::CliResult fromEntry = test::RunCli(VELQUOR_CLI, "diff " + entry, Env());
    EXPECT_EQ(fromEntry.status, 0) << fromEntry.err;
    // Unified diff lines after a newline: the archive's text removed, the loose copy's text added.
    EXPECT_NE(fromEntry.out.find("\n-ships"), std::string::npos) << fromEntry.out;
    EXPECT_NE(fromEntry.out.find("\n+the mod's ships"), std::string::npos) << fromEntry.out;
    const std::string loose = (m_data / "Sub" / "TABLES" / "ships.TXT").string();
    EXPECT_EQ(test::RunCli(VELQUOR_CLI, "diff '" + loose + "'", Env()).out, fromEntry.out);
    // The loose copy's tree path spelled in another case (SHIPS.txt against ships.TXT) still finds
    // the same pair.
    EXPECT_EQ(test::RunCli(VELQUOR_CLI, "diff 'C:\\Moo3\\GameDataSets\\Sub\\TABLES\\SHIPS.txt'", Env()).out,
              fromEntry.out);

    const test::CliResult same =
        test::RunCli(VELQUOR_CLI, "diff 'C:\\Moo3\\GameDataSets\\Sub\\Data.mob\\Tables\\Races.txt'", Env());
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.out, "");

    test::WriteFileBytes(m_data / "lonely.txt", "no archive holds me");
    // Each row pairs an argument with a piece of the error it must give; every one exits with
    // status 1.
    const struct {
        std::string argument, error;
    } refused[] = {
        {"'C:\\Moo3\\GameDataSets\\a.mob\\y.txt'", "has no loose copy"},
        {"'" + (m_data / "lonely.txt").string() + "'", "overrides no archive entry"},
        {"'C:\\Moo3\\GameDataSets\\missing.txt'", "no file at"},
    };
    for (const auto& row : refused) {
        const test::CliResult result = test::RunCli(VELQUOR_CLI, "diff " + row.argument, Env());
        EXPECT_EQ(result.status, 1) << row.argument;
        EXPECT_NE(result.err.find(row.error), std::string::npos) << row.argument << ": " << result.err;
    }
}

// With Wine's drive link in the prefix, a loose copy is found through either
// spelling of its path: the link's, or the folder's the file manager shows.
TEST_F(OverridesCommandTest, DiffTakesEitherSpellingOfAPrefixPath) {
    fs::create_directories(m_prefix.path() / "dosdevices");
    // The relative target resolves against dosdevices, so c: leads to the prefix's drive_c folder,
    // the layout Wine uses.
    fs::create_directory_symlink("../drive_c", m_prefix.path() / "dosdevices" / "c:");
    const test::CliResult fromEntry =
        test::RunCli(VELQUOR_CLI, "diff 'C:\\Moo3\\GameDataSets\\Sub\\Data.mob\\Tables\\Ships.txt'", Env());
    EXPECT_EQ(fromEntry.status, 0) << fromEntry.err;
    const fs::path below = fs::path("Moo3") / "GameDataSets" / "Sub" / "TABLES" / "ships.TXT";
    // Both spellings name the same file and must give exactly the diff got from the archive entry.
    for (const fs::path& loose : {m_prefix.path() / "drive_c" / below, m_prefix.path() / "dosdevices" / "c:" / below}) {
        const test::CliResult result = test::RunCli(VELQUOR_CLI, "diff '" + loose.string() + "'", Env());
        EXPECT_EQ(result.status, 0) << loose << ": " << result.err;
        EXPECT_EQ(result.out, fromEntry.out) << loose;
    }
}

// diff ORIGINAL CHANGED: two files as they are; a texts' diff is headed by the
// paths as given.
TEST(DiffCommandTest, ComparesTwoFiles) {
    test::TempFolder folder;
    const std::string original = (folder / "original.txt").string(), changed = (folder / "changed.txt").string();
    test::WriteFileBytes(original,
                         "TableStart\tShips\r\nColumnHeadingsStart\tCost\tCrew\r\nScout\t10\t2\r\nTableEnd\r\n");
    test::WriteFileBytes(changed,
                         "TableStart\tShips\r\nColumnHeadingsStart\tCost\tShields\r\nScout\t11\t0\r\n"
                         "Frigate\t25\t1\r\nTableEnd\r\n");
    // Both files are tables, so the diff is reported per table. Crew was dropped and Shields
    // added, Scout's Cost went from 10 to 11, and Frigate is a new row. Scout's Crew 2 and Shields
    // 0 sit in different columns, so they give no cell line.
    const test::CliResult tables = test::RunCli(VELQUOR_CLI, "diff '" + original + "' '" + changed + "'");
    EXPECT_EQ(tables.status, 0) << tables.err;
    EXPECT_EQ(
        tables.out,
        "column-\tShips\tCrew\ncolumn+\tShips\tShields\ncell\tShips\tScout\tCost\t10\t11\nrow+\tShips\tFrigate\n");
    EXPECT_EQ(test::RunCli(VELQUOR_CLI, "diff '" + original + "' '" + original + "'").out, "");

    const std::string a = (folder / "a.txt").string(), b = (folder / "b.txt").string();
    test::WriteFileBytes(a, "one\ntwo\n");
    test::WriteFileBytes(b, "one\nthree\n");
    // Text that is not a table gets a unified diff headed by the two paths exactly as given.
    EXPECT_EQ(test::RunCli(VELQUOR_CLI, "diff '" + a + "' '" + b + "'").out,
              "--- " + a + "\n+++ " + b + "\n@@ -1,2 +1,2 @@\n one\n-two\n+three\n");

    const test::CliResult missing = test::RunCli(VELQUOR_CLI, "diff '" + original + "' '" + original + ".none'");
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.starts_with("velquor-cli: cannot read ")) << missing.err;
    // Three file arguments are a bad command line: status 2.
    EXPECT_EQ(test::RunCli(VELQUOR_CLI, "diff a b c").status, 2);
}

}  // namespace
}  // namespace velquor
