#pragma once
// The command line of the program: velquor [--help] [--version] [FOLDER].

#include <string>
#include <vector>

namespace velquor {

enum class AppCommand { Run, Help, Version, Bad };

struct AppCommandLine {
    AppCommand command = AppCommand::Run;
    std::string folder;  // the install folder to open, a native path; empty when none
    std::string error;   // what is wrong with a Bad command line
};

// The words after the program's name. --help (-h) and --version anywhere win
// over everything else; "--" ends the options, so a folder may begin with "-".
AppCommandLine ParseAppCommandLine(const std::vector<std::string>& args);

// The text --help prints, which a bad command line prints after its error.
std::string AppUsage();

// The line --version prints.
std::string AppVersionLine();

}  // namespace velquor
