#pragma once
// "Restore the original": a loose copy that overrides an archive entry goes
// out of the data folder, so that the game reads the archive's entry again.
// The copy is not thrown away: it is kept in the data folder's mod store
// (kept/restored/<its path>), written and synced there before the loose file
// is removed.

#include <string>

namespace velquor {

struct OriginalRestore {
    bool restored = false;
    std::string keptAt;  // native: where the store keeps the copy (also when the removal failed)
    std::string error;   // why nothing was removed, or why the removal failed
};

// dataFolderNative: the data folder, as the file system finds it;
// relativePath: the loose file below it, "\" separators, as it is on disk.
OriginalRestore RestoreOriginal(const std::string& dataFolderNative, const std::string& relativePath);

}  // namespace velquor
