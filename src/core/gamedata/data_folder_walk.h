#pragma once
// The one walk over the data folder: every archive entry and loose file in
// the order the data tree shows them, each with its counterpart (the archive
// original of a loose copy, the loose copy of an entry) and whether it is the
// copy the game reads. The data folder's search, velquor-cli overrides and the
// checks all take their files from here, so they agree on which files exist.
//
// The tree's rules decide what is reached: a folder's names in listing order;
// names without an extension are folders and are gone into, ".mob" files are
// archives, whose file entries stand at the archive's place in archive order
// (folder entries and entries whose name cannot be read left out); a folder
// whose name has an extension is not gone into, and a folder reached twice
// (through a link) is gone through once. The game's own rules give the
// counterparts: an entry's loose copy is found as CLooseCopyFinder finds it,
// a loose file's original as FindLooseOverrides finds it (the nearest archive).

#include "core/archive/archive_index.h"
#include "core/archive/kept_archive_indexes.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velquor {

struct DataFolderItem {
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    enum class Kind { Entry, Loose };

    Kind kind = Kind::Loose;
    std::string treePath;
    std::uint64_t size = 0;  // as the archive or the folder tells

    // Entries: the archive, the entry's name as listed ("\" separators), its
    // place in the archive's order, its CRC-32 and the index it was read from.
    std::string archiveTreePath;
    std::string entryName;
    std::int64_t entryIndex = -1;
    std::uint32_t crc = 0;
    std::shared_ptr<const CArchiveIndex> archiveIndex;

    // Loose files: where the file lies.
    std::string nativePath;

    // The counterpart: an entry's loose copy, or the archive entry a loose
    // file overrides; empty when there is none.
    std::string counterpartTreePath;
    std::string counterpartNative;    // an entry's loose copy, native
    std::size_t counterpart = kNone;  // the counterpart's item, where the walk reaches it

    // The game reads this copy: an entry without a loose copy, or a loose
    // file that is the copy its entry's name leads the game to (or, with no
    // entry, the first of the loose files whose paths differ only in case).
    bool gameReads = true;

    bool IsEntry() const { return kind == Kind::Entry; }
    bool IsLoose() const { return kind == Kind::Loose; }
};

// An archive that cannot be opened, and where it stands among the items.
struct UnreadableArchive {
    std::string treePath;
    std::string reason;
    std::size_t before = 0;  // the number of items that come before it
};

struct DataFolderWalk {
    std::vector<DataFolderItem> items;
    std::vector<UnreadableArchive> unreadable;
    bool stopped = false;
};

// Walks the data folder (a tree path). Archive indexes come from kept (and
// are kept there when made now) when given. Stops early, with stopped set,
// when stop becomes true.
DataFolderWalk WalkDataFolder(const std::string& dataFolder, const std::atomic<bool>* stop = nullptr,
                              std::shared_ptr<CKeptArchiveIndexes> kept = nullptr);

}  // namespace velquor
