/*
 * Finds the game's install folder from a folder named on the command line, the remembered folder
 * and whatever else FindInstallFolder searches. It then switches to the Wine prefix found with it
 * and prints the result as one tab-separated UTF-8 line. Other commands call LocateInstallFolder
 * too, so they get the same prefix.
 */
#include "cli/cli_commands.h"
#include "cli/cli_output.h"
#include "cli/cli_settings.h"
#include "core/platform/code_page.h"
#include "core/platform/install_folder.h"
#include "core/platform/native_text.h"
#include "core/platform/wine_prefix.h"

#include <iostream>

namespace velquor::cli {

InstallFolder LocateInstallFolder(const std::string& commandLineFolder) {
    InstallFolderRequest request;
    request.commandLineFolder = commandLineFolder;
    request.rememberedFolder = RememberedFolder();
    InstallFolder found = FindInstallFolder(request);
    UseWinePrefix(found.winePrefix);
    return found;
}

int RunInstallFolder(const Args& args) {
    // More than one argument is a usage error; with none, the search runs without a command-line
    // folder.
    if (args.size() > 1) return Usage();
    // A named folder is checked before any search, so a name holding a backslash fails at once
    // instead of being looked for.
    if (!args.empty() && !NativeInstallFolder(args[0], InstallFolderSource::CommandLine))
        return Fail("cannot use " + args[0] + " as the install folder: a name in it holds a backslash");
    const InstallFolder found = LocateInstallFolder(args.empty() ? std::string() : args[0]);
    // A folder the user named is the file system's own text; one from the
    // registry is in the game's 8-bit code page.
    const bool native =
        found.source == InstallFolderSource::CommandLine || found.source == InstallFolderSource::Settings;
    // Four fields: the folder, the name of where it came from, its native form and the Wine
    // prefix.
    std::cout << (native ? NativeTextToUtf8(found.folder) : CodePageToUtf8(found.folder)) << '\t'
              << InstallFolderSourceName(found.source) << '\t' << NativeTextToUtf8(found.nativeFolder) << '\t'
              << NativeTextToUtf8(found.winePrefix) << '\n';
    return 0;
}

}  // namespace velquor::cli
