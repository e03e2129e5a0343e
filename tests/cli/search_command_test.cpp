// velquor-cli search, run as a script runs it: one line per hit.

#include "cli_runner.h"
#include "test_support.h"
#include "zip_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace velquor {
namespace {

// Splits the output at newlines and sorts the lines, so the checks do not depend on the order hits
// are printed in. A final newline leaves no empty last line.
std::vector<std::string> SortedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST(CliSearch, PrintsEveryHitOfTheInstallFoldersDataFolder) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: the game is found through a Wine prefix's registry file (velquor-cli.exe against the registry is compared with Linux by scripts/windows.sh)";
#endif
    test::TempFolder prefix;
    const std::filesystem::path data = test::InstallGameInPrefix(prefix.path());
    std::filesystem::create_directories(data / "Tables");
    // The archive's Ships.txt and its loose copy both hold a Scout row, so each gives its own hit.
    // Intro.txt holds a tab and the single byte \xE9.
    test::WriteZip(
        data / "Data.mob",
        {{"Tables/Ships.txt",
          "TableStart\tHulls\r\nColumnHeadingsStart\tCost\tNote\r\nScout\t10\tfast, \"light\"\r\nTableEnd\r\n"},
         {"Text/Intro.txt", "Welcome\r\nthe scout\tand\xE9\r\n"}});
    test::WriteFileBytes(data / "Tables" / "Ships.txt",
                         "TableStart\tHulls\r\nColumnHeadingsStart\tCost\r\nScout\t12\r\nTableEnd\r\n");
    const std::string environment = "WINEPREFIX='" + prefix.str() + "'";

    const test::CliResult run = test::RunCli(VELQUOR_CLI, "search scout --ignore-case", environment);
    EXPECT_EQ(run.status, 0) << run.err;
    // A table hit gives the tree path, table, table name, row, column (empty for the row's name
    // cell) and value. A line hit gives the line number and the text, with the tab printed as a
    // space and \xE9 printed as the two bytes \xC3\xA9.
    EXPECT_EQ(SortedLines(run.out),
              (std::vector<std::string>{
                  "C:\\Moo3\\GameDataSets\\Data.mob\\Tables\\Ships.txt\ttable\tHulls\tScout\t\tScout",
                  "C:\\Moo3\\GameDataSets\\Data.mob\\Text\\Intro.txt\tline\t2\tthe scout and\xC3\xA9",
                  "C:\\Moo3\\GameDataSets\\Tables\\Ships.txt\ttable\tHulls\tScout\t\tScout",
              }));

    // The anchored pattern matches only whole cells of 1 and one digit: Cost 10 in the archive and
    // 12 in the loose copy.
    const test::CliResult values = test::RunCli(VELQUOR_CLI, "search '^1[0-9]$' --regex", environment);
    EXPECT_EQ(SortedLines(values.out),
              (std::vector<std::string>{
                  "C:\\Moo3\\GameDataSets\\Data.mob\\Tables\\Ships.txt\ttable\tHulls\tScout\tCost\t10",
                  "C:\\Moo3\\GameDataSets\\Tables\\Ships.txt\ttable\tHulls\tScout\tCost\t12",
              }));

    // A folder given on the command line is named in the program's path form.
    const test::CliResult given = test::RunCli(VELQUOR_CLI, "search '\"light\"' '" + (data / "Tables").string() + "'");
    // Tables holds only the loose Ships.txt, which has no Note column, so nothing matches and the
    // output is empty.
    EXPECT_EQ(given.status, 0) << given.err;
    EXPECT_EQ(given.out, "");
    const test::CliResult same = test::RunCli(VELQUOR_CLI, "search '\"light\"' '" + data.string() + "'", environment);
    EXPECT_EQ(same.out,
              "C:\\Moo3\\GameDataSets\\Data.mob\\Tables\\Ships.txt\ttable\tHulls\tScout\tNote\tfast, \"light\"\n");
}

TEST(CliSearch, FailuresAndBadCommandLines) {
    test::TempFolder folder;
    const std::filesystem::path data = folder / "GameDataSets";
    test::WriteFileBytes(data / "Broken.mob", "not a zip archive");
    test::WriteFileBytes(data / "Notes.txt", "Scout\r\n");
    // This folder is in no prefix, so the program names its files by the native path with each /
    // turned into \, which is the form built here.
    std::string windowsForm = data.string();
    std::replace(windowsForm.begin(), windowsForm.end(), '/', '\\');

    // A broken archive does not stop the search: the Notes.txt hit is still printed, the archive
    // is named on stderr, and the status is 1.
    const test::CliResult broken = test::RunCli(VELQUOR_CLI, "search Scout '" + data.string() + "'");
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.out, windowsForm + "\\Notes.txt\tline\t1\tScout\n");
    EXPECT_EQ(broken.err,
              "velquor-cli: not searched: " + windowsForm + "\\Broken.mob: it cannot be opened as a zip archive\n");

    // Status 1 cases must give exactly this stderr; status 2 cases are bad command lines, whose
    // stderr is not checked.
    struct Case {
        std::string arguments;
        int status;
        std::string err;
    } cases[] = {
        {"search 'a(' '" + data.string() + "' --regex", 1,
         "velquor-cli: cannot search for a(: missing closing parenthesis (at character 3 of the expression)\n"},
        {"search Scout '" + (folder / "none").string() + "'", 1,
         "velquor-cli: no data folder at " + (folder / "none").string() + "\n"},
        {"search", 2, ""},
        {"search a b c", 2, ""},
        {"search a --word", 2, ""},
    };
    for (const Case& c : cases) {
        const test::CliResult run = test::RunCli(VELQUOR_CLI, c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        if (c.status == 1) {
            EXPECT_EQ(run.err, c.err);
        }
    }
}

}  // namespace
}  // namespace velquor
