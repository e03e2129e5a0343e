// Velquor: a browser and editor for the data files of Master of Orion III.

#include "core/app/command_line.h"
#include "ui/app/editor_app.h"

#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

namespace {

// The program is built as a window program, which Windows starts without a
// console: --help and --version write to the console it was started from,
// unless their output goes to a file or a pipe already.
void UseStartingConsole() {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out && out != INVALID_HANDLE_VALUE && GetFileType(out) != FILE_TYPE_UNKNOWN) return;
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
    }
}

}  // namespace
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
    UseStartingConsole();
#endif
    // --help and --version are answered before Qt starts, so they need no display.
    const velquor::AppCommandLine early = velquor::ParseAppCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (early.command == velquor::AppCommand::Help || early.command == velquor::AppCommand::Version) {
        const std::string text =
            early.command == velquor::AppCommand::Help ? velquor::AppUsage() : velquor::AppVersionLine();
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    velquor::CEditorApp app(argc, argv);
    if (!app.commandLineError().empty()) {
        std::fprintf(stderr, "velquor: %s\n%s", app.commandLineError().c_str(), velquor::AppUsage().c_str());
        return 2;
    }
    app.InitInstance();
    return app.ExitInstance();
}
