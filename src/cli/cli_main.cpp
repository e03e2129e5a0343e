// velquor-cli: the command-line face of Velquor's core.

#include "cli/cli_commands.h"
#include "cli/cli_output.h"

#include <string_view>

namespace {

struct Command {
    const char* name;
    int (*run)(const velquor::cli::Args&);
};

constexpr Command kCommands[] = {
    {"list", velquor::cli::RunList},
    {"extract", velquor::cli::RunExtract},
    {"tables", velquor::cli::RunTables},
    {"text", velquor::cli::RunText},
    {"save-target", velquor::cli::RunSaveTarget},
    {"decode", velquor::cli::RunDecode},
    {"render", velquor::cli::RunRender},
    {"install-folder", velquor::cli::RunInstallFolder},
    {"search", velquor::cli::RunSearch},
    {"export", velquor::cli::RunExport},
    {"import", velquor::cli::RunImport},
    {"overrides", velquor::cli::RunOverrides},
    {"diff", velquor::cli::RunDiff},
    {"check", velquor::cli::RunCheck},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return velquor::cli::Usage();
    const std::string_view name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        velquor::cli::Help();
        return 0;
    }
    if (name == "--version") return argc > 2 ? velquor::cli::Usage() : velquor::cli::Version();
    for (const Command& command : kCommands) {
        if (name == command.name) return command.run(velquor::cli::Args(argv + 2, argv + argc));
    }
    return velquor::cli::Usage();
}
