#pragma once
// Where a shown entry is saved: an entry of an archive as a loose file beside
// the archive (the archive's own path component dropped), a loose file over itself.

#include <optional>
#include <string>
#include <string_view>

namespace velquor {

// The save target of a tree path (Windows form). Nothing when the path leads
// into an archive through an entry name that could point outside the data
// folder: a ".." component, a leading "\" or "/", or a ":".
std::optional<std::string> SaveTargetPath(std::string_view treePath);

// Creates every missing folder of the target's folder, from the install folder
// down (both Windows-form paths). Nothing is created unless the target lies
// inside the install folder. True when the target's folder exists afterwards.
bool CreateTargetFolder(std::string_view target, std::string_view installFolder);

}  // namespace velquor
