#pragma once
// The game's archives in tree paths: which names are archives, whether a tree
// path runs into one, and the split into the archive's own path and the
// entry's path inside it.

#include <string>
#include <string_view>

namespace velquor {

// The name's extension is ".mob", in any letter case.
bool IsArchiveName(std::string_view name);

// The path has an archive component: it holds ".mob" anywhere (letter case counting).
bool LeadsIntoArchive(std::string_view treePath);

// Splits at the first ".mob\" (letter case counting): archivePath ends with
// ".mob", innerPath is the rest with "/" separators, as zip archives store
// names. False, leaving both alone, when there is no ".mob\".
bool SplitArchivePath(std::string_view treePath, std::string& archivePath, std::string& innerPath);

}  // namespace velquor
