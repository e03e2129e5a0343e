#pragma once
// Installing a mod package into a data folder: each of its files goes to its
// loose path as the game finds it, every loose copy it replaces is kept in
// the mod store, and the package becomes the top layer of each path it
// writes. The preview tells, before anything is done, what the package will
// add, replace and leave alone.

#include "core/mods/mod_operation.h"

#include <string>
#include <vector>

namespace velquor {

struct InstallFilePlan {
    enum class Action { Add, Replace, Same };
    Action action = Action::Add;
    std::string path;        // below the data folder, as it will be placed
    std::string nativePath;  // where it goes
    std::string writtenHash;
    std::string replacedHash;  // of the loose copy there; empty when there is none
    // For Replace: the installed package whose file the loose copy is (the
    // top of the path's layers, unchanged since), or empty when no installed
    // package wrote it: the user's own file, or an edit made since.
    std::string replacedMod;
};

struct InstallPreview {
    bool ok = false;
    std::string error;
    std::string modName;
    std::string packageHash;
    std::vector<InstallFilePlan> files;      // in the package's order
    std::vector<std::string> foldersToMake;  // below the data folder, parents first
    std::string changes;                     // the package's CHANGES.txt, as it holds it
};

// What installing the package (a native or tree path) into the data folder
// (a tree path) would do; nothing is written.
InstallPreview PreviewModInstall(const std::string& packagePath, const std::string& dataFolder);

// Installs it. Refused, with nothing written, when the package cannot be
// read, has an entry name it must refuse, is installed already (by name),
// or has a file that cannot be placed. Outcomes: Added, Replaced or Same for
// each file, in the package's order.
ModOperationResult InstallModPackage(const std::string& packagePath, const std::string& dataFolder,
                                     const ModStepHook& hook = {});

}  // namespace velquor
