#pragma once
// The commands of velquor-cli: one row each in the table of
// cli_command_table.cpp, from which the dispatch, --help, the usage text and
// the manual page's command list are made.

#include "core/platform/install_folder.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velquor::cli {

// The words after the command name.
using Args = std::vector<std::string>;

struct CliCommand {
    std::string_view name;
    // The command line, one form a line: "diff TREEPATH\ndiff ORIGINAL CHANGED".
    std::string_view usage;
    // A few words beside the usage line.
    std::string_view summary;
    // What --help and the manual page say: paragraphs, one a line; a line
    // "term\ttext" is an item of a list.
    std::string_view help;
    // 0 done, 1 failed (after one Fail line), 2 a bad command line (after Usage()).
    int (*run)(const Args& args);
    // Lines appended to help, made from another table ("term\ttext" items).
    std::string (*helpItems)() = nullptr;
};

// Every command, in the order the help lists them.
std::span<const CliCommand> CliCommands();

// Prints the usage text to standard error and returns 2.
int Usage();

// The install folder as the window finds it (the command line's folder, if
// any, then the registry or a Wine prefix, the folder remembered in the
// window's settings, the default), its Wine prefix made the one in use.
InstallFolder LocateInstallFolder(const std::string& commandLineFolder);

}  // namespace velquor::cli
