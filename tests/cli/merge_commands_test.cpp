// velquor-cli conflicts and merge over a data folder and mod packages built in
// the test.

#include "cli_runner.h"
#include "core/mods/content_hash.h"
#include "core/mods/merge_record.h"
#include "core/mods/mod_store.h"
#include "table_fixture.h"
#include "test_support.h"
#include "zip_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace velquor {
namespace {

namespace fs = std::filesystem;

std::string Ships(const std::vector<std::string>& rows) { return test::WritersFormTable("Ships", "Cost\tSpeed", rows); }

const std::string kShips = Ships({"Scout\t10\t5", "Frigate\t25\t3", "Cruiser\t60\t2"});
// A: Scout's cost and Frigate's speed; B: Scout's cost otherwise, and a new row.
const std::string kShipsA = Ships({"Scout\t11\t5", "Frigate\t25\t4", "Cruiser\t60\t2"});
const std::string kShipsB = Ships({"Scout\t12\t5", "Corvette\t15\t4", "Frigate\t25\t3", "Cruiser\t60\t2"});
const std::string kShipsPath = "C:\\Moo3\\GameDataSets\\Sub\\Tables\\Ships.txt";
const std::string kEntryPath = "C:\\Moo3\\GameDataSets\\Sub\\Data.mob\\Tables\\Ships.txt";

// A game in a Wine prefix of its own, C:\Moo3, whose data folder holds one
// archive, and three packages beside it.
class MergeCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef _WIN32
        GTEST_SKIP() << "POSIX only: the game is found through a Wine prefix's registry file (velquor-cli.exe against "
                        "the registry is compared with Linux by scripts/windows.sh)";
#endif
        const fs::path prefix = m_prefix.path();
        m_data = test::InstallGameInPrefix(prefix);
        fs::create_directories(m_data / "Sub");
        test::WriteZip(m_data / "Sub" / "Data.mob", {{"Tables/Ships.txt", kShips}, {"Text/Intro.txt", "Welcome\r\n"}});
        test::WriteZip(m_work / "A.zip", {{"CHANGES.txt", "what A changes"},
                                          {"GameDataSets/", ""},
                                          {"GameDataSets/Sub/Tables/Ships.txt", kShipsA},
                                          {"GameDataSets/Sub/Text/Intro.txt", "Welcome, A\r\n"},
                                          {"GameDataSets/New.txt", "new\r\n"}});
        // The same file named in other letter case is the same file to the game.
        test::WriteZip(m_work / "B.zip", {{"GameDataSets/Sub/TABLES/ships.txt", kShipsB},
                                          {"GameDataSets/Sub/Text/Intro.txt", "Welcome, B\r\n"},
                                          {"GameDataSets/New.txt", "new\r\n"}});
        test::WriteZip(m_work / "C.zip", {{"GameDataSets/Sub/Text/Intro.txt", "Welcome\r\n"}});
    }
    std::string Env() const {
        return "HOME='" + m_home.str() + "' XDG_CONFIG_HOME='" + m_home.str() + "' WINEPREFIX='" + m_prefix.str() + "'";
    }
    std::string Work(const std::string& name) const { return "'" + (m_work / name).string() + "'"; }

    test::TempFolder m_prefix, m_home, m_work;
    fs::path m_data;
};

TEST_F(MergeCommandsTest, ConflictsBetweenPackages) {
    const std::string expected = "cell\t" + kShipsPath +
                                 "\tShips\tScout\tCost\t10\t11\t12\n"
                                 "file\tC:\\Moo3\\GameDataSets\\Sub\\Text\\Intro.txt\tA\tB\n";
    const test::CliResult given = test::RunCli(
        VELQUOR_CLI, "conflicts " + Work("A.zip") + " " + Work("B.zip") + " '" + m_data.string() + "'", Env());
    EXPECT_EQ(given.status, 0) << given.err;
    EXPECT_EQ(given.out, expected);
    // The install folder's data folder by default; a package that changes
    // nothing has the original's value and is named nowhere.
    const test::CliResult three =
        test::RunCli(VELQUOR_CLI, "conflicts " + Work("A.zip") + " " + Work("B.zip") + " " + Work("C.zip"), Env());
    EXPECT_EQ(three.status, 0) << three.err;
    EXPECT_EQ(three.out, "cell\t" + kShipsPath +
                             "\tShips\tScout\tCost\t10\t11\t12\t10\n"
                             "file\tC:\\Moo3\\GameDataSets\\Sub\\Text\\Intro.txt\tA\tB\n");
    const test::CliResult none = test::RunCli(VELQUOR_CLI, "conflicts " + Work("A.zip") + " " + Work("C.zip"), Env());
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "");
}

// The installed mods are sides too, in install order before the packages named.
TEST_F(MergeCommandsTest, ConflictsWithTheInstalledMods) {
    const std::string data = " '" + m_data.string() + "'";
    EXPECT_EQ(test::RunCli(VELQUOR_CLI, "conflicts" + data, Env()).out, "");
    for (const char* package : {"A.zip", "B.zip"})
        ASSERT_EQ(test::RunCli(VELQUOR_CLI, "install-mod " + Work(package) + data, Env()).status, 0);
    // D: the frigate slower than A makes it, and New.txt otherwise than A and B add it.
    test::WriteZip(m_work / "D.zip",
                   {{"GameDataSets/Sub/Tables/Ships.txt", Ships({"Scout\t10\t5", "Frigate\t25\t2", "Cruiser\t60\t2"})},
                    {"GameDataSets/New.txt", "newer\r\n"}});
    const std::string intro = "file\tC:\\Moo3\\GameDataSets\\Sub\\Text\\Intro.txt\tA\tB\n";
    const test::CliResult installed = test::RunCli(VELQUOR_CLI, "conflicts" + data, Env());
    EXPECT_EQ(installed.status, 0) << installed.err;
    EXPECT_EQ(installed.out, "cell\t" + kShipsPath + "\tShips\tScout\tCost\t10\t11\t12\n" + intro);
    const std::string withD = "file\tC:\\Moo3\\GameDataSets\\New.txt\tA\tB\tD\ncell\t" + kShipsPath +
                              "\tShips\tScout\tCost\t10\t11\t12\t10\ncell\t" + kShipsPath +
                              "\tShips\tFrigate\tSpeed\t3\t4\t3\t2\n" + intro;
    for (const std::string& folder : {data, std::string()}) {
        const test::CliResult package = test::RunCli(VELQUOR_CLI, "conflicts " + Work("D.zip") + folder, Env());
        EXPECT_EQ(package.status, 0) << package.err;
        EXPECT_EQ(package.out, withD) << folder;
    }

    // A copy the mod store lost or damaged cannot be compared: the file is
    // named with the mods that change it, and the lost copy on standard error.
    const fs::path blob = CModStore(m_data.string()).BlobPath(ContentHash(kShipsA));
    for (const bool remove : {false, true}) {
        if (remove) fs::remove(blob);
        else test::WriteFileBytes(blob, kShipsB);
        const test::CliResult lost = test::RunCli(VELQUOR_CLI, "conflicts" + data, Env());
        EXPECT_EQ(lost.status, 0) << lost.err;
        EXPECT_EQ(lost.out, "file\t" + kShipsPath + "\tA\tB\n" + intro) << remove;
        EXPECT_NE(lost.err.find("of Sub\\Tables\\Ships.txt of A"), std::string::npos) << lost.err;
    }
}

TEST_F(MergeCommandsTest, APackageWithFilesOutsideTheDataFolderIsRefused) {
    for (const char* name : {"../Evil.txt", "GameDataSets/../../Evil.txt", "Other/Evil.txt", "/Evil.txt"}) {
        test::WriteZip(m_work / "Bad.zip", {{"GameDataSets/New.txt", "x"}, {name, "evil"}});
        const test::CliResult run =
            test::RunCli(VELQUOR_CLI, "conflicts " + Work("A.zip") + " " + Work("Bad.zip"), Env());
        EXPECT_EQ(run.status, 1) << name;
        // Refused as an install refuses it, naming the entry.
        EXPECT_NE(run.err.find("is refused"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Evil.txt"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(test::RunCli(VELQUOR_CLI, "conflicts " + Work("Missing.zip") + " " + Work("A.zip"), Env()).status, 1);
    EXPECT_EQ(test::RunCli(VELQUOR_CLI, "conflicts", Env()).status, 2);
}

TEST_F(MergeCommandsTest, MergeWritesTheMergedDocumentAndItsRecord) {
    test::WriteFileBytes(m_work / "a.txt", kShipsA);
    test::WriteFileBytes(m_work / "b.txt", kShipsB);
    const std::string out = (m_work / "out.txt").string();
    const test::CliResult run = test::RunCli(
        VELQUOR_CLI, "merge '" + kEntryPath + "' " + Work("a.txt") + " " + Work("b.txt") + " --write '" + out + "'",
        Env());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "cell\t" + kEntryPath + "\tShips\tScout\tCost\t10\t11\t12\t12\nrecord\t" + out + ".merge\n");
    EXPECT_EQ(test::ReadFileBytes(out), Ships({"Scout\t12\t5", "Corvette\t15\t4", "Frigate\t25\t4", "Cruiser\t60\t2"}));

    const std::optional<MergeRecord> record = ParseMergeRecord(test::ReadFileBytes(out + ".merge"));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->original.hash, ContentHash(kShips));
    EXPECT_EQ(record->original.path, kEntryPath);
    ASSERT_EQ(record->copies.size(), 2u);
    EXPECT_EQ(record->copies[0].hash, ContentHash(kShipsA));
    EXPECT_EQ(record->copies[0].path, (m_work / "a.txt").string());
    EXPECT_EQ(record->copies[1].hash, ContentHash(kShipsB));
    EXPECT_EQ(record->merged.hash, ContentHash(test::ReadFileBytes(out)));
    EXPECT_FALSE(record->preferred);
    // A merge cut short after writing OUT and before its record leaves the
    // record of the merge before, which no longer matches OUT.
    const std::string before = test::ReadFileBytes(out + ".merge");
    const test::CliResult again = test::RunCli(
        VELQUOR_CLI,
        "merge '" + kEntryPath + "' " + Work("a.txt") + " " + Work("b.txt") + " --write '" + out + "' --prefer 1",
        Env());
    EXPECT_EQ(again.status, 0) << again.err;
    test::WriteFileBytes(out + ".merge", before);
    EXPECT_TRUE(SourceChanged(ParseMergeRecord(before)->merged, test::ReadFileBytes(out)));
    // A copy changed since the merge shows; the others do not.
    test::WriteFileBytes(m_work / "a.txt", kShips);
    EXPECT_TRUE(SourceChanged(record->copies[0], test::ReadFileBytes(m_work / "a.txt")));
    EXPECT_FALSE(SourceChanged(record->copies[1], test::ReadFileBytes(m_work / "b.txt")));
}

// The native path of an archive entry, relative to the working folder, finds
// the original as its tree path does, rather than merging against nothing.
TEST_F(MergeCommandsTest, MergeTakesARelativeNativePathIntoAnArchive) {
    test::WriteFileBytes(m_work / "a.txt", kShipsA);
    test::WriteFileBytes(m_work / "b.txt", kShipsB);
    const std::string out = (m_work / "out.txt").string();
    const test::CliResult run = test::RunCli(VELQUOR_CLI,
                                             "merge GameDataSets/Sub/Data.mob/Tables/Ships.txt " + Work("a.txt") + " " +
                                                 Work("b.txt") + " --write '" + out + "'",
                                             "-C '" + m_data.parent_path().string() + "' " + Env());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "cell\t" + kEntryPath + "\tShips\tScout\tCost\t10\t11\t12\t12\nrecord\t" + out + ".merge\n");
}

TEST_F(MergeCommandsTest, MergePreferredCopyLooseTreePathAndTexts) {
    test::WriteFileBytes(m_work / "a.txt", kShipsA);
    test::WriteFileBytes(m_work / "b.txt", kShipsB);
    const std::string out = (m_work / "out.txt").string();
    // The loose file's tree path finds the same original.
    const test::CliResult preferred = test::RunCli(
        VELQUOR_CLI,
        "merge '" + kShipsPath + "' " + Work("a.txt") + " " + Work("b.txt") + " --write '" + out + "' --prefer 1",
        Env());
    EXPECT_EQ(preferred.status, 0) << preferred.err;
    EXPECT_EQ(preferred.out,
              "cell\t" + kShipsPath + "\tShips\tScout\tCost\t10\t11\t12\t11\nrecord\t" + out + ".merge\n");
    EXPECT_EQ(test::ReadFileBytes(out), Ships({"Scout\t11\t5", "Corvette\t15\t4", "Frigate\t25\t4", "Cruiser\t60\t2"}));
    EXPECT_EQ(ParseMergeRecord(test::ReadFileBytes(out + ".merge"))->preferred, 0u);

    // Texts by lines: a line both changed goes to the later copy.
    test::WriteFileBytes(m_work / "a.txt", "Welcome, A\r\n");
    test::WriteFileBytes(m_work / "b.txt", "Welcome, B\r\n");
    const test::CliResult text = test::RunCli(VELQUOR_CLI,
                                              "merge 'C:\\Moo3\\GameDataSets\\Sub\\Text\\Intro.txt' " + Work("a.txt") +
                                                  " " + Work("b.txt") + " --write '" + out + "'",
                                              Env());
    EXPECT_EQ(text.out, "lines\tC:\\Moo3\\GameDataSets\\Sub\\Text\\Intro.txt\t1\tchanged\tchanged\t2\nrecord\t" + out +
                            ".merge\n");
    EXPECT_EQ(test::ReadFileBytes(out), "Welcome, B\r\n");

    // A file no archive holds merges against nothing.
    const test::CliResult added = test::RunCli(
        VELQUOR_CLI,
        "merge 'C:\\Moo3\\GameDataSets\\New.txt' " + Work("a.txt") + " " + Work("a.txt") + " --write '" + out + "'",
        Env());
    EXPECT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(test::ReadFileBytes(out), "Welcome, A\r\n");
    EXPECT_TRUE(ParseMergeRecord(test::ReadFileBytes(out + ".merge"))->original.hash.empty());
}

TEST_F(MergeCommandsTest, MergeCommandLines) {
    test::WriteFileBytes(m_work / "a.txt", kShipsA);
    const std::string out = " --write '" + (m_work / "out.txt").string() + "'";
    const std::string run = "merge '" + kEntryPath + "' " + Work("a.txt");
    EXPECT_EQ(test::RunCli(VELQUOR_CLI, run, Env()).status, 2);                                 // no --write
    EXPECT_EQ(test::RunCli(VELQUOR_CLI, "merge '" + kEntryPath + "'" + out, Env()).status, 2);  // no copy
    EXPECT_EQ(test::RunCli(VELQUOR_CLI, run + out + " --prefer 2", Env()).status, 2);
    EXPECT_EQ(test::RunCli(VELQUOR_CLI, run + out + " --prefer x", Env()).status, 2);
    EXPECT_EQ(test::RunCli(VELQUOR_CLI, run + " " + Work("missing.txt") + out, Env()).status, 1);
    EXPECT_EQ(test::RunCli(VELQUOR_CLI,
                           "merge 'C:\\Moo3\\GameDataSets\\Sub\\Data.mob\\Nothing.txt' " + Work("a.txt") + out, Env())
                  .status,
              1);
    EXPECT_FALSE(fs::exists(m_work / "out.txt"));
    // The file and its record cannot be written: nothing is.
    const test::CliResult unwritable =
        test::RunCli(VELQUOR_CLI, run + " --write '" + (m_work / "no" / "out.txt").string() + "'", Env());
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_FALSE(fs::exists(m_work / "no"));
}

}  // namespace
}  // namespace velquor
