#pragma once
// The commands of velquor-cli. Each takes the words after the command name and
// returns the exit status: 0 done, 1 failed (after one "velquor-cli: ..." line
// on standard error), 2 bad command line (after the usage text).

#include "core/platform/install_folder.h"

#include <string>
#include <string_view>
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
int RunSearch(const Args& args);
int RunExport(const Args& args);
int RunImport(const Args& args);
int RunOverrides(const Args& args);
int RunCheck(const Args& args);
// diff ORIGINAL CHANGED: two files as read (native paths).
int RunDiff(const Args& args);

// Prints how the file at changedPath differs from the one at originalPath
// (native paths); the labels head a unified diff of texts. The exit status.
int DiffFiles(const std::string& originalPath, const std::string& changedPath, std::string_view originalLabel,
              std::string_view changedLabel);

}  // namespace velquor::cli
