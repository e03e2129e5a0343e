/*
 * Checks ParseAppCommandLine against a table of argument lists, each with the command and folder
 * it should give. It also checks that an error text appears only when the command is Bad. A second
 * test checks only how the version line and the usage text begin, whatever follows.
 */
#include "core/app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velquor {
namespace {

// One table row: the arguments handed to the parser, the command expected and the folder expected.
// In every row whose command is not Run, the folder is empty.
struct Case {
    std::vector<std::string> args;
    AppCommand command;
    std::string folder;
};

TEST(CommandLineTest, ReadsTheFolderAndTheOptions) {
    const Case cases[] = {
        {{}, AppCommand::Run, ""},
        {{"/home/u/Moo3"}, AppCommand::Run, "/home/u/Moo3"},
        {{"relative folder"}, AppCommand::Run, "relative folder"},
        {{"--", "-odd name"}, AppCommand::Run, "-odd name"},
        {{"-"}, AppCommand::Run, "-"},
        {{"--version"}, AppCommand::Version, ""},
        {{"/x", "--help"}, AppCommand::Help, ""},
        {{"--bogus", "-h"}, AppCommand::Help, ""},
        {{"--bogus"}, AppCommand::Bad, ""},
        {{"/a", "/b"}, AppCommand::Bad, ""},
        {{""}, AppCommand::Bad, ""},
        {{"--", "--version"}, AppCommand::Version, ""},  // asked for anywhere, it wins
    };
    for (const Case& c : cases) {
        const AppCommandLine line = ParseAppCommandLine(c.args);
        // Failures are labelled by the first argument, or "(none)" for the empty list. Rows that
        // share a first argument, such as the two starting with "--bogus", can only be told apart
        // by their order in the table.
        const std::string shown = c.args.empty() ? "(none)" : c.args.front();
        EXPECT_EQ(line.command, c.command) << shown;
        EXPECT_EQ(line.folder, c.folder) << shown;
        // The error is empty exactly when the command is not Bad. So Help reached despite an
        // unknown "--bogus" still carries no error text.
        EXPECT_EQ(line.error.empty(), c.command != AppCommand::Bad) << shown;
    }
}

TEST(CommandLineTest, VersionLineNamesTheProgram) {
    // rfind with position 0 can only match at index 0, so each check asks that the text starts
    // with the given words.
    EXPECT_EQ(AppVersionLine().rfind("velquor ", 0), 0u);
    EXPECT_EQ(AppUsage().rfind("usage: velquor [FOLDER]\n", 0), 0u);
}

}  // namespace
}  // namespace velquor
