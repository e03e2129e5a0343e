#pragma once
// The sides of a comparison of mods: each package (or installed mod) with
// the files it puts into the data folder, and the files several of them put
// there, which the game reads one copy of.

#include "core/mods/package_files.h"

#include <string>
#include <string_view>
#include <vector>

namespace velquor {

struct ModSide {
    std::string name;
    std::vector<PackageFile> files;
};

// A file that two or more sides put at one path (letter case aside, as the
// game finds files).
struct SharedFile {
    std::string relativePath;             // "\" separators, as the first side that has it names it
    std::vector<std::string> localPaths;  // per side, where its copy lies; empty where the side has none
};

// In the order the data tree lists them.
std::vector<SharedFile> FilesOfSeveralSides(const std::vector<ModSide>& sides);

}  // namespace velquor
