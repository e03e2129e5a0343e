#include "core/gamedata/data_folder_walk.h"

#include "core/gamedata/archive_paths.h"
#include "core/gamedata/loose_copies.h"
#include "core/gamedata/override_marks.h"
#include "core/platform/file_system.h"
#include "core/platform/native_path.h"
#include "core/platform/path_rules.h"

#include <filesystem>
#include <set>
#include <unordered_map>
#include <utility>

namespace velquor {
namespace {

// The stop flag is looked at once per this many entries of an archive.
constexpr std::int64_t kStopCheckEvery = 1024;

class CDataFolderWalker {
public:
    CDataFolderWalker(std::string dataFolder, const std::atomic<bool>* stop, std::shared_ptr<CKeptArchiveIndexes> kept)
        : m_dataFolder(std::move(dataFolder)), m_stop(stop),
          m_kept(kept ? std::move(kept) : std::make_shared<CKeptArchiveIndexes>()) {}

    DataFolderWalk Walk() {
        Folder(m_dataFolder, ToNativePath(m_dataFolder));
        if (!Stopped()) LooseCounterparts();
        if (!Stopped()) EntryCounterparts();
        m_walk.stopped = Stopped();
        return std::move(m_walk);
    }

private:
    // The loose files of one folder, for the lookup of what they override.
    struct LooseFolder {
        std::string treePath;
        std::vector<std::string> names;
        std::vector<std::size_t> items;
    };
    // An archive's entries, for the lookup of their loose copies.
    struct ArchiveItems {
        std::string folderTreePath;
        std::string folderNative;
        std::size_t first = 0;
        std::size_t end = 0;
    };

    bool Stopped() {
        if (m_stopped) return true;
        m_stopped = m_stop && m_stop->load(std::memory_order_relaxed);
        return m_stopped;
    }

    void Folder(const std::string& treePath, const std::string& native) {
        std::error_code error;
        const std::filesystem::path identity = std::filesystem::canonical(native, error);
        if (error || !m_visited.insert(identity).second) return;
        LooseFolder loose{treePath, {}, {}};
        for (const FolderEntry& entry : ListFolder(native)) {
            if (Stopped()) return;
            const std::string path = treePath + "\\" + entry.name;
            const std::string nativePath = native + kNativeSeparator + entry.name;
            if (PathExtension(entry.name).empty() && entry.isFolder) {
                Folder(path, nativePath);
                continue;
            }
            if (entry.isFolder || !std::filesystem::is_regular_file(nativePath, error)) continue;
            if (IsArchiveName(entry.name)) {
                Archive(path, treePath, native, nativePath);
                continue;
            }
            DataFolderItem item;
            item.kind = DataFolderItem::Kind::Loose;
            item.treePath = path;
            item.nativePath = nativePath;
            const std::uintmax_t size = std::filesystem::file_size(nativePath, error);
            item.size = error ? 0 : std::uint64_t(size);
            loose.names.push_back(entry.name);
            loose.items.push_back(m_walk.items.size());
            m_looseByNative.emplace(nativePath, m_walk.items.size());
            m_walk.items.push_back(std::move(item));
        }
        if (!loose.names.empty()) m_looseFolders.push_back(std::move(loose));
    }

    void Archive(const std::string& treePath, const std::string& folderTreePath, const std::string& folderNative,
                 const std::string& native) {
        const std::shared_ptr<const CArchiveIndex> index = m_kept->FindOrBuild(native);
        if (!index) {
            m_walk.unreadable.push_back({treePath, "it cannot be opened as a zip archive", m_walk.items.size()});
            return;
        }
        ArchiveItems archive{folderTreePath, folderNative, m_walk.items.size(), 0};
        ZipEntryInfo info;
        for (std::int64_t i = 0; i < index->Count(); ++i) {
            if (i % kStopCheckEvery == 0 && Stopped()) return;
            if (!index->ReadInfo(i, info) || info.name.empty() || info.isFolder) continue;
            DataFolderItem item;
            item.kind = DataFolderItem::Kind::Entry;
            item.treePath = treePath + "\\" + info.name;
            item.size = info.unpackedSize;
            item.archiveTreePath = treePath;
            item.entryName = info.name;
            item.entryIndex = i;
            item.crc = info.crc32;
            item.archiveIndex = index;
            m_entryByTreePath.emplace(item.treePath, m_walk.items.size());
            m_walk.items.push_back(std::move(item));
        }
        archive.end = m_walk.items.size();
        m_archives.push_back(std::move(archive));
    }

    // Each loose file's original: the entry of the nearest archive that holds
    // its path. A loose file without one is read by the game unless another
    // one, whose path differs only in case, comes before it.
    void LooseCounterparts() {
        CArchiveNames names(m_kept);
        std::unordered_map<std::string, std::size_t> firstOfFoldedPath;
        for (const LooseFolder& folder : m_looseFolders) {
            if (Stopped()) return;
            for (const std::size_t item : folder.items)
                firstOfFoldedPath.emplace(FoldedName(m_walk.items[item].treePath), item);
            // The files found come in the order of the names asked for.
            std::size_t i = 0;
            for (const LooseOverride& found : FindLooseOverrides(folder.treePath, m_dataFolder, folder.names, names)) {
                while (i < folder.names.size() && folder.names[i] != found.fileName) ++i;
                if (i == folder.names.size()) break;
                DataFolderItem& item = m_walk.items[folder.items[i]];
                item.counterpartTreePath = found.archiveTreePath + "\\" + found.entryName;
                const auto entry = m_entryByTreePath.find(item.counterpartTreePath);
                if (entry != m_entryByTreePath.end()) item.counterpart = entry->second;
            }
        }
        for (const LooseFolder& folder : m_looseFolders)
            for (const std::size_t item : folder.items)
                if (m_walk.items[item].counterpartTreePath.empty())
                    m_walk.items[item].gameReads = firstOfFoldedPath[FoldedName(m_walk.items[item].treePath)] == item;
    }

    // Each entry's loose copy, found as the game finds it; the loose file is
    // then the copy the game reads, and the entry is not.
    void EntryCounterparts() {
        for (const ArchiveItems& archive : m_archives) {
            if (Stopped()) return;
            CLooseCopyFinder finder(archive.folderNative);
            for (std::size_t i = archive.first; i < archive.end; ++i) {
                DataFolderItem& entry = m_walk.items[i];
                std::string loose = finder.Find(entry.entryName);
                if (loose.empty()) continue;
                entry.gameReads = false;
                const auto walked = m_looseByNative.find(loose);
                if (walked != m_looseByNative.end()) {
                    entry.counterpart = walked->second;
                    entry.counterpartTreePath = m_walk.items[walked->second].treePath;
                } else {
                    // Below a folder the tree does not go into: named from its path on disk.
                    std::string below = loose.substr(std::min(loose.size(), archive.folderNative.size() + 1));
                    for (char& c : below)
                        if (c == '/') c = '\\';
                    entry.counterpartTreePath = archive.folderTreePath + "\\" + below;
                }
                entry.counterpartNative = std::move(loose);
            }
        }
        // A loose file with an original is read by the game when its
        // original's name leads the game to it, not to a twin of it.
        for (DataFolderItem& item : m_walk.items)
            if (item.IsLoose() && item.counterpart != DataFolderItem::kNone)
                item.gameReads = m_walk.items[item.counterpart].counterpartNative == item.nativePath;
    }

    std::string m_dataFolder;
    const std::atomic<bool>* m_stop;
    bool m_stopped = false;
    std::shared_ptr<CKeptArchiveIndexes> m_kept;
    DataFolderWalk m_walk;
    std::set<std::filesystem::path> m_visited;
    std::vector<LooseFolder> m_looseFolders;
    std::vector<ArchiveItems> m_archives;
    std::unordered_map<std::string, std::size_t> m_looseByNative;
    std::unordered_map<std::string, std::size_t> m_entryByTreePath;
};

}  // namespace

DataFolderWalk WalkDataFolder(const std::string& dataFolder, const std::atomic<bool>* stop,
                              std::shared_ptr<CKeptArchiveIndexes> kept) {
    return CDataFolderWalker(dataFolder, stop, std::move(kept)).Walk();
}

}  // namespace velquor
