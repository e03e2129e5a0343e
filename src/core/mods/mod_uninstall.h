#pragma once
// Uninstalling a package takes its layer out of every path it wrote. Where
// it is the top layer and the file is still what it wrote, what lay below it
// is put back (or the file removed when nothing did); where a later package
// lies above it, the file stays and that package's layer now rests on what
// lay below. A file changed since the package wrote it is a user's edit and
// is never thrown away: it stays in place when nothing is to be put back,
// else it is kept in the store's kept folder.

#include "core/mods/mod_operation.h"

#include <string>

namespace velquor {

// Uninstalls the package of that name (compared ignoring case) from the data
// folder (a tree path). Outcomes, in the package's order of files: Restored,
// Removed, Kept or Covered.
ModOperationResult UninstallMod(const std::string& name, const std::string& dataFolder, const ModStepHook& hook = {});

// The installed packages of a data folder, after finishing what an earlier
// operation left (the first thing any command on a data folder does).
ModOperationResult ReadInstalledMods(const std::string& dataFolder, ModManifest& manifest);

}  // namespace velquor
