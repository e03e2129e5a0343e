/*
 * Decides from an item's text alone whether it gets a placeholder child, and joins item texts
 * under the install folder with backslashes.
 */
#include "core/gamedata/tree_rules.h"

#include "core/gamedata/archive_paths.h"
#include "core/platform/path_rules.h"

namespace velquor {

bool NeedsPlaceholder(std::string_view text) { return PathExtension(text).empty() || IsArchiveName(text); }

std::string JoinTreePath(std::string_view installFolder, const std::vector<std::string_view>& textsFromTop) {
    std::string path(installFolder);
    for (std::string_view text : textsFromTop) {
        // With an empty list, the install folder comes back unchanged and has no trailing
        // backslash.
        path += '\\';
        path += text;
    }
    return path;
}

}  // namespace velquor
