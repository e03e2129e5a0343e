#pragma once
// The names inside a mod package: every file at its path below
// "GameDataSets/", and a description of the changes at the root. Any other
// name is refused before anything is written, and so is every name that
// could lead outside the data folder or that Windows, where the game runs,
// could not hold as it stands.

#include <string>
#include <string_view>

namespace velquor {

// The package's description of its changes, at the root of the zip; never installed.
inline constexpr std::string_view kChangesFileName = "CHANGES.txt";
// The folder every installed file of a package lies below.
inline constexpr std::string_view kPackageDataFolder = "GameDataSets";

struct PackageEntryName {
    enum class Kind { DataFile, Changes, Folder, Refused };
    Kind kind = Kind::Refused;
    std::string path;    // DataFile: below the data folder, "\" separators
    std::string reason;  // Refused: why
};

// Sorts a name as the zip lists it ("\" or "/" separators). Refused: an
// empty or absolute name (a leading separator, a drive or any ":"), a ".",
// ".." or empty component, a control character or one of <>"|?*, a
// component ending in a dot or a space, and anything outside GameDataSets/
// but CHANGES.txt at the root. The folder name and CHANGES.txt are matched
// in any letter case.
PackageEntryName ClassifyPackageEntry(std::string_view entryName);

// The zip entry name of a file below the data folder ("\" separators):
// "GameDataSets/" and the path with "/" separators.
std::string PackageEntryNameOf(std::string_view pathBelowDataFolder);

// A relative path ("\" separators) whose every component would pass as part
// of a package entry's name: what the mod store accepts in its own records.
bool IsSafeRelativePath(std::string_view path);

// A package's name: its file name without ".zip" (any letter case).
std::string ModNameOfPackage(std::string_view packagePath);

// A name the mod store can record and keep a folder under: not empty, no
// control characters, none of \/:<>"|?* and not "." or "..".
bool IsUsableModName(std::string_view name);

}  // namespace velquor
