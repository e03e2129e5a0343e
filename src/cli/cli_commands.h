#pragma once
// The commands of velquor-cli. Each takes the words after the command name and
// returns the exit status: 0 done, 1 failed (after one "velquor-cli: ..." line
// on standard error), 2 bad command line (after the usage text).

#include <string>
#include <vector>

namespace velquor::cli {

using Args = std::vector<std::string>;

int RunInstallFolder(const Args& args);
int RunList(const Args& args);
int RunExtract(const Args& args);
int RunTables(const Args& args);
int RunText(const Args& args);
int RunSaveTarget(const Args& args);
int RunDecode(const Args& args);
int RunRender(const Args& args);

}  // namespace velquor::cli
