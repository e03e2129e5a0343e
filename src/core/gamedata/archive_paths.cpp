/*
 * Finds where a backslash-separated tree path runs into a game archive and splits it there. The
 * scan stops at the first component that passes IsArchiveName and has a backslash after it.
 */
#include "core/gamedata/archive_paths.h"

#include "core/platform/path_rules.h"

#include <algorithm>

namespace velquor {

bool IsArchiveName(std::string_view name) { return HasExtension(name, ".mob"); }

std::optional<ArchiveComponent> FindArchiveComponent(std::string_view treePath) {
    std::size_t begin = 0;
    for (;;) {
        const std::size_t slash = treePath.find('\\', begin);
        if (slash == std::string_view::npos) return std::nullopt;  // the last component has nothing below it
        // Only components with a backslash after them are tested. For "Data\a.mob\x.txt" the tests
        // see "Data" and then "a.mob", which gives {5, 10}.
        if (IsArchiveName(treePath.substr(begin, slash - begin))) return ArchiveComponent{begin, slash};
        begin = slash + 1;
    }
}

bool LeadsIntoArchive(std::string_view treePath) { return FindArchiveComponent(treePath).has_value(); }

bool SplitArchivePath(std::string_view treePath, std::string& archivePath, std::string& innerPath) {
    const std::optional<ArchiveComponent> archive = FindArchiveComponent(treePath);
    if (!archive) return false;
    archivePath.assign(treePath.substr(0, archive->end));
    innerPath.assign(treePath.substr(archive->end + 1));
    std::replace(innerPath.begin(), innerPath.end(), '\\', '/');
    return true;
}

}  // namespace velquor
