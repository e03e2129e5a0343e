#include "core/platform/file_system.h"

#include "core/platform/path_rules.h"

#include <algorithm>

#include <sys/stat.h>
#include <sys/types.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#endif

namespace velquor {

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
#ifdef _WIN32
    const std::int64_t time = static_cast<std::int64_t>(st.st_mtime) * 1000000000;
#else
    const std::int64_t time = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
#endif
    return {static_cast<std::int64_t>(st.st_size), time};
}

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
