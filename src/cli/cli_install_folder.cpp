#include "cli/cli_commands.h"
#include "cli/cli_output.h"
#include "platform/code_page.h"
#include "platform/install_folder.h"

#include <iostream>

namespace velquor::cli {

int RunInstallFolder(const Args& args) {
    if (!args.empty()) return Usage();
    const InstallFolder found = FindInstallFolder();
    std::cout << CodePageToUtf8(found.folder) << '\t' << InstallFolderSourceName(found.source) << '\t'
              << found.nativeFolder << '\n';
    return 0;
}

}  // namespace velquor::cli
