/*
 * Maps a tree path to the loose file that a save writes, and creates that file's folders only
 * below the install folder.
 */
#include "core/gamedata/save_target.h"

#include "core/gamedata/archive_paths.h"

#include "core/platform/file_system.h"
#include "core/platform/native_path.h"
#include "core/platform/path_rules.h"

namespace velquor {

std::optional<std::string> SaveTargetPath(std::string_view treePath) {
    const std::optional<ArchiveComponent> archive = FindArchiveComponent(treePath);
    if (!archive) return std::string(treePath);
    // inner is the entry's path inside the archive, which starts one character past end.
    std::string_view inner = treePath.substr(archive->end + 1);
    if (!IsSafeEntryName(inner)) return std::nullopt;
    // The archive's component goes with the "\" before it; the entry's own folders stay.
    std::string target(treePath.substr(0, archive->begin > 0 ? archive->begin - 1 : 0));
    target += treePath.substr(archive->end);
    return target;
}

bool CreateTargetFolder(std::string_view target, std::string_view installFolder) {
    const std::size_t lastSlash = target.rfind('\\');
    if (lastSlash == std::string_view::npos) return false;
    const std::string_view folder = target.substr(0, lastSlash);
    if (installFolder.empty() || folder.size() < installFolder.size() ||
        folder.substr(0, installFolder.size()) != installFolder)
        return false;
    std::size_t end = installFolder.size();
    if (installFolder.back() == '\\') --end;
    if (folder.size() > end && folder[end] != '\\') return false;
    const std::string below = std::string(folder.substr(end)) + "\\";
    // below begins and ends with \, so every .. component shows up as \..\.
    if (below.find("\\..\\") != std::string::npos) return false;
    // The install folder must be there; below it, each missing folder is made in turn.
    if (!IsFolder(ToNativePath(folder.substr(0, end)))) return false;
    while (end < folder.size()) {
        std::size_t next = folder.find('\\', end + 1);
        if (next == std::string_view::npos) next = folder.size();
        end = next;
        const std::string native = ToNativePath(folder.substr(0, end));
        if (!IsFolder(native) && !MakeFolder(native)) return false;
    }
    return true;
}

}  // namespace velquor
