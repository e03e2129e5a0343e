/*
 * Finds loose files on disk that stand for archive entries, matching each path component against
 * folder listings without regard to letter case, and tells whether such a file has the entry's
 * content. CLooseCopyFinder reads each folder's listing once and keeps it by native path, indexed
 * both by exact name and by folded name. FindFolder walks from the archive folder through these
 * listings, and Find remembers the last folder it resolved, so successive entries in one folder
 * skip the walk. CompareLooseCopy then checks the file's size and its zlib CRC-32.
 */
#include "gamedata/loose_copies.h"

#include "platform/file_reading.h"
#include "platform/path_rules.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <memory>

namespace velquor {

std::string FoldedName(std::string_view name) {
    // The code page's upper case as a table: this runs for every entry of an archive.
    static const std::array<unsigned char, 256> kUpper = [] {
        std::array<unsigned char, 256> table{};
        for (int c = 0; c < 256; ++c) table[std::size_t(c)] = UpperCaseOf(static_cast<unsigned char>(c));
        return table;
    }();
    std::string folded(name);
    for (char& c : folded) c = static_cast<char>(kUpper[static_cast<unsigned char>(c)]);
    return folded;
}

CLooseCopyFinder::CLooseCopyFinder(std::string archiveFolder) : m_archiveFolder(std::move(archiveFolder)) {}

const CLooseCopyFinder::Folder& CLooseCopyFinder::Read(const std::string& nativeFolder) {
    auto found = m_folders.find(nativeFolder);
    if (found != m_folders.end()) return found->second;
    Folder folder;
    for (FolderEntry& entry : ListFolder(nativeFolder)) {
        folder.folded.emplace(FoldedName(entry.name), entry);  // the first of a case-folded name stays
        folder.exact.emplace(entry.name, std::move(entry));
    }
    return m_folders.emplace(nativeFolder, std::move(folder)).first->second;
}

const FolderEntry* CLooseCopyFinder::FindName(const Folder& folder, const std::string& name) {
    // Most entries have no loose copy: one lookup tells, since a name of the
    // exact case is among those of any case.
    auto folded = folder.folded.find(FoldedName(name));
    if (folded == folder.folded.end()) return nullptr;
    // When the folded hit already has the exact spelling it is returned; otherwise an exact-case
    // entry wins, and failing that the first listed entry of that folded name.
    if (folded->second.name == name) return &folded->second;
    auto hit = folder.exact.find(name);
    return hit != folder.exact.end() ? &hit->second : &folded->second;
}

const CLooseCopyFinder::Folder* CLooseCopyFinder::FindFolder(std::string_view folder, std::string& nativePath) {
    nativePath = m_archiveFolder;
    const Folder* found = &Read(nativePath);
    // Each component must name a folder in the current listing, and the path is built from the
    // listing's own spelling, so "DATA/maps" can resolve to "Data/Maps" on disk; an empty
    // component fails.
    for (std::size_t begin = 0; begin < folder.size();) {
        std::size_t slash = begin;
        while (slash < folder.size() && folder[slash] != '\\' && folder[slash] != '/') ++slash;
        const std::string name(folder.substr(begin, slash - begin));
        if (name.empty()) return nullptr;
        const FolderEntry* entry = FindName(*found, name);
        if (!entry || !entry->isFolder) return nullptr;
        nativePath += '/';
        nativePath += entry->name;
        found = &Read(nativePath);
        begin = slash + 1;
    }
    return found;
}

std::string CLooseCopyFinder::Find(std::string_view entryName) {
    if (!IsSafeEntryName(entryName)) return {};
    std::size_t lastSlash = entryName.size();
    while (lastSlash > 0 && entryName[lastSlash - 1] != '\\' && entryName[lastSlash - 1] != '/') --lastSlash;
    // lastSlash becomes the index of the last separator, or npos when there is none: "a/b.txt"
    // gives folder "a" and name "b.txt".
    lastSlash = lastSlash == 0 ? std::string_view::npos : lastSlash - 1;
    const std::string_view folder =
        lastSlash == std::string_view::npos ? std::string_view() : entryName.substr(0, lastSlash);
    const std::string name(lastSlash == std::string_view::npos ? entryName : entryName.substr(lastSlash + 1));
    // An empty component anywhere ("a//b", "a/") names no file.
    if (name.empty() ||
        (lastSlash != std::string_view::npos && (folder.empty() || folder.back() == '\\' || folder.back() == '/')))
        return {};
    // Successive entries in one folder reuse the last walk, and a folder that was not found is
    // remembered too, as a null m_lastFound.
    if (!m_haveLast || folder != m_lastFolder) {
        m_lastFound = FindFolder(folder, m_lastNativePath);
        m_lastFolder = folder;
        m_haveLast = true;
    }
    if (!m_lastFound) return {};
    const FolderEntry* entry = FindName(*m_lastFound, name);
    if (!entry || entry->isFolder) return {};
    return m_lastNativePath + '/' + entry->name;
}

CopyState CompareLooseCopy(const std::string& looseNative, std::uint64_t entrySize, std::uint32_t entryCrc) {
    CReadOnlyFile file;
    if (!file.Open(looseNative)) return CopyState::Unknown;
    // A size mismatch settles the result without reading; a failed open or a failed read gives
    // Unknown rather than Differs.
    if (file.Size() != entrySize) return CopyState::Differs;
    constexpr std::size_t kChunk = 1 << 20;
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[kChunk]);
    // crc32 with a null buffer returns zlib's initial value, and the 1 MiB chunks are then folded
    // in, in order.
    uLong crc = crc32(0L, Z_NULL, 0);
    for (std::uint64_t offset = 0; offset < entrySize;) {
        const std::size_t got = file.ReadAt(offset, buffer.get(), kChunk);
        if (got == 0) return CopyState::Unknown;
        crc = crc32(crc, buffer.get(), static_cast<uInt>(got));
        offset += got;
    }
    return crc == entryCrc ? CopyState::Same : CopyState::Differs;
}

}  // namespace velquor
