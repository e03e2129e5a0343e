// velquor-cli overrides and the native paths that commands taking a tree path
// accept, over a data folder built in the test.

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
    void SetUp() override {
        const fs::path prefix = m_prefix.path();
        test::WriteFileBytes(prefix / "system.reg",
                             "WINE REGISTRY Version 2\n\n[Software\\\\Infogrames\\\\Master Of Orion III] 1\n"
                             "\"Program Location\"=\"C:\\\\Moo3\"\n");
        m_data = prefix / "drive_c" / "Moo3" / "GameDataSets";
        fs::create_directories(m_data / "Sub" / "TABLES");
        fs::create_directories(m_data / "b");
        test::WriteZip(m_data / "Sub" / "Data.mob", {{"Tables/Ships.txt", "ships"}, {"Tables/Races.txt", "races"}});
        test::WriteZip(m_data / "a.mob", {{"x.txt", "x"}, {"y.txt", "y"}});
        test::WriteFileBytes(m_data / "Sub" / "TABLES" / "ships.TXT", "the mod's ships");
        test::WriteFileBytes(m_data / "Sub" / "TABLES" / "Races.txt", "races");
        test::WriteFileBytes(m_data / "X.TXT", "x");
    }
    std::string Env() const {
        return "HOME='" + m_home.str() + "' XDG_CONFIG_HOME='" + m_home.str() + "' WINEPREFIX='" + m_prefix.str() + "'";
    }

    test::TempFolder m_prefix, m_home;
    fs::path m_data;
};

TEST_F(OverridesCommandTest, ListsOverriddenEntriesInTreeOrder) {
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
    const test::CliResult sub =
        test::RunCli(VELQUOR_CLI, "overrides '" + (m_data / "Sub").string() + "' --json", Env());
    EXPECT_EQ(sub.status, 0) << sub.err;
    EXPECT_NE(sub.out.find("\"treePath\": \"C:\\\\Moo3\\\\GameDataSets\\\\Sub\\\\Data.mob\\\\Tables\\\\Ships.txt\""),
              std::string::npos)
        << sub.out;
    EXPECT_NE(sub.out.find("\"state\": \"differs\""), std::string::npos);
    EXPECT_EQ(sub.out.find("GameDataSets\\\\a.mob"), std::string::npos);
    EXPECT_EQ(test::RunCli(VELQUOR_CLI, "overrides /no/such/folder", Env()).status, 1);
    EXPECT_EQ(test::RunCli(VELQUOR_CLI, "overrides a b", Env()).status, 2);
}

TEST_F(OverridesCommandTest, TreePathsMayBeNativePathsInsideTheInstallFolder) {
    const test::CliResult target = test::RunCli(
        VELQUOR_CLI, "save-target '" + (m_data / "Sub" / "Data.mob").string() + "/Tables/Ships.txt'", Env());
    EXPECT_EQ(target.status, 0) << target.err;
    EXPECT_EQ(target.out, "C:\\Moo3\\GameDataSets\\Sub\\Tables\\Ships.txt\n");
}

}  // namespace
}  // namespace velquor
