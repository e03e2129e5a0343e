#pragma once
// Runs the built velquor-cli as a script would and captures what it printed.

#include <string>

namespace velquor::test {

struct CliResult {
    int status = -1;  // exit status, -1 when it did not exit normally
    std::string out;
    std::string err;
};

// arguments are passed through the shell as they stand; quote them there.
// environment, when not empty, is put before the command ("WINEPREFIX=/x").
CliResult RunCli(const std::string& cliPath, const std::string& arguments, const std::string& environment = {});

}  // namespace velquor::test
