/*
 * Turns the program's arguments into one of four commands. Help or Version wins if its flag
 * appears anywhere. Bad carries a message for an unknown option, a second folder or an empty
 * folder. Otherwise the command is Run, with at most one folder. AppUsage and AppVersionLine give
 * the texts printed for Help and Version.
 */
#include "core/app/command_line.h"

#include "core/platform/program_version.h"

namespace velquor {

AppCommandLine ParseAppCommandLine(const std::vector<std::string>& args) {
    // This separate first pass lets --help or --version win even when it follows a bad option or
    // comes after --.
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") return {AppCommand::Help, {}, {}};
        if (arg == "--version") return {AppCommand::Version, {}, {}};
    }
    AppCommandLine line;
    bool options = true;
    bool haveFolder = false;
    for (const std::string& arg : args) {
        std::string error;
        if (options && arg == "--") {
            options = false;
            continue;
        }
        // A lone - is not an option, so it is taken as a folder name. After --, every argument is
        // a folder: -- -x gives the folder -x.
        if (options && arg.size() > 1 && arg.front() == '-') error = "unknown option " + arg;
        else if (haveFolder) error = "more than one folder given";
        else if (arg.empty()) error = "the folder's name is empty";
        if (!error.empty()) return {AppCommand::Bad, {}, error};
        line.folder = arg;
        haveFolder = true;
    }
    return line;
}

std::string AppUsage() {
    return "usage: velquor [FOLDER]\n"
           "       velquor --help | --version\n"
           "\n"
           "Browses and edits the data files of Master of Orion III.\n"
           "\n"
           "FOLDER is the game's install folder, the one that holds GameDataSets. Without\n"
           "it Velquor reads the game's registry entry (under Wine, from the prefixes of\n"
           "$WINEPREFIX, ~/.wine, Lutris, Bottles and Steam), else uses the folder last\n"
           "chosen with \"Open game folder...\" (Ctrl+O), else the default folder.\n"
           "\n"
           "Qt's own options (-platform, -style, ...) are accepted as well.\n";
}

std::string AppVersionLine() { return std::string("velquor ") + ProgramVersion() + "\n"; }

}  // namespace velquor
