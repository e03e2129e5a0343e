#include "core/gamedata/override_marks.h"

#include "core/archive/archive_index.h"
#include "core/gamedata/archive_paths.h"
#include "core/platform/file_system.h"
#include "core/platform/native_path.h"
#include "core/platform/path_rules.h"

namespace velquor {
namespace {

// An entry name (either separator) of a file, not of a folder.
bool IsFileName(std::string_view name) { return !name.empty() && name.back() != '\\' && name.back() != '/'; }

std::string ParentOf(const std::string& path) { return std::string(PathFolder(path)); }

}  // namespace

std::vector<EntryOverride> FindEntryOverrides(const std::string& archiveTreePath, const std::atomic<bool>& stop,
                                              CKeptArchiveIndexes* kept) {
    std::vector<EntryOverride> found;
    const std::string native = ToNativePath(archiveTreePath);
    const std::shared_ptr<const CArchiveIndex> index = kept ? kept->FindOrBuild(native) : CArchiveIndex::Build(native);
    if (!index) return found;
    CLooseCopyFinder finder(ToNativePath(ParentOf(archiveTreePath)));
    ZipEntryInfo info;
    std::size_t position = 0;
    // The same entries, in the same order, as the listing puts into the tree.
    // Only the few with a loose copy need more than their name.
    for (std::int64_t i = 0; i < index->Count(); ++i) {
        if (stop.load(std::memory_order_relaxed)) return {};
        const std::optional<std::string_view> name = index->NameInPlace(i);
        if (!name || !IsFileName(*name)) continue;
        std::string loose = finder.Find(*name);
        if (!loose.empty() && index->ReadInfo(i, info))
            found.push_back({position, info.name, std::move(loose), info.unpackedSize, info.crc32});
        ++position;
    }
    return found;
}

void CompareOverrides(std::vector<EntryOverride>& overrides, const std::atomic<bool>& stop) {
    for (EntryOverride& entry : overrides) {
        if (stop.load(std::memory_order_relaxed)) return;
        entry.state = CompareLooseCopy(entry.loosePath, entry.size, entry.crc);
    }
}

std::optional<std::string> CArchiveNames::Find(const std::string& archiveNative, const std::string& name) {
    const std::shared_ptr<const CArchiveIndex> index = m_indexes->FindOrBuild(archiveNative);
    if (!index) return std::nullopt;
    index->PrepareLookups();
    const std::int64_t found = index->FindListedName(name);
    std::string entry;
    if (found < 0 || !index->ReadName(found, entry) || entry.empty() || entry.back() == '\\') return std::nullopt;
    return entry;
}

std::vector<LooseOverride> FindLooseOverrides(const std::string& folderTreePath, const std::string& dataFolder,
                                              const std::vector<std::string>& fileNames, CArchiveNames& names) {
    std::vector<LooseOverride> found;
    // The data folder itself or a folder below it, not one whose name only begins like it.
    if (folderTreePath.size() < dataFolder.size() || folderTreePath.compare(0, dataFolder.size(), dataFolder) != 0 ||
        (folderTreePath.size() > dataFolder.size() && folderTreePath[dataFolder.size()] != '\\'))
        return found;
    // The folders from this one up to the data folder, each with the path
    // below it to the files' folder.
    struct Level {
        std::string folder;
        std::string below;  // "" or "a\b\"
    };
    std::vector<Level> levels;
    std::string folder = folderTreePath, below;
    for (;;) {
        levels.push_back({folder, below});
        if (folder.size() <= dataFolder.size()) break;
        const std::size_t slash = folder.rfind('\\');
        if (slash == std::string::npos || slash < dataFolder.size()) break;
        below = folder.substr(slash + 1) + "\\" + below;
        folder.resize(slash);
    }
    // Each archive of each level, by tree path and native path, found once for all the files.
    struct Archive {
        std::string treePath;
        std::string native;
    };
    std::vector<std::vector<Archive>> archivesOfLevel(levels.size());
    for (std::size_t level = 0; level < levels.size(); ++level) {
        const std::string native = ToNativePath(levels[level].folder);
        for (const FolderEntry& entry : ListFolder(native))
            if (!entry.isFolder && IsArchiveName(entry.name))
                archivesOfLevel[level].push_back(
                    {levels[level].folder + "\\" + entry.name, native + kNativeSeparator + entry.name});
    }

    for (const std::string& file : fileNames) {
        if (IsArchiveName(file)) continue;
        bool matched = false;
        for (std::size_t level = 0; level < levels.size() && !matched; ++level) {
            for (const Archive& archive : archivesOfLevel[level]) {
                const std::optional<std::string> entry = names.Find(archive.native, levels[level].below + file);
                if (entry) {
                    found.push_back({file, archive.treePath, *entry});
                    matched = true;
                    break;
                }
            }
        }
    }
    return found;
}

}  // namespace velquor
