// velquor-cli: the command-line face of Velquor's core.

#include "cli/cli_commands.h"
#include "cli/cli_help.h"
#include "cli/cli_output.h"

#include <iostream>
#include <string_view>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace {

// What the program prints is exact on every system: UTF-8 with "\n" line
// ends, so Windows' text-mode streams (which would write "\r\n") are switched
// to binary, and a console is told that the bytes are UTF-8.
void UseExactOutput() {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    using namespace velquor::cli;
    UseExactOutput();
    if (argc < 2) return Usage();
    const std::string_view name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        Help();
        return 0;
    }
    if (name == "--version") return argc > 2 ? Usage() : Version();
    // For the build: the manual page's command list (dist/velquor-cli.1).
    if (name == "--man-commands") {
        if (argc > 2) return Usage();
        std::cout << ManPageCommands();
        return 0;
    }
    for (const CliCommand& command : CliCommands()) {
        if (name == command.name) return command.run(Args(argv + 2, argv + argc));
    }
    return Usage();
}
