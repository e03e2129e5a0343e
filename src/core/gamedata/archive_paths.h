#pragma once
// The game's archives in tree paths: which names are archives, where a tree
// path runs into one, and the split into the archive's own path and the
// entry's path inside it.
//
// The archive of a tree path is its first component that ends in ".mob", in
// any letter case, with more path below it. A path without one is a loose
// file, however often ".mob" appears inside its names.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velquor {

// The name's extension is ".mob", in any letter case.
bool IsArchiveName(std::string_view name);

// Where the archive component of a tree path stands: from begin (just past
// the "\" before it, or 0) to end (just past ".mob", where a "\" follows).
struct ArchiveComponent {
    std::size_t begin = 0;
    std::size_t end = 0;
};
std::optional<ArchiveComponent> FindArchiveComponent(std::string_view treePath);

// The path has an archive component.
bool LeadsIntoArchive(std::string_view treePath);

// Splits at the archive component: archivePath ends with it, innerPath is the
// rest below it with "/" separators, as zip archives store names. False,
// leaving both alone, when the path has no archive component.
bool SplitArchivePath(std::string_view treePath, std::string& archivePath, std::string& innerPath);

}  // namespace velquor
