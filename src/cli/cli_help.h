#pragma once
// What velquor-cli says about its commands, made from the command table: the
// usage text (cli_commands.h), --help, and the manual page's command list.

#include <string>

namespace velquor::cli {

// Prints the description of every command to standard output.
void Help();

// The manual page's command list in roff (man macros): a tagged paragraph per
// command, for dist/velquor-cli.1's @COMMANDS@.
std::string ManPageCommands();

}  // namespace velquor::cli
