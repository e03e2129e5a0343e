// Velquor: a browser and editor for the data files of Master of Orion III.

#include "core/app/command_line.h"
#include "ui/app/editor_app.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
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
