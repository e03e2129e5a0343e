/*
 * Opens one zip archive with minizip but answers counting, listing and lookups from a
 * CArchiveIndex; minizip is used only to reach and inflate an entry's data. OpenArchive takes a
 * given index if it still matches the file, or builds one, then opens minizip with file functions
 * set for the same padding the index used. m_current is an entry number in that index;
 * ExtractCurrent and ReadCurrent move minizip to it through the directory offset and number the
 * index stores, then open, read and close minizip's current file. The folder helpers work on
 * "\"-separated paths, recursing towards the top.
 */
#include "core/archive/zip_reader.h"

#include "core/archive/archive_file_functions.h"
#include "core/platform/file_system.h"
#include "core/platform/file_times.h"
#include "core/platform/file_writing.h"
#include "core/platform/native_path.h"
#include "core/platform/path_rules.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <vector>

namespace velquor {
namespace {

unzFile Handle(void* handle) { return static_cast<unzFile>(handle); }

}  // namespace

CZipReader::CZipReader(const char* archivePath) {
    if (archivePath) OpenArchive(archivePath);
}

CZipReader::~CZipReader() { CloseArchive(); }

bool CZipReader::OpenArchive(const char* archivePath) { return OpenArchive(archivePath, nullptr); }

bool CZipReader::OpenArchive(const char* archivePath, std::shared_ptr<const CArchiveIndex> index) {
    // Closing first means any failure below leaves the reader closed, with no index and no current
    // entry.
    CloseArchive();
    if (!archivePath) return false;
    const std::string native = ToNativePath(archivePath);
    if (!FitsPathLimit(native)) return false;
    // An index made while the file was different is not used; the directory is read again instead.
    if (!index || !index->IsCurrentFor(native)) index = CArchiveIndex::Build(native);
    if (!index) return false;
    zlib_filefunc64_def functions{};
    // minizip must be shown the same bytes the index was built from, padded or not, so that the
    // stored positions match.
    FillArchiveFileFunctions(functions, index->OpensPadded());
    archiveHandle = unzOpen2_64(native.c_str(), &functions);
    if (!archiveHandle) return false;
    // The index is kept only once minizip has opened the archive.
    m_index = std::move(index);
    m_current = m_index->Count() > 0 ? 0 : kNoEntry;
    const std::string path = archivePath;
    // Example: "C:\maps\a.mob" gives "C:\maps\a"; with no "." rfind gives npos and min keeps the
    // whole path.
    targetFolder = path.substr(0, std::min(path.rfind('.'), path.size()));
    return true;
}

bool CZipReader::CloseArchive() {
    if (!archiveHandle) return false;
    // Any entry still open is closed before the archive itself.
    unzCloseCurrentFile(Handle(archiveHandle));
    const int result = unzClose(Handle(archiveHandle));
    archiveHandle = nullptr;
    m_index.reset();
    m_current = kNoEntry;
    return result == UNZ_OK;
}

// The count is the index's, not the one in minizip's global information.
std::int64_t CZipReader::CountEntries() { return archiveHandle ? m_index->Count() : 0; }

bool CZipReader::SeekEntry(std::int64_t index) {
    if (!archiveHandle || index < 0 || index >= CountEntries()) return false;
    m_current = index;
    return true;
}

bool CZipReader::ReadEntryInfo(std::int64_t index, ZipEntryInfo& info) {
    if (!archiveHandle || !SeekEntry(index)) return false;
    return ReadCurrentInfo(info);
}

bool CZipReader::ReadCurrentInfo(ZipEntryInfo& info) {
    if (!archiveHandle) return false;
    return m_index->ReadInfo(m_current, info);
}

bool CZipReader::ReadExtensionMatch(const char* extension, bool& matches) {
    ZipEntryInfo info;
    if (!ReadCurrentInfo(info)) return false;
    const std::size_t dot = info.name.rfind('.');
    // Only the text after the last "." is compared; a name without "." never matches.
    matches = dot != std::string::npos && EqualsIgnoringCase(std::string_view(info.name).substr(dot + 1), extension);
    return true;
}

bool CZipReader::StepToNext() {
    if (m_current == kNoEntry) return false;
    if (m_current + 1 < m_index->Count()) {
        ++m_current;
        return true;
    }
    // Past the last entry the current one stays only when the index ended at the end record's
    // count; otherwise it is lost, and every later step fails at once.
    if (!m_index->EndsAtCount()) m_current = kNoEntry;
    return false;
}

bool CZipReader::SeekFirst(const char* extension) {
    if (!archiveHandle) return false;
    m_current = m_index->Count() > 0 ? 0 : kNoEntry;
    if (m_current == kNoEntry) return false;
    if (!extension || !*extension) return true;
    bool matches = false;
    if (!ReadExtensionMatch(extension, matches)) return false;
    // When the first entry does not match, the search goes on from it.
    return matches || SeekNext(extension);
}

bool CZipReader::SeekNext(const char* extension) {
    if (!archiveHandle) return false;
    const bool filtered = extension && *extension;
    for (;;) {
        if (!StepToNext()) return false;
        if (!filtered) return true;
        bool matches = false;
        // A failed read of an entry's information ends the search with false.
        if (!ReadExtensionMatch(extension, matches)) return false;
        if (matches) return true;
    }
}

bool CZipReader::FindEntry(const char* name, bool matchBareName) {
    if (!archiveHandle || !name) return false;
    // First the name as stored, as minizip's unzLocateFile(name, 2) finds it
    // (which searches only from a current entry); then as listed, so that
    // names stored with "\" separators (some Windows tools write them) are
    // found too; then, if asked, the bare name of an entry in a folder.
    std::int64_t found = m_current != kNoEntry ? m_index->FindStoredName(name) : -1;
    if (found < 0) found = m_index->FindListedName(name);
    if (found < 0 && matchBareName) found = m_index->FindBareName(name);
    if (found < 0) return false;
    m_current = found;
    return true;
}

bool CZipReader::SetTargetFolder(const std::string& folder) {
    // An empty folder would put entries at the root of the drive.
    if (folder.empty()) return false;
    const std::string native = ToNativePath(folder);
    if (!FitsPathLimit(native)) return false;
    // An existing file at that path is refused; an existing folder is taken.
    if (PathExists(native) && !IsFolder(native)) return false;
    targetFolder = folder;
    // The folder is stored before it is made, so it becomes the target even when making it fails.
    return MakeFolderPath(folder);
}

std::string CZipReader::OutputPath(const std::string& folder, const std::string& entryName, bool flattenPath) {
    std::string path = folder;
    // Example: folder "C:\out" and entry "maps\a.txt" give "C:\out\maps\a.txt", or "C:\out\a.txt"
    // with flattenPath.
    if (path.empty() || path.back() != '\\') path += '\\';
    if (flattenPath) {
        path += PathFileName(entryName);
    } else {
        path += entryName;
    }
    return path;
}

bool CZipReader::ExtractCurrent(const char* folder, bool flattenPath) {
    if (!archiveHandle) return false;
    // A null folder falls back to the folder set by OpenArchive or SetTargetFolder.
    const std::string folderPath = folder ? std::string(folder) : targetFolder;
    if (folderPath.empty()) return false;
    if (!MakeFolderPath(folderPath)) return false;
    ZipEntryInfo info;
    if (!ReadCurrentInfo(info)) return false;
    // A name that could reach outside the folder is listed but never written.
    if (!IsSafeEntryName(info.name)) return false;
    if (info.isFolder) return true;
    // Without the password the bytes would be the cipher text, not the entry.
    if (info.flags & 1u) return false;
    // The stored directory offset and entry number let minizip go straight to the entry without
    // walking the directory.
    const ZipEntryPosition position = m_index->Position(m_current);
    unz64_file_pos at{position.directoryOffset, position.number};
    if (unzGoToFilePos64(Handle(archiveHandle), &at) != UNZ_OK) return false;
    const std::string outputPath = OutputPath(folderPath, info.name, flattenPath);
    const std::string native = ToNativePath(outputPath);
    if (!FitsPathLimit(native)) return false;
    if (!MakeParentFolders(outputPath)) return false;

    CNewFile output(native);
    if (!output.IsOpen()) return false;
    if (unzOpenCurrentFile(Handle(archiveHandle)) != UNZ_OK) return false;  // the empty file stays
    std::vector<char> buffer(kBlockSize);
    int delivered = 0;
    for (;;) {
        delivered = unzReadCurrentFile(Handle(archiveHandle), buffer.data(), static_cast<unsigned>(buffer.size()));
        // 0 is the end of the data and a negative value a minizip error; a failed write is made -1
        // so that it too ends in false.
        if (delivered <= 0) break;
        if (!output.WriteAll(buffer.data(), static_cast<std::size_t>(delivered))) {
            delivered = -1;
            break;
        }
    }
    output.Close();
    // Data whose checksum does not match is damaged: the copy is not the entry.
    const int closed = unzCloseCurrentFile(Handle(archiveHandle));
    // A checksum mismatch is reported only when the entry is closed after all its data has been
    // read.
    if (delivered != 0 || closed == UNZ_CRCERROR) return false;
    // The result of stamping is not checked: an entry whose time cannot be set still counts as
    // extracted.
    StampEntryTime(outputPath, info.dosDateTime);
    return true;
}

bool CZipReader::ReadCurrent(std::string& bytes, std::uint64_t maxBytes, std::string& reason) {
    bytes.clear();
    ZipEntryInfo info;
    if (!archiveHandle || !ReadCurrentInfo(info)) {
        reason = "it cannot be read from its archive";
        return false;
    }
    if (info.isFolder) {
        reason = "it is a folder";
        return false;
    }
    if (info.flags & 1u) {
        reason = "it is encrypted";
        return false;
    }
    if (info.unpackedSize > maxBytes) {
        // Example: 5242880 gives "larger than 5 MB"; 1000 gives "larger than 1000 bytes"; sizes in
        // MB are rounded down.
        reason = maxBytes >= (1u << 20) ? "it is larger than " + std::to_string(maxBytes >> 20) + " MB"
                                        : "it is larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    const ZipEntryPosition position = m_index->Position(m_current);
    unz64_file_pos at{position.directoryOffset, position.number};
    if (unzGoToFilePos64(Handle(archiveHandle), &at) != UNZ_OK || unzOpenCurrentFile(Handle(archiveHandle)) != UNZ_OK) {
        reason = "it cannot be read from its archive";
        return false;
    }
    // minizip delivers no more than the size the entry states, checked
    // above; one byte more of room lets the last read find the end at once.
    bytes.resize(static_cast<std::size_t>(info.unpackedSize) + 1);
    std::size_t have = 0;
    int delivered = 0;
    while (have < bytes.size()) {
        // Each read asks for at most 1 GiB, so the count always fits minizip's unsigned length.
        const std::size_t room = std::min<std::size_t>(bytes.size() - have, std::size_t{1} << 30);
        delivered = unzReadCurrentFile(Handle(archiveHandle), bytes.data() + have, static_cast<unsigned>(room));
        if (delivered <= 0) break;
        have += static_cast<std::size_t>(delivered);
    }
    const int closed = unzCloseCurrentFile(Handle(archiveHandle));
    // The string is cut back to the bytes actually delivered.
    bytes.resize(std::min(have, bytes.size()));
    // As ExtractCurrent: data that ends before the stated size is what the
    // entry holds; data beyond it is not the entry the directory describes.
    if (delivered < 0 || closed == UNZ_CRCERROR || have > info.unpackedSize) {
        reason = closed == UNZ_CRCERROR ? "its data is damaged (the checksum does not match)" : "it cannot be inflated";
        bytes.clear();
        return false;
    }
    return true;
}

bool CZipReader::MakeFolderPath(const std::string& path) {
    if (path.empty()) return false;
    const std::string native = ToNativePath(path);
    // An existing path is not touched; the answer is whether it is a folder.
    if (PathExists(native)) return IsFolder(native);
    const std::size_t slash = path.rfind('\\');
    // Example: "C:\a\b" checks "C:\a\b", then "C:\a", then "C:"; the recursion stops at "C:"
    // without making it, then "C:\a" and "C:\a\b" are made in that order.
    if (slash == std::string::npos) return true;
    if (!MakeFolderPath(path.substr(0, slash))) return false;
    return MakeFolder(native);
}

bool CZipReader::MakeParentFolders(const std::string& filePath) {
    const std::size_t slash = filePath.rfind('\\');
    // A bare file name has no folder part to make, and fails.
    if (slash == std::string::npos) return false;
    return MakeFolderPath(filePath.substr(0, slash));
}

bool CZipReader::StampEntryTime(const std::string& filePath, std::uint32_t dosDateTime) {
    return SetFileTimeFromDos(ToNativePath(filePath), dosDateTime);
}

}  // namespace velquor
