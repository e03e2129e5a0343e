#pragma once
// Which copy the game reads, worked out for the data tree and velquor-cli:
// the archive entries that a loose copy overrides, and the loose files that
// override an entry. Everything here reads the disk, so the window runs it
// on a worker; it never touches a widget.

#include "core/archive/kept_archive_indexes.h"
#include "core/gamedata/loose_copies.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velquor {

// An archive entry with a loose copy.
struct EntryOverride {
    std::size_t position = 0;  // among the archive's file entries (folder entries left out), as listed
    std::string name;          // as listed, "\" separators
    std::string loosePath;     // native
    std::uint64_t size = 0;    // the entry's, to compare the copy with
    std::uint32_t crc = 0;
    CopyState state = CopyState::Unknown;
};

// The entries of an archive (a tree path) that have a loose copy, in archive
// order; their state stays Unknown (see CompareOverrides). Empty when the
// archive cannot be opened, or when stop is set meanwhile. The archive's
// index comes from kept (and is kept there when made now) when given.
std::vector<EntryOverride> FindEntryOverrides(const std::string& archiveTreePath, const std::atomic<bool>& stop,
                                              CKeptArchiveIndexes* kept = nullptr);

// Fills in the state of each (the copy holds the entry's bytes or not).
void CompareOverrides(std::vector<EntryOverride>& overrides, const std::atomic<bool>& stop);

// The entry names of archives, looked up without regard to case through each
// archive's index, which is read once while the archive stays the same and
// shared with whoever else keeps indexes in the same place. Safe to use from
// several threads.
class CArchiveNames {
public:
    explicit CArchiveNames(std::shared_ptr<CKeptArchiveIndexes> indexes = std::make_shared<CKeptArchiveIndexes>())
        : m_indexes(std::move(indexes)) {}

    // The file entry's name in archive (a native path) that name (a relative
    // path, "\" separators) stands for, if any.
    std::optional<std::string> Find(const std::string& archiveNative, const std::string& name);

private:
    std::shared_ptr<CKeptArchiveIndexes> m_indexes;
};

// A loose file that overrides an archive entry.
struct LooseOverride {
    std::string fileName;         // the loose file's name in its folder
    std::string archiveTreePath;  // the archive whose entry it overrides
    std::string entryName;        // that entry's name, as listed
};

// For the files of one folder (a tree path below dataFolder, also a tree
// path), the archive entries they override: an archive in the folder or in a
// folder above it, up to the data folder, holding the file's path relative to
// that folder. The nearest archive wins; archives of one folder in listing order.
std::vector<LooseOverride> FindLooseOverrides(const std::string& folderTreePath, const std::string& dataFolder,
                                              const std::vector<std::string>& fileNames, CArchiveNames& names);

}  // namespace velquor
