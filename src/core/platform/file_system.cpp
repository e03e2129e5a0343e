#include "core/platform/file_system.h"

#include "core/platform/path_rules.h"

#include <algorithm>

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>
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
    if (nativePath.empty() || !GetFileAttributesExA(nativePath.c_str(), GetFileExInfoStandard, &data)) return {};
    // 100-nanosecond ticks since 1601 to nanoseconds since 1970.
    constexpr std::int64_t kTicksFrom1601To1970 = 116444736000000000;
    const std::int64_t ticks = static_cast<std::int64_t>((std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
                                                         data.ftLastWriteTime.dwLowDateTime);
    const std::int64_t size = static_cast<std::int64_t>((std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow);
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
    const std::int64_t time = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return {static_cast<std::int64_t>(st.st_size), time};
}

#endif

bool MakeFolder(const std::string& nativePath) {
    if (nativePath.empty()) return false;
#ifdef _WIN32
    if (CreateDirectoryA(nativePath.c_str(), nullptr)) return true;
#else
    if (mkdir(nativePath.c_str(), 0777) == 0) return true;
#endif
    return IsFolder(nativePath);
}

std::vector<FolderEntry> ListFolder(const std::string& nativePath) {
    std::vector<FolderEntry> entries;
#ifdef _WIN32
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((nativePath + "\\*.*").c_str(), &found);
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
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) folder = IsFolder(nativePath + "/" + name);
        entries.push_back({std::move(name), folder});
    }
    closedir(dir);
#endif
    std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
        const int order = CompareIgnoringCase(a.name, b.name);
        return order != 0 ? order < 0 : a.name < b.name;
    });
    return entries;
}

std::vector<std::string> ListFolderNames(const std::string& nativePath) {
    std::vector<std::string> names;
    for (FolderEntry& entry : ListFolder(nativePath)) names.push_back(std::move(entry.name));
    return names;
}

}  // namespace velquor
