#pragma once
// Which copy the game reads. A loose file beside an archive (the archive's
// folder, then the entry's path) overrides the archive's entry; the game
// finds it as Wine finds any file, each component in any letter case.

#include "core/platform/file_system.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velquor {

// Finds the loose copies of the entries of one archive. Each folder below the
// archive's folder is read at most once, so a listing of many entries costs
// one lookup per entry and one read per folder.
class CLooseCopyFinder {
public:
    // archiveFolder: the native folder that holds the archive.
    explicit CLooseCopyFinder(std::string archiveFolder);

    // The native path of the entry's loose copy (a file), or empty when it has
    // none. entryName: as listed, "\" or "/" separators.
    std::string Find(std::string_view entryName);

private:
    struct Folder {
        std::unordered_map<std::string, FolderEntry> exact;   // by name
        std::unordered_map<std::string, FolderEntry> folded;  // by upper-case name, the first in listing order
        // A bit for the hash of each upper-case name: most entries have no
        // loose copy, and a clear bit tells so without making a string.
        std::array<std::uint64_t, 16> maybe{};
    };
    const Folder& Read(const std::string& nativeFolder);
    // The entry's folder found on disk (folder: the entry's path up to its
    // last separator), or nullptr when there is none such.
    const Folder* FindFolder(std::string_view folder, std::string& nativePath);
    static const FolderEntry* FindName(const Folder& folder, const std::string& name);

    std::string m_archiveFolder;
    std::unordered_map<std::string, Folder> m_folders;
    // Archives list the entries of one folder together: the folder of the
    // entry before is found once for all of them.
    bool m_haveLast = false;
    std::string m_lastFolder;
    std::string m_lastNativePath;
    const Folder* m_lastFound = nullptr;
    const unsigned char* m_upperCase;  // the code page's upper case of each byte
};

enum class CopyState { Unknown, Same, Differs };

// The loose copy holds the entry's bytes when it has the entry's size and
// CRC-32; Unknown when it cannot be read.
CopyState CompareLooseCopy(const std::string& looseNative, std::uint64_t entrySize, std::uint32_t entryCrc);

// The code page's upper case of a name, for lookups without regard to case.
std::string FoldedName(std::string_view name);

}  // namespace velquor
