#include "core/platform/file_lock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>
#endif

namespace velquor {

#ifdef _WIN32

bool CFileLock::TryLock(const std::string& nativePath, bool& busy) {
    Unlock();
    busy = false;
    // A file opened without sharing is the lock; the system lets it go with the process.
    m_handle = CreateFileA(nativePath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_handle == INVALID_HANDLE_VALUE) {
        busy = GetLastError() == ERROR_SHARING_VIOLATION;
        return false;
    }
    return true;
}

void CFileLock::Unlock() {
    if (IsLocked()) CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
}

bool CFileLock::IsLocked() const { return m_handle != INVALID_HANDLE_VALUE; }

#else

bool CFileLock::TryLock(const std::string& nativePath, bool& busy) {
    Unlock();
    busy = false;
    const int fd = open(nativePath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    // flock is let go by the system when the process ends, however it ends.
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        busy = errno == EWOULDBLOCK;
        close(fd);
        return false;
    }
    m_handle = fd;
    return true;
}

void CFileLock::Unlock() {
    if (IsLocked()) close(m_handle);
    m_handle = -1;
}

bool CFileLock::IsLocked() const { return m_handle >= 0; }

#endif

}  // namespace velquor
