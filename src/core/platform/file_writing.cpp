/*
 * Creates or truncates a file and writes whole buffers into it through a Windows handle or a POSIX
 * descriptor. Callers construct, check IsOpen, call WriteAll, then Close. Close resets the handle,
 * so the destructor's later close does nothing.
 */
#include "core/platform/file_writing.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#endif

namespace velquor {

#ifdef _WIN32

CNewFile::CNewFile(const std::string& nativePath) {
    m_handle =
        CreateFileA(nativePath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool CNewFile::IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }

bool CNewFile::WriteAll(const char* data, std::size_t size) {
    while (size > 0) {
        // WriteFile counts bytes in a DWORD, so each call takes at most 0x40000000 bytes; a 3 GiB
        // buffer takes three calls.
        const DWORD ask = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(m_handle, data, ask, &written, nullptr) || written == 0) return false;
        data += written;
        size -= written;
    }
    return true;
}

void CNewFile::Close() {
    if (IsOpen()) CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
}

#else

CNewFile::CNewFile(const std::string& nativePath) {
    // O_NOFOLLOW makes the open fail when the last component is a symbolic link.
    m_handle = ::open(nativePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
}

bool CNewFile::IsOpen() const { return m_handle >= 0; }

bool CNewFile::WriteAll(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(m_handle, data, size);
        // A write interrupted by a signal is retried.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

void CNewFile::Close() {
    if (IsOpen()) ::close(m_handle);
    m_handle = -1;
}

#endif

}  // namespace velquor
