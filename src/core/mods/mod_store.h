#pragma once
// The mod store of one data folder: a folder beside it (named after it, with
// ".velquor-mods"), which the game never reads. In it:
//
//   manifest.txt          the installed packages (see mod_manifest.h); none when missing
//   journal.txt           an operation under way or cut short (see mod_journal.h)
//   lock                  held by the process that changes the store or its data folder
//   files/<hash>          every version of a file that an installed package wrote or
//                         replaced, named by the SHA-256 of its bytes
//   kept/<mod>/<path>     users' edits moved aside when an uninstall put back what
//                         lay below them
//   merges/<layer>        for each layer that holds a merged copy rather than a
//                         package's file, what it was merged from (merge_record.h)
//
// Files are written whole through a temporary file and renamed into place,
// with the file and its folder synced, so each lands completely or not at all.

#include "core/mods/mod_journal.h"
#include "core/mods/mod_manifest.h"
#include "core/platform/file_lock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velquor {

// The largest file a package may hold or the store keeps: each is held in
// memory whole while it is compared, hashed and written.
inline constexpr std::uint64_t kMaxModFileBytes = std::uint64_t{1} << 30;

class CModStore {
public:
    // dataFolderNative: the data folder's native path, in the case it has on disk.
    explicit CModStore(const std::string& dataFolderNative);

    // The store's folder for a data folder: beside it, its name and ".velquor-mods".
    static std::string FolderFor(const std::string& dataFolderNative);

    const std::string& Folder() const { return m_folder; }
    bool Exists() const;
    // Makes the store's folders; false with a reason when it cannot.
    bool Create(std::string& error);
    // Takes the store's lock for as long as the object lives; busy when
    // another process holds it.
    bool Lock(bool& busy, std::string& error);

    std::string BlobPath(std::string_view hash) const;
    bool HasBlob(std::string_view hash) const;
    // Keeps bytes under their hash (nothing to do when kept already).
    bool WriteBlob(std::string_view bytes, std::string_view hash, std::string& error);
    // The kept bytes of a hash; false when missing or when they no longer
    // have that hash (a damaged store is never written back into a data folder).
    bool ReadBlob(std::string_view hash, std::string& bytes, std::string& error) const;
    // Every hash kept, in no particular order.
    std::vector<std::string> BlobHashes() const;

    // The manifest; an empty one when there is none yet.
    bool ReadManifest(ModManifest& manifest, std::string& error) const;
    bool WriteManifest(std::string_view text, std::string& error);

    // The journal left by an operation, if any.
    bool ReadJournal(std::optional<ModJournal>& journal, std::string& error) const;
    bool WriteJournal(const ModJournal& journal, std::string& error);
    bool RemoveJournal(std::string& error);

    // The record of the merged copy a layer of that name holds; none when
    // the layer holds none (a package's layer), or its record is unreadable.
    std::optional<std::string> ReadMergeRecord(std::string_view layer) const;
    bool WriteMergeRecord(std::string_view layer, std::string_view text, std::string& error);

    // The native path of a place below the kept folder ("\" separators).
    std::string KeptPath(std::string_view keptRelative) const;
    // Keeps a user's file below the kept folder at keptRelative, or, when
    // another file stands there already, at the same name with " (2)", " (3)"
    // ... before its extension; a place that holds these bytes already is
    // taken as it is. The native path where the bytes are; empty on failure.
    std::string KeepUserFile(std::string_view keptRelative, std::string_view bytes, std::string& error);

private:
    std::string Path(std::string_view name) const;

    std::string m_folder;
    CFileLock m_lock;
};

}  // namespace velquor
