#pragma once
// The commands of velquor-cli. Each takes the words after the command name and
// returns the exit status: 0 done, 1 failed (after one "velquor-cli: ..." line
// on standard error), 2 bad command line (after the usage text).

#include "platform/install_folder.h"

#include <string>
#include <vector>

namespace velquor::cli {

using Args = std::vector<std::string>;

// The install folder as the window finds it (the command line's folder, if
// any, then the registry or a Wine prefix, the folder remembered in the
// window's settings, the default), its Wine prefix made the one in use.
InstallFolder LocateInstallFolder(const std::string& commandLineFolder);

int RunInstallFolder(const Args& args);
int RunList(const Args& args);
int RunExtract(const Args& args);
int RunTables(const Args& args);
int RunText(const Args& args);
int RunSaveTarget(const Args& args);
int RunDecode(const Args& args);
int RunRender(const Args& args);
int RunOverrides(const Args& args);

}  // namespace velquor::cli
