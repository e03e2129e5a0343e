#include "core/gamedata/loose_copies.h"

#include "core/platform/file_reading.h"
#include "core/platform/native_path.h"
#include "core/platform/path_rules.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <memory>

namespace velquor {

namespace {

// The code page's upper case as a table: it runs for every entry of an archive.
const std::array<unsigned char, 256>& UpperCaseTable() {
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> upper{};
        for (int c = 0; c < 256; ++c) upper[std::size_t(c)] = UpperCaseOf(static_cast<unsigned char>(c));
        return upper;
    }();
    return table;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A hash of the upper case of the characters from the end of text back to its
// last separator (or its start), which it gives in tailStart: the same for a
// file name of a folder and for the last component of an entry name, which
// it finds in the same pass.
std::uint32_t FoldedTailHash(std::string_view text, const unsigned char* upper, std::size_t& tailStart) {
    std::uint32_t hash = 0;
    std::size_t i = text.size();
    for (; i > 0 && !IsSeparator(text[i - 1]); --i)
        hash = std::rotl(hash, 5) ^ upper[static_cast<unsigned char>(text[i - 1])];
    tailStart = i;
    return hash;
}

// The bit of a hash in Folder::maybe.
std::uint32_t MaybeBit(std::uint32_t hash) { return (hash * 0x9E3779B1u) >> 22; }

}  // namespace

std::string FoldedName(std::string_view name) {
    const std::array<unsigned char, 256>& upper = UpperCaseTable();
    std::string folded(name);
    for (char& c : folded) c = static_cast<char>(upper[static_cast<unsigned char>(c)]);
    return folded;
}

CLooseCopyFinder::CLooseCopyFinder(std::string archiveFolder)
    : m_archiveFolder(std::move(archiveFolder)), m_upperCase(UpperCaseTable().data()) {}

const CLooseCopyFinder::Folder& CLooseCopyFinder::Read(const std::string& nativeFolder) {
    auto found = m_folders.find(nativeFolder);
    if (found != m_folders.end()) return found->second;
    Folder folder;
    for (FolderEntry& entry : ListFolder(nativeFolder)) {
        std::size_t tailStart = 0;
        const std::uint32_t bit = MaybeBit(FoldedTailHash(entry.name, m_upperCase, tailStart));
        folder.maybe[bit / 64] |= std::uint64_t{1} << (bit % 64);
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
    if (folded->second.name == name) return &folded->second;
    auto hit = folder.exact.find(name);
    return hit != folder.exact.end() ? &hit->second : &folded->second;
}

const CLooseCopyFinder::Folder* CLooseCopyFinder::FindFolder(std::string_view folder, std::string& nativePath) {
    nativePath = m_archiveFolder;
    const Folder* found = &Read(nativePath);
    for (std::size_t begin = 0; begin < folder.size();) {
        std::size_t slash = begin;
        while (slash < folder.size() && !IsSeparator(folder[slash])) ++slash;
        const std::string name(folder.substr(begin, slash - begin));
        if (name.empty()) return nullptr;
        const FolderEntry* entry = FindName(*found, name);
        if (!entry || !entry->isFolder) return nullptr;
        nativePath += kNativeSeparator;
        nativePath += entry->name;
        found = &Read(nativePath);
        begin = slash + 1;
    }
    return found;
}

std::string CLooseCopyFinder::Find(std::string_view entryName) {
    // This runs for every entry of an archive and almost always finds
    // nothing: the name is looked at in place, and only a name whose bit is
    // set in its folder is checked and looked up in full.
    std::size_t nameStart = 0;
    const std::uint32_t hash = FoldedTailHash(entryName, m_upperCase, nameStart);
    const std::string_view name = entryName.substr(nameStart);
    const std::string_view folder = entryName.substr(0, nameStart == 0 ? 0 : nameStart - 1);
    // An empty component anywhere ("a//b", "a/", "/a") names no file.
    if (name.empty() || (nameStart > 0 && (folder.empty() || IsSeparator(folder.back())))) return {};
    if (!m_haveLast || folder != m_lastFolder) {
        m_lastFound = FindFolder(folder, m_lastNativePath);
        m_lastFolder = folder;
        m_haveLast = true;
    }
    if (!m_lastFound) return {};
    const std::uint32_t bit = MaybeBit(hash);
    if (!(m_lastFound->maybe[bit / 64] >> (bit % 64) & 1)) return {};
    if (!IsSafeEntryName(entryName)) return {};
    const FolderEntry* entry = FindName(*m_lastFound, std::string(name));
    if (!entry || entry->isFolder) return {};
    return m_lastNativePath + kNativeSeparator + entry->name;
}

CopyState CompareLooseCopy(const std::string& looseNative, std::uint64_t entrySize, std::uint32_t entryCrc) {
    CReadOnlyFile file;
    if (!file.Open(looseNative)) return CopyState::Unknown;
    if (file.Size() != entrySize) return CopyState::Differs;
    constexpr std::size_t kChunk = 1 << 20;
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[kChunk]);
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
