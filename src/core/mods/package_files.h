#pragma once
// The files of a mod package: a zip archive holding them at their paths
// below the data folder, each under "GameDataSets/", and "CHANGES.txt" at
// its root, which describes the package and is no file of the game.

#include <string>
#include <vector>

namespace velquor {

struct PackageFile {
    std::string relativePath;  // below the data folder, "\" separators, as the package names it
    std::string localPath;     // where it was extracted (the program's form)
};

// Extracts the package's files below folder (the program's form; made when
// missing), in the package's order. False, with a reason, for a package an
// install refuses (an entry outside "GameDataSets/" other than "CHANGES.txt",
// absolute or climbing with "..", a file twice) or one that cannot be read.
bool ExtractPackageFiles(const std::string& package, const std::string& folder, std::vector<PackageFile>& files,
                         std::string& reason);

}  // namespace velquor
