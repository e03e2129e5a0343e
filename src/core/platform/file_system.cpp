/*
 * Queries and changes the file system on native paths: existence, folder and link tests, size and
 * write time, read-only state, resolved paths and containment, folder creation and sorted
 * listings. Windows uses file attributes and handles, while POSIX uses stat, lstat and dirent.
 * Most calls refuse an empty path before any system call.
 */
#include "core/platform/file_system.h"

#include "core/platform/native_path.h"
#include "core/platform/path_rules.h"

#include <algorithm>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace velquor {

#ifdef _WIN32

// The C library's stat on Windows has 32-bit sizes (it fails for files of
// 2 GiB and more) and whole seconds: the system's own attributes have neither limit.
bool PathExists(const std::string& nativePath) {
    return !nativePath.empty() && GetFileAttributesA(nativePath.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const std::string& nativePath) {
    if (nativePath.empty()) return false;
    const DWORD attributes = GetFileAttributesA(nativePath.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

FileStamp StampOf(const std::string& nativePath) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // A failed query or an empty path gives a default FileStamp.
    if (nativePath.empty() || !GetFileAttributesExA(nativePath.c_str(), GetFileExInfoStandard, &data)) return {};
    // 100-nanosecond ticks since 1601 to nanoseconds since 1970.
    constexpr std::int64_t kTicksFrom1601To1970 = 116444736000000000;
    const std::int64_t ticks = static_cast<std::int64_t>((std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
                                                         data.ftLastWriteTime.dwLowDateTime);
    const std::int64_t size = static_cast<std::int64_t>((std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow);
    // Ticks are 100 ns since 1601. Subtracting the 1601-to-1970 distance and multiplying by 100
    // gives nanoseconds since 1970, so a write time of exactly kTicksFrom1601To1970 becomes 0.
    return {size, (ticks - kTicksFrom1601To1970) * 100};
}

#else

bool PathExists(const std::string& nativePath) {
    struct stat st {};
    return !nativePath.empty() && stat(nativePath.c_str(), &st) == 0;
}

bool IsFolder(const std::string& nativePath) {
    struct stat st {};
    return !nativePath.empty() && stat(nativePath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

FileStamp StampOf(const std::string& nativePath) {
    struct stat st {};
    if (nativePath.empty() || stat(nativePath.c_str(), &st) != 0) return {};
    // Seconds and nanoseconds of the last modification are combined into nanoseconds since 1970,
    // the same unit as the Windows branch.
    const std::int64_t time = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return {static_cast<std::int64_t>(st.st_size), time};
}

#endif

bool IsLink(const std::string& nativePath) {
    if (nativePath.empty()) return false;
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesA(nativePath.c_str());
    // Any reparse point counts, junctions as well as symbolic links.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
#else
    struct stat st {};
    return lstat(nativePath.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
#endif
}

bool IsReadOnlyFile(const std::string& nativePath) {
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesA(nativePath.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
#else
    struct stat st {};
    if (stat(nativePath.c_str(), &st) != 0) return false;
    // A file is read-only when no write bit is set or when this process may not write to it; a
    // missing file is not read-only.
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(nativePath.c_str(), W_OK) != 0;
#endif
}

std::string ResolvedPath(const std::string& nativePath) {
    if (nativePath.empty()) return {};
#ifdef _WIN32
    // The final path of the opened file or folder: links and junctions resolved.
    HANDLE handle = CreateFileA(nativePath.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {};
    char buffer[MAX_PATH * 4];
    const DWORD length = GetFinalPathNameByHandleA(handle, buffer, sizeof buffer, FILE_NAME_NORMALIZED);
    CloseHandle(handle);
    // A length of the buffer size or more means the path did not fit, which gives an empty result
    // as for any failure.
    if (length == 0 || length >= sizeof buffer) return {};
    std::string path(buffer, length);
    // The "\\?\" prefix of the final path is dropped so that the result compares with ordinary
    // paths.
    if (path.rfind("\\\\?\\", 0) == 0) path.erase(0, 4);
    return path;
#else
    char* resolved = realpath(nativePath.c_str(), nullptr);
    if (!resolved) return {};
    std::string path(resolved);
    std::free(resolved);
    return path;
#endif
}

bool IsInsideFolder(const std::string& resolvedPath, const std::string& resolvedFolder) {
#ifdef _WIN32
    const auto same = [](std::string_view a, std::string_view b) { return EqualsIgnoringCase(a, b); };
#else
    const auto same = [](std::string_view a, std::string_view b) { return a == b; };
#endif
    // The path must be strictly longer, so a folder is never inside itself.
    if (resolvedFolder.empty() || resolvedPath.size() <= resolvedFolder.size()) return false;
    const std::string_view head(resolvedPath.data(), resolvedFolder.size());
    // After the prefix a separator must follow, so "/data2/x" is not inside "/data", because the
    // character after the five-character prefix is "2". The root "/" already ends in one, so "/x"
    // is inside it.
    if (!same(head, resolvedFolder)) return false;
    // The root folder ends in its separator already.
    return resolvedFolder.back() == kNativeSeparator || resolvedPath[resolvedFolder.size()] == kNativeSeparator;
}

bool MakeFolder(const std::string& nativePath) {
    if (nativePath.empty()) return false;
#ifdef _WIN32
    if (CreateDirectoryA(nativePath.c_str(), nullptr)) return true;
#else
    if (mkdir(nativePath.c_str(), 0777) == 0) return true;
#endif
    // A failed creation still counts when a folder is there, so an existing folder gives true;
    // missing parents are not made.
    return IsFolder(nativePath);
}

std::vector<FolderEntry> ListFolder(const std::string& nativePath) {
    std::vector<FolderEntry> entries;
#ifdef _WIN32
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((nativePath + "\\*.*").c_str(), &found);
    // A folder that cannot be listed gives an empty list, like an empty folder.
    if (search == INVALID_HANDLE_VALUE) return entries;
    do {
        std::string name = found.cFileName;
        if (name != "." && name != "..")
            entries.push_back({std::move(name), (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileA(search, &found));
    FindClose(search);
#else
    DIR* dir = opendir(nativePath.c_str());
    if (!dir) return entries;
    while (const dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        bool folder = entry->d_type == DT_DIR;
        // When the entry type is unknown or a link, stat decides, so a link to a folder is listed
        // as a folder.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) folder = IsFolder(nativePath + "/" + name);
        entries.push_back({std::move(name), folder});
    }
    closedir(dir);
#endif
    std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
        const int order = CompareIgnoringCase(a.name, b.name);
        // Names that differ only in case are ordered by byte, so "A" comes before "a" and the
        // order is fixed.
        return order != 0 ? order < 0 : a.name < b.name;
    });
    return entries;
}

std::vector<std::string> ListFolderNames(const std::string& nativePath) {
    std::vector<std::string> names;
    // The names come in ListFolder's sorted order.
    for (FolderEntry& entry : ListFolder(nativePath)) names.push_back(std::move(entry.name));
    return names;
}

}  // namespace velquor
