/*
 * Replaces a file by writing a hidden temporary file beside it and renaming that over the target,
 * so the target holds either the old contents or all of the new ones. SaveFileReplacing first
 * refuses folders and read-only files. It then writes, sets the mode, syncs and closes the
 * temporary before the rename. On any failure the temporary is removed and errorText gets the
 * system's message for the error that stopped it.
 */
#include "platform/safe_save.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velquor {
namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    // A name with no slash lies in the current folder, and "/x" lies in "/".
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // After a partial write the loop continues from where that write stopped.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

bool SaveFileReplacing(const std::string& nativePath, std::string_view bytes, std::string& errorText) {
    errorText.clear();
    struct stat existing {};
    const bool exists = stat(nativePath.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        errorText = std::strerror(EISDIR);
        return false;
    }
    // A read-only file stays as it is, though its folder would allow a rename
    // over it; a file without any write permission counts as read-only even
    // for a user whom the system would let write it.
    if (exists && ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(nativePath.c_str(), W_OK) != 0)) {
        errorText = "the file is read-only";
        return false;
    }

    // The temporary goes in the same folder so the rename stays on one file system; mkstemp fills
    // in the six X's.
    std::string temp = FolderOf(nativePath) + "/." + NameOf(nativePath) + ".velquor-XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        errorText = std::strerror(errno);
        return false;
    }
    // An existing file keeps its permission bits. A new file gets 0666 less the umask, which is
    // read by setting and restoring it: umask 022 gives 0644.
    const mode_t mode = exists ? (existing.st_mode & 07777) : (0666 & ~[] { mode_t m = umask(0); umask(m); return m; }());
    bool ok = WriteAll(fd, bytes) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
    // Keeps errno from the failing step so that a later close or unlink cannot replace the reason.
    int savedErrno = errno;
    // A failing close can report a lost write, so it fails the save too.
    if (close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && rename(temp.c_str(), nativePath.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        errorText = std::strerror(savedErrno);
        return false;
    }
    return true;
}

}  // namespace velquor
