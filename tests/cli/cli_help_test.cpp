// velquor-cli's usage text, --help and manual page, each made from the one
// command table: the same commands in the same order in all three.

#include "cli_runner.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace velquor {
namespace {

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string FirstWord(const std::string& text) { return text.substr(0, text.find(' ')); }

// The command names of lines that begin with two spaces and a word (usage
// lines in the usage text and in --help), each once.
std::vector<std::string> UsageNames(const std::string& text) {
    std::vector<std::string> names;
    for (const std::string& line : LinesOf(text)) {
        if (line.size() < 3 || line.compare(0, 2, "  ") != 0 || line[2] == ' ') continue;
        const std::string name = FirstWord(line.substr(2));
        if (names.empty() || names.back() != name) names.push_back(name);
    }
    return names;
}

// The names of the manual's command paragraphs: the bold word after each
// untagged ".TP" or ".TQ" (list items inside a command carry a width).
std::vector<std::string> ManualNames(const std::string& roff) {
    std::vector<std::string> names;
    const std::vector<std::string> lines = LinesOf(roff);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] != ".TP" && lines[i] != ".TQ") continue;
        std::string name = FirstWord(lines[i + 1]);
        if (name.starts_with("\\fB") && name.ends_with("\\fR")) name = name.substr(3, name.size() - 6);
        for (std::size_t at; (at = name.find("\\-")) != std::string::npos;) name.erase(at, 1);
        if (names.empty() || names.back() != name) names.push_back(name);
    }
    return names;
}

TEST(CliHelpTest, UsageHelpAndManualListTheSameCommands) {
    const test::CliResult usage = test::RunCli(VELQUOR_CLI, "");
    const test::CliResult help = test::RunCli(VELQUOR_CLI, "--help");
    const test::CliResult manual = test::RunCli(VELQUOR_CLI, "--man-commands");
    ASSERT_EQ(usage.status, 2);
    ASSERT_EQ(help.status, 0);
    ASSERT_EQ(manual.status, 0) << manual.err;

    const std::vector<std::string> names = UsageNames(usage.err);
    EXPECT_EQ(names.front(), "list");
    EXPECT_EQ(names.back(), "mods");
    EXPECT_EQ(UsageNames(help.out), names);
    EXPECT_EQ(ManualNames(manual.out), names);
    // A command of two forms shows both.
    EXPECT_NE(usage.err.find("\n  diff TREEPATH | diff ORIGINAL CHANGED how a loose copy differs"), std::string::npos)
        << usage.err;
    EXPECT_NE(help.out.find("\n  diff TREEPATH\n  diff ORIGINAL CHANGED\n"), std::string::npos) << help.out;
}

TEST(CliHelpTest, HelpIsWrappedAndListsWhatTheCommandsPrint) {
    const test::CliResult help = test::RunCli(VELQUOR_CLI, "--help");
    for (const std::string& line : LinesOf(help.out)) {
        // Only a command line itself may run longer than a terminal.
        if (line.starts_with("      ")) {
            EXPECT_LE(line.size(), 80u) << line;
        }
    }
    // Every kind of line diff prints, and the list items of install-folder.
    for (const char* line : {"\n        cell              table, row, column, the original's value, the changed\n",
                             "\n        row+, row-        table, row", "\n        column+, column-  table, column\n",
                             "\n        table+, table-    table\n", "\n        command-line  FOLDER, as \"velquor"})
        EXPECT_NE(help.out.find(line), std::string::npos) << line;
}

// The manual page the build writes: every command in it, and nothing that
// groff warns about.
TEST(CliHelpTest, TheBuiltManualPageHoldsTheCommandsAndFormats) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: the manual page is made for Linux systems' install";
#endif
    const std::string page = test::ReadFileBytes(VELQUOR_CLI_MANUAL);
    ASSERT_FALSE(page.empty()) << VELQUOR_CLI_MANUAL;
    EXPECT_EQ(page.find('@'), std::string::npos) << "a placeholder left in the page";
    const test::CliResult manual = test::RunCli(VELQUOR_CLI, "--man-commands");
    EXPECT_NE(page.find(manual.out), std::string::npos);

    if (std::system("groff --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "groff is not installed";
    test::TempFolder folder;
    const std::string warnings = (folder / "warnings").string();
    // Every warning but a line too long to adjust, which a long path makes at some widths.
    const std::string command =
        "groff -man -ww -Wbreak -Tutf8 -z '" + std::string(VELQUOR_CLI_MANUAL) + "' 2>'" + warnings + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(test::ReadFileBytes(warnings), "");
}

}  // namespace
}  // namespace velquor
