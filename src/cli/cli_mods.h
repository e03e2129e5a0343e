#pragma once
// What every command on a data folder does first: finish the mod operation
// that a kill cut short there, if any (see core/mods/mod_operation.h).

#include <string>

namespace velquor {
struct ModManifest;
}

namespace velquor::cli {

// dataFolder: a tree path. False after one Fail line when what was cut short
// cannot be finished (or another process is changing the folder's mods).
// installed: when given, what is installed in the folder then.
bool FinishUnfinishedModOperation(const std::string& dataFolder, ModManifest* installed = nullptr);

}  // namespace velquor::cli
