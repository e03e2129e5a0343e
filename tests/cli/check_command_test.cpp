// velquor-cli check over a data folder built in the test: the lines and the
// JSON it prints, what --all adds, and its exit status.

#include "cli_runner.h"
#include "test_support.h"
#include "zip_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace velquor {
namespace {

namespace fs = std::filesystem;

// A game in a Wine prefix of its own: C:\Moo3, its archive's original with a
// short row, and a mod's loose copy that repeats a key and lost a TableEnd.
class CheckCommandTest : public ::testing::Test {
protected:
    // The archive's Techs table has a row, Ion, with 2 cells under 3 headings, followed by a
    // closed table More. The skip stops the setup on Windows.
    void SetUp() override {
#ifdef _WIN32
        GTEST_SKIP() << "POSIX only: the game is found through a Wine prefix's registry file (velquor-cli.exe against "
                        "the registry is compared with Linux by scripts/windows.sh)";
#endif
        const fs::path prefix = m_prefix.path();
        m_data = test::InstallGameInPrefix(prefix);
        test::WriteZip(m_data / "Data.mob", {{"Tables/Techs.txt",
                                              "TableStart\tTechs\r\nColumnHeadingsStart\tId\tCost\r\n"
                                              "Laser\tL1\t10\r\nIon\tI1\r\nMass\tM1\t30\r\nTableEnd\r\n"
                                              "TableStart\tMore\r\nColumnHeadingsStart\tA\r\nx\t1\r\nTableEnd\r\n"}});
    }
    void WriteMod() {
        test::WriteFileBytes(m_data / "Tables" / "Techs.txt",
                             "TableStart\tTechs\r\nColumnHeadingsStart\tId\tCost\r\n"
                             "Laser\tL1\t10\r\nIon\tI1\r\nMass\tL1\t30\r\n"
                             "TableStart\tMore\r\nColumnHeadingsStart\tA\r\nx\t1\r\nTableEnd\r\n");
    }
    // Home, config and Wine prefix all point at the test's temporary folders, so the CLI finds the
    // test's game and not the user's.
    std::string Env() const {
        return "HOME='" + m_home.str() + "' XDG_CONFIG_HOME='" + m_home.str() + "' WINEPREFIX='" + m_prefix.str() + "'";
    }

    test::TempFolder m_prefix, m_home;
    fs::path m_data;
};

// Each line is tab-separated: severity, code, tree path, line, table, row, column, message.
// Problems the archive already has appear only with --all and are tagged [inherited]. A warning
// alone leaves the exit status at 0.
TEST_F(CheckCommandTest, OneLinePerProblemInTreeOrder) {
    // Without loose files nothing is the mod's: no problems, exit status 0.
    const test::CliResult clean = test::RunCli(VELQUOR_CLI, "check", Env());
    EXPECT_EQ(clean.status, 0) << clean.err;
    EXPECT_EQ(clean.out, "");
    const test::CliResult shipped = test::RunCli(VELQUOR_CLI, "check --all", Env());
    EXPECT_EQ(shipped.status, 0) << shipped.err;
    EXPECT_EQ(shipped.out,
              "warning\tshort-row\tC:\\Moo3\\GameDataSets\\Data.mob\\Tables\\Techs.txt\t4\tTechs\tIon\t\t"
              "the row has 2 cells; the table's headings call for 3 [inherited]\n");

    WriteMod();
    const std::string techs = "C:\\Moo3\\GameDataSets\\Tables\\Techs.txt";
    const std::string keyLine = "warning\tduplicate-key\t" + techs +
                                "\t5\tTechs\tMass\tId\t\"L1\" is also the value of row \"Laser\" (line 3); in the "
                                "original every row of this column has a value of its own\n";
    const std::string endLine = "error\tmissing-table-end\t" + techs +
                                "\t6\tTechs\t\t\ttable \"Techs\" (line 1) has no TableEnd: the TableStart of \"More\" "
                                "arrives while it is open, so the game reads both as one table named \"Techs\"\n";
    // Naming the data folder explicitly reports the same problems as the default run.
    const test::CliResult mod = test::RunCli(VELQUOR_CLI, "check '" + m_data.string() + "'", Env());
    EXPECT_EQ(mod.status, 1) << mod.err;  // an error was printed
    EXPECT_EQ(mod.out, keyLine + endLine);
    EXPECT_EQ(mod.err, "");
    const test::CliResult all = test::RunCli(VELQUOR_CLI, "check --all", Env());
    // The inherited short row now carries the loose copy's path, ahead of the mod's own problems,
    // in line order.
    EXPECT_EQ(all.out, "warning\tshort-row\t" + techs +
                           "\t4\tTechs\tIon\t\tthe row has 2 cells; the table's headings call for 3 [inherited]\n" +
                           keyLine + endLine);
}

TEST_F(CheckCommandTest, JsonAndBadCommandLines) {
    WriteMod();
    // JSON is an array with one object per line. The inherited flag becomes a field instead of the
    // message suffix.
    const test::CliResult json = test::RunCli(VELQUOR_CLI, "check --json --all", Env());
    EXPECT_EQ(json.status, 1) << json.err;
    EXPECT_EQ(
        json.out.rfind("[\n  {\"severity\": \"warning\", \"code\": \"short-row\", \"treePath\": "
                       "\"C:\\\\Moo3\\\\GameDataSets\\\\Tables\\\\Techs.txt\", \"line\": 4, \"table\": \"Techs\", "
                       "\"row\": \"Ion\", \"column\": \"\", \"message\": \"the row has 2 cells; the table's "
                       "headings call for 3\", \"inherited\": true},\n",
                       0),
        0u)
        << json.out;
    EXPECT_NE(json.out.find("\"code\": \"missing-table-end\""), std::string::npos);
    EXPECT_EQ(json.out.substr(json.out.size() - 4), "}\n]\n");
    // Without --all, the inherited short row is left out of JSON too.
    EXPECT_EQ(test::RunCli(VELQUOR_CLI, "check --json", Env()).out.find("short-row"), std::string::npos);

    // A missing folder gives status 1; two folders or an unknown option give status 2.
    EXPECT_EQ(test::RunCli(VELQUOR_CLI, "check /no/such/folder", Env()).status, 1);
    EXPECT_EQ(test::RunCli(VELQUOR_CLI, "check a b", Env()).status, 2);
    EXPECT_EQ(test::RunCli(VELQUOR_CLI, "check --strict", Env()).status, 2);
}

}  // namespace
}  // namespace velquor
