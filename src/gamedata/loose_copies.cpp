#include "gamedata/loose_copies.h"

#include "platform/file_reading.h"
#include "platform/path_rules.h"

#include <zlib.h>

#include <memory>

namespace velquor {

std::string FoldedName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) c = static_cast<char>(UpperCaseOf(static_cast<unsigned char>(c)));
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

std::string CLooseCopyFinder::Find(std::string_view entryName) {
    if (!IsSafeEntryName(entryName)) return {};
    std::string path = m_archiveFolder;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t slash = entryName.find_first_of("\\/", begin);
        const bool last = slash == std::string_view::npos;
        const std::string name(entryName.substr(begin, (last ? entryName.size() : slash) - begin));
        if (name.empty()) return {};
        const Folder& folder = Read(path);
        auto hit = folder.exact.find(name);
        const FolderEntry* entry = hit != folder.exact.end() ? &hit->second : nullptr;
        if (!entry) {
            auto folded = folder.folded.find(FoldedName(name));
            if (folded != folder.folded.end()) entry = &folded->second;
        }
        if (!entry || entry->isFolder != !last) return {};
        path += '/';
        path += entry->name;
        if (last) return path;
        begin = slash + 1;
    }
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
