// velquor-cli package, install-mod, uninstall-mod and mods, run as a script
// runs them, and stopped dead at every step of an install and an uninstall:
// the next command must find the data folder as it was or as it was meant
// to become, never in between.

#include "cli_runner.h"
#include "folder_snapshot.h"
#include "test_support.h"
#include "zip_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace velquor {
namespace {

namespace fs = std::filesystem;

// The status the test hook exits with, and the step that no operation reaches.
constexpr int kStoppedStatus = 86;
constexpr int kSteps = 200;

class ModsCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_data = m_root / "GameDataSets";
        fs::create_directories(m_data);
        test::WriteZip(m_data / "Data.mob", {{"Tables/Ships.txt", "original ships"}, {"Text/Intro.txt", "hello"}});
        test::WriteFileBytes(m_data / "Tables" / "SHIPS.TXT", "user ships");
        test::WriteZip(m_packages / "A.zip",
                       {{"GameDataSets/Tables/Ships.txt", "A ships"}, {"GameDataSets/New/A.txt", "a"}});
        test::WriteZip(m_packages / "B.zip", {{"CHANGES.txt", "b"},
                                              {"GameDataSets/tables/ships.txt", "B ships"},
                                              {"GameDataSets/New/B.txt", "b"},
                                              {"GameDataSets/Text/Intro.txt", "b intro"}});
    }
    test::CliResult Run(const std::string& command, const fs::path& root, int stopAt = 0) const {
        std::string environment =
            "HOME='" + m_home.str() + "' XDG_CONFIG_HOME='" + m_home.str() + "' WINEPREFIX='" + m_home.str() + "'";
        if (stopAt > 0) environment += " VELQUOR_TEST_EXIT_AT_STEP=" + std::to_string(stopAt);
        return test::RunCli(VELQUOR_CLI, command + " '" + (root / "GameDataSets").string() + "'", environment);
    }
    test::CliResult Run(const std::string& command, int stopAt = 0) const {
        return Run(command, m_root.path(), stopAt);
    }
    std::string PackageArg(const std::string& name) const {
        return "'" + (m_packages / (name + ".zip")).string() + "'";
    }

    test::TempFolder m_root, m_packages, m_home;
    fs::path m_data;
};

TEST_F(ModsCommandTest, EachCommandPrintsWhatItDid) {
    const std::string data = m_data.string();
    test::CliResult run = Run("install-mod " + PackageArg("A"));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              test::NativeSeparators("replaced\t" + data + "/Tables/SHIPS.TXT\nadded\t" + data + "/New/A.txt\n"));
    run = Run("install-mod " + PackageArg("B"));
    EXPECT_EQ(run.out, test::NativeSeparators("replaced\t" + data + "/Tables/SHIPS.TXT\nadded\t" + data +
                                              "/New/B.txt\nadded\t" + data + "/Text/Intro.txt\n"));
    EXPECT_EQ(Run("mods").out, "A\t2\nB\t3\n");
    EXPECT_EQ(Run("mods --files").out, test::NativeSeparators("A\t2\n\t" + data + "/Tables/SHIPS.TXT\n\t" + data +
                                                              "/New/A.txt\nB\t3\n\t" + data + "/Tables/SHIPS.TXT\n\t" +
                                                              data + "/New/B.txt\n\t" + data + "/Text/Intro.txt\n"));
    EXPECT_EQ(Run("install-mod " + PackageArg("A")).status, 1);

    // The package of the folder as it stands: every loose file, CHANGES.txt first.
    const fs::path out = m_packages / "Both.zip";
    run = Run("package '" + out.string() + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, test::NativeSeparators(data + "/New/A.txt\n" + data + "/New/B.txt\n" + data +
                                              "/Tables/SHIPS.TXT\n" + data + "/Text/Intro.txt\n"));

    test::WriteFileBytes(m_data / "Text" / "Intro.txt", "edited intro");
    run = Run("uninstall-mod A");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              test::NativeSeparators("covered\t" + data + "/Tables/SHIPS.TXT\tB\nremoved\t" + data + "/New/A.txt\n"));
    run = Run("uninstall-mod B");
    EXPECT_EQ(run.out,
              test::NativeSeparators("restored\t" + data + "/Tables/SHIPS.TXT\nremoved\t" + data +
                                     "/New/B.txt\nkept\t" + data + "/Text/Intro.txt\t" + data + "/Text/Intro.txt\n"));
    EXPECT_EQ(test::ReadFileBytes(m_data / "Tables" / "SHIPS.TXT"), "user ships");
    EXPECT_EQ(Run("mods").out, "");

    run = Run("uninstall-mod B");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("velquor-cli: no package named B is installed", 0), 0u) << run.err;
    EXPECT_EQ(test::RunCli(VELQUOR_CLI, "uninstall-mod").status, 2);
    EXPECT_EQ(test::RunCli(VELQUOR_CLI, "mods a b").status, 2);
    EXPECT_EQ(test::RunCli(VELQUOR_CLI, "package").status, 2);
}

TEST_F(ModsCommandTest, PackageLeavesOutEqualCopies) {
    test::WriteFileBytes(m_data / "Text" / "Intro.txt", "hello");
    const fs::path out = m_packages / "Mine.zip";
    const test::CliResult run = Run("package '" + out.string() + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, test::NativeSeparators(m_data.string() + "/Tables/SHIPS.TXT\nleft out\t" + m_data.string() +
                                              "/Text/Intro.txt\n"));
    const std::string first = test::ReadFileBytes(out);
    EXPECT_EQ(Run("package '" + out.string() + "'").status, 0);
    EXPECT_EQ(test::ReadFileBytes(out), first);
    EXPECT_EQ(Run("package '" + out.string() + "' --include-same").out,
              test::NativeSeparators(m_data.string() + "/Tables/SHIPS.TXT\n" + m_data.string() + "/Text/Intro.txt\n"));
}

// Stops the command at every step in turn, on a fresh copy of the folder and
// its store each time; after the next command on the folder (nextCommand) the
// data folder must be as it was before or as the whole operation leaves it,
// and the store must agree.
void StopAtEveryStep(const fs::path& start, const std::string& command, const std::string& nextCommand,
                     const std::function<test::CliResult(const std::string&, const fs::path&, int)>& run,
                     const std::function<void(const fs::path& root, bool done)>& check) {
    const fs::path data = start / "GameDataSets";
    const test::FolderSnapshot before = test::SnapshotFolder(data);
    test::TempFolder whole;
    test::CopyFolder(start, whole.path());
    ASSERT_EQ(run(command, whole.path(), 0).status, 0);
    const test::FolderSnapshot after = test::SnapshotFolder(whole / "GameDataSets");
    int stopped = 0;
    for (int step = 1; step < kSteps; ++step) {
        SCOPED_TRACE("stopped at step " + std::to_string(step));
        test::TempFolder copy;
        test::CopyFolder(start, copy.path());
        const test::CliResult cut = run(command, copy.path(), step);
        if (cut.status == 0) break;
        ASSERT_EQ(cut.status, kStoppedStatus) << cut.err;
        ++stopped;
        // The next command on the folder finishes or forgets what was cut short.
        const test::CliResult next = run(nextCommand, copy.path(), 0);
        ASSERT_EQ(next.status, 0) << next.err;
        const test::FolderSnapshot now = test::SnapshotFolder(copy / "GameDataSets");
        const bool done = now == after;
        EXPECT_TRUE(done || now == before) << "as before:\n"
                                           << test::SnapshotDifferences(before, now) << "as after:\n"
                                           << test::SnapshotDifferences(after, now);
        check(copy.path(), done);
    }
    EXPECT_GT(stopped, 5);
}

TEST_F(ModsCommandTest, AnInstallStoppedAtAnyStepIsAllOrNothing) {
    ASSERT_EQ(Run("install-mod " + PackageArg("A")).status, 0);
    const test::FolderSnapshot withA = test::SnapshotFolder(m_data);
    const auto run = [this](const std::string& command, const fs::path& root, int stopAt) {
        return Run(command, root, stopAt);
    };
    // A command that only reads the data folder finishes the install first as well.
    StopAtEveryStep(m_root.path(), "install-mod " + PackageArg("B"), "overrides", run,
                    [&](const fs::path& root, bool done) {
                        EXPECT_EQ(Run("mods", root).out, done ? "A\t2\nB\t3\n" : "A\t2\n");
                        EXPECT_FALSE(fs::exists(root / "GameDataSets.velquor-mods" / "journal.txt"));
                        // Whatever became of it, the store takes it back out.
                        if (done) {
                            EXPECT_EQ(Run("uninstall-mod B", root).status, 0);
                        }
                        EXPECT_EQ(test::SnapshotDifferences(withA, test::SnapshotFolder(root / "GameDataSets")), "");
                    });
}

TEST_F(ModsCommandTest, AnUninstallStoppedAtAnyStepIsAllOrNothing) {
    ASSERT_EQ(Run("install-mod " + PackageArg("A")).status, 0);
    ASSERT_EQ(Run("install-mod " + PackageArg("B")).status, 0);
    // The user's edit of B's file: the uninstall puts A's back and keeps the edit.
    test::WriteFileBytes(m_data / "Tables" / "SHIPS.TXT", "B ships, edited");
    const auto run = [this](const std::string& command, const fs::path& root, int stopAt) {
        return Run(command, root, stopAt);
    };
    StopAtEveryStep(m_root.path(), "uninstall-mod B", "mods", run, [&](const fs::path& root, bool done) {
        const fs::path kept = root / "GameDataSets.velquor-mods" / "kept" / "B" / "Tables" / "SHIPS.TXT";
        EXPECT_EQ(Run("mods", root).out, done ? "A\t2\n" : "A\t2\nB\t3\n");
        if (!done) {
            EXPECT_EQ(test::ReadFileBytes(root / "GameDataSets" / "Tables" / "SHIPS.TXT"), "B ships, edited");
            EXPECT_EQ(Run("uninstall-mod B", root).status, 0);
        }
        EXPECT_EQ(test::ReadFileBytes(kept), "B ships, edited");
        EXPECT_EQ(test::ReadFileBytes(root / "GameDataSets" / "Tables" / "SHIPS.TXT"), "A ships");
        EXPECT_FALSE(fs::exists(root / "GameDataSets" / "Text"));
    });
}

}  // namespace
}  // namespace velquor
