/*
 * Reads zip archives through minizip: CZipReader holds one open handle and moves a current-entry
 * position over the central directory. It reads each entry's record into ZipEntryInfo and writes
 * the current entry to disk. SeekFirst, SeekNext, SeekEntry and FindEntry only move that shared
 * position, so ReadCurrentInfo and ExtractCurrent act on whatever entry was reached last. Entry
 * names have "/" turned into "\", and output paths and folder creation split on "\". Methods that
 * read the archive return false or zero while no handle is open.
 */
#include "archive/zip_reader.h"

#include "archive/archive_file_functions.h"
#include "platform/file_reading.h"
#include "platform/file_system.h"
#include "platform/file_times.h"
#include "platform/file_writing.h"
#include "platform/native_path.h"
#include "platform/path_rules.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace velquor {
namespace {

// The class keeps the handle as an untyped pointer; this gives it back minizip's type for each
// call.
unzFile Handle(void* handle) { return static_cast<unzFile>(handle); }

// The text in a buffer that minizip filled with `stored` bytes: at most the
// buffer's capacity, and never past a NUL (names are C strings to everyone
// who uses them, so a NUL ends a name here too).
std::string TextFromBuffer(const char* buffer, std::size_t capacity, unsigned long stored) {
    // For example, a 256-byte buffer with a stored length of 300 yields at most 256 characters,
    // and a NUL at offset 10 shortens the text to 10.
    const std::size_t length = std::min<std::size_t>(capacity, stored);
    return std::string(buffer, ::strnlen(buffer, length));
}

// True when the file begins with an end-of-central-directory record, as an
// archive without entries does.
bool StartsWithEndRecord(const std::string& nativePath) {
    CReadOnlyFile file;
    unsigned char signature[4] = {};
    const bool read = file.Open(nativePath) && file.ReadAt(0, signature, sizeof signature) == sizeof signature;
    return read && signature[0] == 'P' && signature[1] == 'K' && signature[2] == 5 && signature[3] == 6;
}

}  // namespace

CZipReader::CZipReader(const char* archivePath) {
    // A null path leaves the reader closed until OpenArchive is called.
    if (archivePath) OpenArchive(archivePath);
}

CZipReader::~CZipReader() { CloseArchive(); }

bool CZipReader::OpenArchive(const char* archivePath) {
    // Any earlier handle is released first, so a failed open leaves the reader closed.
    CloseArchive();
    if (!archivePath) return false;
    const std::string native = ToNativePath(archivePath);
    if (!FitsPathLimit(native)) return false;
    zlib_filefunc64_def functions{};
    FillArchiveFileFunctions(functions);
    archiveHandle = unzOpen2_64(native.c_str(), &functions);
    // A second attempt, with FillArchiveFileFunctions given true, is made only when the first
    // failed and the file starts with an end-of-central-directory signature.
    if (!archiveHandle && StartsWithEndRecord(native)) {
        FillArchiveFileFunctions(functions, true);
        archiveHandle = unzOpen2_64(native.c_str(), &functions);
    }
    if (!archiveHandle) return false;
    const std::string path = archivePath;
    // The default target is the archive path without its last extension: "D:\sets\maps.zip" gives
    // "D:\sets\maps"; with no dot, rfind returns npos and the whole path is kept.
    targetFolder = path.substr(0, std::min(path.rfind('.'), path.size()));
    return true;
}

bool CZipReader::CloseArchive() {
    // Closes any entry left open before closing the archive; only the archive close decides the
    // result.
    if (!archiveHandle) return false;
    unzCloseCurrentFile(Handle(archiveHandle));
    const int result = unzClose(Handle(archiveHandle));
    archiveHandle = nullptr;
    return result == UNZ_OK;
}

std::int64_t CZipReader::CountEntries() {
    // Zero stands alike for no archive, an unreadable header and an empty archive.
    if (!archiveHandle) return 0;
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(Handle(archiveHandle), &global) != UNZ_OK) return 0;
    // A zip64 record can claim any count; the walk stops at the real end anyway.
    return global.number_entry > static_cast<ZPOS64_T>(INT64_MAX) ? INT64_MAX
                                                                  : static_cast<std::int64_t>(global.number_entry);
}

bool CZipReader::SeekEntry(std::int64_t index) {
    // Steps from the first entry, so index 3 costs one SeekFirst and three SeekNext calls; each
    // call also rereads the count.
    if (!archiveHandle || index < 0 || index >= CountEntries()) return false;
    SeekFirst(nullptr);
    for (std::int64_t i = 0; i < index; ++i) {
        if (!SeekNext(nullptr)) return false;
    }
    return true;
}

bool CZipReader::ReadEntryInfo(std::int64_t index, ZipEntryInfo& info) {
    if (!archiveHandle || !SeekEntry(index)) return false;
    return ReadCurrentInfo(info);
}

bool CZipReader::ReadCurrentInfo(ZipEntryInfo& info) {
    if (!archiveHandle) return false;
    // Reset first, so on failure the caller sees empty fields rather than the previous entry's.
    info = ZipEntryInfo{};
    unz_file_info record{};
    char name[kZipNameCapacity];
    char comment[kZipCommentCapacity];
    // The extra field is not requested; name and comment are limited to the local buffers by
    // TextFromBuffer.
    if (unzGetCurrentFileInfo(Handle(archiveHandle), &record, name, sizeof name, nullptr, 0, comment, sizeof comment) !=
        UNZ_OK)
        return false;
    info.name = TextFromBuffer(name, sizeof name, record.size_filename);
    info.comment = TextFromBuffer(comment, sizeof comment, record.size_file_comment);
    info.versionMadeBy = static_cast<std::uint32_t>(record.version);
    info.versionNeeded = static_cast<std::uint32_t>(record.version_needed);
    info.flags = static_cast<std::uint32_t>(record.flag);
    info.method = static_cast<std::uint32_t>(record.compression_method);
    info.dosDateTime = static_cast<std::uint32_t>(record.dosDate);
    info.crc32 = static_cast<std::uint32_t>(record.crc);
    info.packedSize = static_cast<std::uint32_t>(record.compressed_size);
    info.unpackedSize = static_cast<std::uint32_t>(record.uncompressed_size);
    info.internalAttributes = static_cast<std::uint32_t>(record.internal_fa);
    info.externalAttributes = static_cast<std::uint32_t>(record.external_fa);
    // A folder entry is one whose name ends in a separator: "maps/" becomes "maps\" with isFolder
    // set.
    std::replace(info.name.begin(), info.name.end(), '/', '\\');
    info.isFolder = !info.name.empty() && info.name.back() == '\\';
    return true;
}

bool CZipReader::ReadExtensionMatch(const char* extension, bool& matches) {
    ZipEntryInfo info;
    if (!ReadCurrentInfo(info)) return false;
    const std::size_t dot = info.name.rfind('.');
    // The extension is given without its dot and compared, ignoring case, with the text after the
    // name's last dot: "tex\Rock.PNG" matches "png"; a name with no dot never matches.
    matches = dot != std::string::npos && EqualsIgnoringCase(std::string_view(info.name).substr(dot + 1), extension);
    return true;
}

bool CZipReader::SeekFirst(const char* extension) {
    if (!archiveHandle) return false;
    if (unzGoToFirstFile(Handle(archiveHandle)) != UNZ_OK) return false;
    if (!extension || !*extension) return true;
    bool matches = false;
    if (!ReadExtensionMatch(extension, matches)) return false;
    // When the first entry does not match, the search continues forward from it.
    return matches || SeekNext(extension);
}

bool CZipReader::SeekNext(const char* extension) {
    if (!archiveHandle) return false;
    const bool filtered = extension && *extension;
    for (;;) {
        // Ends with false at the end of the list or on any minizip error.
        if (unzGoToNextFile(Handle(archiveHandle)) != UNZ_OK) return false;
        if (!filtered) return true;
        bool matches = false;
        if (!ReadExtensionMatch(extension, matches)) return false;
        if (matches) return true;
    }
}

bool CZipReader::FindEntry(const char* name, bool matchBareName) {
    if (!archiveHandle || !name) return false;
    // Case sensitivity 2 tells minizip to compare names ignoring case.
    if (unzLocateFile(Handle(archiveHandle), name, 2) == UNZ_OK) return true;
    // Names stored with "\" separators (some Windows tools write them) are
    // not found above: compare once more with every name as it is listed,
    // noting the first bare-name match on the way.
    std::string wanted = name;
    std::replace(wanted.begin(), wanted.end(), '/', '\\');
    unz64_file_pos bareMatch{};
    bool haveBareMatch = false;
    for (int step = unzGoToFirstFile(Handle(archiveHandle)); step == UNZ_OK;
         step = unzGoToNextFile(Handle(archiveHandle))) {
        ZipEntryInfo info;
        if (!ReadCurrentInfo(info)) break;
        // An exact match ends the search at once, even after a bare-name match was noted.
        if (EqualsIgnoringCase(info.name, wanted)) return true;
        const std::size_t slash = info.name.rfind('\\');
        // Only the first bare-name match is kept; it compares the text after the entry's last "\"
        // with name as given, so "a.png" finds "data\a.png".
        if (matchBareName && !haveBareMatch && slash != std::string::npos &&
            EqualsIgnoringCase(std::string_view(info.name).substr(slash + 1), name)) {
            haveBareMatch = unzGetFilePos64(Handle(archiveHandle), &bareMatch) == UNZ_OK;
        }
    }
    // Without any match the position stays wherever the walk stopped.
    return haveBareMatch && unzGoToFilePos64(Handle(archiveHandle), &bareMatch) == UNZ_OK;
}

bool CZipReader::SetTargetFolder(const std::string& folder) {
    // An empty folder would put entries at the root of the drive.
    if (folder.empty()) return false;
    const std::string native = ToNativePath(folder);
    if (!FitsPathLimit(native)) return false;
    // A path that exists as a file cannot be a target.
    if (PathExists(native) && !IsFolder(native)) return false;
    // Stored before the folder is made, so it stays changed even when MakeFolderPath fails.
    targetFolder = folder;
    return MakeFolderPath(folder);
}

std::string CZipReader::OutputPath(const std::string& folder, const std::string& entryName, bool flattenPath) {
    std::string path = folder;
    // Exactly one "\" goes between folder and name: "C:\tmp" with "maps\a.dat" gives
    // "C:\tmp\maps\a.dat", or "C:\tmp\a.dat" when flattenPath drops the entry's folders.
    if (path.empty() || path.back() != '\\') path += '\\';
    if (flattenPath) {
        const std::size_t slash = entryName.rfind('\\');
        path += slash == std::string::npos ? entryName : entryName.substr(slash + 1);
    } else {
        path += entryName;
    }
    return path;
}

bool CZipReader::ExtractCurrent(const char* folder, bool flattenPath) {
    if (!archiveHandle) return false;
    // A null folder uses targetFolder, set by OpenArchive or SetTargetFolder.
    const std::string folderPath = folder ? std::string(folder) : targetFolder;
    if (folderPath.empty()) return false;
    if (!MakeFolderPath(folderPath)) return false;
    ZipEntryInfo info;
    if (!ReadCurrentInfo(info)) return false;
    // A name that could reach outside the folder is listed but never written.
    if (!IsSafeEntryName(info.name)) return false;
    // A folder entry counts as extracted once the target folder exists; nothing is written for it.
    if (info.isFolder) return true;
    // Without the password the bytes would be the cipher text, not the entry.
    if (info.flags & 1u) return false;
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
        // unzReadCurrentFile returns the bytes read, zero at the entry's end and a negative code
        // on error; a failed write is marked -1, so only a clean end leaves delivered at zero.
        if (delivered <= 0) break;
        if (!output.WriteAll(buffer.data(), static_cast<std::size_t>(delivered))) {
            delivered = -1;
            break;
        }
    }
    output.Close();
    // Data whose checksum does not match is damaged: the copy is not the entry.
    const int closed = unzCloseCurrentFile(Handle(archiveHandle));
    if (delivered != 0 || closed == UNZ_CRCERROR) return false;
    // Runs after the output is closed; its result does not change the return value.
    StampEntryTime(outputPath, info.dosDateTime);
    return true;
}

bool CZipReader::MakeFolderPath(const std::string& path) {
    if (path.empty()) return false;
    const std::string native = ToNativePath(path);
    // An existing path succeeds only when it is a folder.
    if (PathExists(native)) return IsFolder(native);
    const std::size_t slash = path.rfind('\\');
    // A path with no "\" is not made here and counts as done; for "C:\a\b" the recursion reaches
    // "C:", then makes "C:\a" and "C:\a\b" in that order.
    if (slash == std::string::npos) return true;
    if (!MakeFolderPath(path.substr(0, slash))) return false;
    return MakeFolder(native);
}

bool CZipReader::MakeParentFolders(const std::string& filePath) {
    const std::size_t slash = filePath.rfind('\\');
    // A file path with no "\" has no parent to make and fails.
    if (slash == std::string::npos) return false;
    return MakeFolderPath(filePath.substr(0, slash));
}

bool CZipReader::StampEntryTime(const std::string& filePath, std::uint32_t dosDateTime) {
    return SetFileTimeFromDos(ToNativePath(filePath), dosDateTime);
}

}  // namespace velquor
