/*
 * Recognizes archive names and splits tree paths at the first archive component, using plain
 * searches for the extension.
 */
#include "gamedata/archive_paths.h"

#include "platform/path_rules.h"

#include <algorithm>

namespace velquor {

bool IsArchiveName(std::string_view name) { return HasExtension(name, ".mob"); }

bool LeadsIntoArchive(std::string_view treePath) { return treePath.find(".mob") != std::string_view::npos; }

bool SplitArchivePath(std::string_view treePath, std::string& archivePath, std::string& innerPath) {
    const std::size_t k = treePath.find(".mob\\");
    if (k == std::string_view::npos) return false;
    // k + 4 keeps ".mob" and k + 5 drops the backslash: "data\maps.mob\lvl\a.txt" gives
    // "data\maps.mob" and "lvl/a.txt".
    archivePath.assign(treePath.substr(0, k + 4));
    innerPath.assign(treePath.substr(k + 5));
    std::replace(innerPath.begin(), innerPath.end(), '\\', '/');
    return true;
}

}  // namespace velquor
