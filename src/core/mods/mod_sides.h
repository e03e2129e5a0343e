#pragma once
// The sides of a comparison of mods: each package (or installed mod) with
// the files it puts into the data folder, and the files several of them put
// there, which the game reads one copy of.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velquor {

class CModStore;
struct ModManifest;

// One side's copy of a file: a package's, extracted, or an installed mod's,
// which the mod store keeps under the hash of its bytes.
struct SideFile {
    std::string relativePath;  // below the data folder, "\" separators
    std::string localPath;     // a package's copy (the program's form); empty for an installed mod's
    std::string storedHash;    // an installed mod's copy; empty for a package's
};

struct ModSide {
    std::string name;
    std::vector<SideFile> files;
};

// A file that two or more sides put at one path (letter case aside, as the
// game finds files).
struct SharedFile {
    std::string relativePath;                     // "\" separators, as the first side that has it names it
    std::vector<std::optional<SideFile>> copies;  // per side; none where the side has no copy
};

// In the order the data tree lists them.
std::vector<SharedFile> FilesOfSeveralSides(const std::vector<ModSide>& sides);

// The installed mods as sides, in install order, each with the files it
// wrote. A layer holding a merged copy is no mod's copy and is left out, and
// so is a mod left with no file.
std::vector<ModSide> InstalledModSides(const ModManifest& manifest, const CModStore& store);

// The bytes of a side's copy: a package's from where it was extracted, an
// installed mod's from the store, which refuses a lost or damaged one. False
// with a reason when they cannot be had.
bool ReadSideCopy(const SideFile& file, const CModStore& store, std::string& bytes, std::string& error);

}  // namespace velquor
