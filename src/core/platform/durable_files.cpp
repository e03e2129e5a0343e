/*
 * Removes files and empty folders. On POSIX systems it then fsyncs the parent folder so that the
 * removal survives a system crash; on Windows the sync step is skipped.
 */
#include "core/platform/durable_files.h"

#include "core/platform/file_system.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velquor {

std::string NativeParentFolder(const std::string& nativePath) {
#ifdef _WIN32
    const std::size_t slash = nativePath.find_last_of("\\/");
#else
    const std::size_t slash = nativePath.find_last_of('/');
#endif
    if (slash == std::string::npos) return ".";
    // "/a" gives "/", "a/b" gives "a", and on Windows "C:\x" gives "C:".
    return slash == 0 ? nativePath.substr(0, 1) : nativePath.substr(0, slash);
}

void SyncFolder([[maybe_unused]] const std::string& nativeFolder) {
#ifndef _WIN32
    // Windows makes the metadata of a folder durable with the change itself.
    const int fd = open(nativeFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Any failure to open or sync is ignored, as the change itself has already happened.
    if (fd < 0) return;
    fsync(fd);
    close(fd);
#endif
}

bool RemoveFileDurably(const std::string& nativePath, std::string& errorText) {
    errorText.clear();
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesA(nativePath.c_str());
    // A path whose attributes cannot be read is taken as already gone.
    if (attributes == INVALID_FILE_ATTRIBUTES) return true;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        errorText = "it is a folder";
        return false;
    }
    // A missing file at deletion time still counts as removed, in case it vanished since the
    // attribute check.
    if (!DeleteFileA(nativePath.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) {
        errorText = "the system refused to remove it (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    return true;
#else
    struct stat st {};
    // lstat, not stat, so a link is judged and removed itself rather than its target; a missing
    // path counts as removed.
    if (lstat(nativePath.c_str(), &st) != 0) {
        if (errno == ENOENT) return true;
        errorText = std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        errorText = std::strerror(EISDIR);
        return false;
    }
    if (unlink(nativePath.c_str()) != 0 && errno != ENOENT) {
        errorText = std::strerror(errno);
        return false;
    }
    SyncFolder(NativeParentFolder(nativePath));
    return true;
#endif
}

bool RemoveEmptyFolder(const std::string& nativePath) {
    if (nativePath.empty() || IsLink(nativePath) || !IsFolder(nativePath)) return false;
#ifdef _WIN32
    return RemoveDirectoryA(nativePath.c_str()) != 0;
#else
    // rmdir fails for a folder that is not empty, which then stays and yields false.
    if (rmdir(nativePath.c_str()) != 0) return false;
    SyncFolder(NativeParentFolder(nativePath));
    return true;
#endif
}

}  // namespace velquor
