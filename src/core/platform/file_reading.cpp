/*
 * Wraps the system's file calls for reading. CReadOnlyFile opens a regular file, records its size
 * at open, and reads either at given offsets or sequentially from the current position.
 * CFileMapping maps such an open file read-only, and ReadWholeFile uses CReadOnlyFile to load a
 * file into a string. Windows and POSIX have separate implementations of the same members.
 */
#include "core/platform/file_reading.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velquor {

#ifdef _WIN32

bool CReadOnlyFile::Open(const std::string& nativePath, std::string* error) {
    Close();
    HANDLE handle =
        CreateFileA(nativePath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    LARGE_INTEGER size{};
    // FILE_TYPE_DISK refuses pipes and devices so that only files with a fixed size pass; every
    // failure gets the same message.
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size) ||
        size.QuadPart < 0) {
        if (error) *error = "the file cannot be opened";
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
        return false;
    }
    m_handle = handle;
    m_size = static_cast<std::uint64_t>(size.QuadPart);
    return true;
}

void CReadOnlyFile::Close() {
    if (IsOpen()) CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
    m_size = 0;
}

bool CReadOnlyFile::IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }

std::size_t CReadOnlyFile::ReadAt(std::uint64_t offset, void* out, std::size_t count) const {
    auto* bytes = static_cast<unsigned char*>(out);
    std::size_t done = 0;
    while (done < count) {
        OVERLAPPED at{};
        const std::uint64_t where = offset + done;
        at.Offset = static_cast<DWORD>(where);
        at.OffsetHigh = static_cast<DWORD>(where >> 32);
        const std::size_t left = count - done;
        // ReadFile takes a 32-bit count, so each call asks for at most 1 GiB (0x40000000) and the
        // loop goes on until count bytes are read.
        const DWORD ask = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
        DWORD got = 0;
        // A failed read, or one returning zero bytes at the end of the file, ends the loop with
        // what was read so far.
        if (!ReadFile(m_handle, bytes + done, ask, &got, &at) || got == 0) break;
        done += got;
    }
    return done;
}

long long CReadOnlyFile::ReadNext(void* out, std::size_t count, std::string* error) {
    // One call only, capped at 1 GiB; fewer bytes than asked is normal, and 0 marks the end.
    const DWORD ask = count > 0x40000000u ? 0x40000000u : static_cast<DWORD>(count);
    DWORD got = 0;
    if (!ReadFile(m_handle, out, ask, &got, nullptr)) {
        if (error) *error = "the file cannot be read";
        return -1;
    }
    return got;
}

bool CFileMapping::Map(const CReadOnlyFile& file) {
    Unmap();
    // An empty file is refused since zero bytes cannot be mapped, and a size beyond SIZE_MAX could
    // not be addressed.
    if (!file.IsOpen() || file.Size() == 0 || file.Size() > SIZE_MAX) return false;
    m_mapping = CreateFileMappingA(file.Handle(), nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (!m_mapping) return false;
    void* view = MapViewOfFile(m_mapping, FILE_MAP_READ, 0, 0, static_cast<SIZE_T>(file.Size()));
    if (!view) {
        Unmap();
        return false;
    }
    m_data = static_cast<const std::uint8_t*>(view);
    m_size = static_cast<std::size_t>(file.Size());
    return true;
}

void CFileMapping::Unmap() {
    // The view is unmapped before the mapping handle closes, and the members are reset so that
    // Unmap can run again from Map or the destructor.
    if (m_data) UnmapViewOfFile(m_data);
    if (m_mapping) CloseHandle(m_mapping);
    m_data = nullptr;
    m_mapping = nullptr;
    m_size = 0;
}

void AdviseHugePages(void*, std::size_t) {}

#else

bool CReadOnlyFile::Open(const std::string& nativePath, std::string* error) {
    Close();
    const int handle = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    struct stat info {};
    // A folder gets the EISDIR message; a failed fstat leaves the zeroed st_mode and falls to "not
    // a regular file".
    if (fstat(handle, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
        if (error) *error = S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "not a regular file";
        ::close(handle);
        return false;
    }
    m_handle = handle;
    m_size = static_cast<std::uint64_t>(info.st_size);
    return true;
}

void CReadOnlyFile::Close() {
    if (m_handle >= 0) ::close(m_handle);
    m_handle = -1;
    m_size = 0;
}

bool CReadOnlyFile::IsOpen() const { return m_handle >= 0; }

std::size_t CReadOnlyFile::ReadAt(std::uint64_t offset, void* out, std::size_t count) const {
    auto* bytes = static_cast<unsigned char*>(out);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = pread(m_handle, bytes + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

long long CReadOnlyFile::ReadNext(void* out, std::size_t count, std::string* error) {
    for (;;) {
        const ssize_t got = ::read(m_handle, out, count);
        if (got >= 0) return got;
        if (errno == EINTR) continue;
        if (error) *error = std::strerror(errno);
        return -1;
    }
}

bool CFileMapping::Map(const CReadOnlyFile& file) {
    Unmap();
    if (!file.IsOpen() || file.Size() == 0 || file.Size() > SIZE_MAX) return false;
    const auto size = static_cast<std::size_t>(file.Size());
    void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.Handle(), 0);
    if (map == MAP_FAILED) return false;
    m_data = static_cast<const std::uint8_t*>(map);
    m_size = size;
    return true;
}

void CFileMapping::Unmap() {
    if (m_data) munmap(const_cast<std::uint8_t*>(m_data), m_size);
    m_data = nullptr;
    m_size = 0;
}

void AdviseHugePages(void* buffer, std::size_t size) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kHugePage = 2u << 20;
    // Only whole 2 MiB pages inside the buffer are advised, with begin rounded up and end rounded
    // down. For a buffer at 0x10000100 of 5 MiB, begin is 0x10200000 and end 0x10400000, so one
    // huge page is advised.
    const auto begin = (reinterpret_cast<std::uintptr_t>(buffer) + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(buffer) + size) & ~(kHugePage - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)buffer;
    (void)size;
#endif
}

#endif

bool ReadWholeFile(const std::string& nativePath, std::string& result, std::string& errorText, std::uint64_t maxBytes) {
    errorText.clear();
    CReadOnlyFile file;
    if (!file.Open(nativePath, &errorText)) return false;
    // The size at open is checked first, so an oversized file is refused before any memory is
    // reserved.
    if (file.Size() > maxBytes) {
        errorText = "the file is too large";
        return false;
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(file.Size()));
    // The advice is given on the reserved buffer before resize first writes its pages.
    AdviseHugePages(bytes.data(), bytes.capacity());
    bytes.resize(static_cast<std::size_t>(file.Size()));
    std::size_t done = 0;
    // The file may grow while it is read: read on to its end, within the limit.
    for (;;) {
        char spare[4096];
        // Once the string holds as many bytes as the file had at open, further reads go into spare
        // and are appended, each time checked against maxBytes. An empty file starts in this
        // state.
        const bool full = done == bytes.size();
        char* target = full ? spare : bytes.data() + done;
        const std::size_t room = full ? sizeof spare : bytes.size() - done;
        const long long got = file.ReadNext(target, room, &errorText);
        if (got < 0) return false;
        if (got == 0) break;
        if (full) {
            if (bytes.size() + static_cast<std::size_t>(got) > maxBytes) {
                errorText = "the file is too large";
                return false;
            }
            bytes.append(spare, static_cast<std::size_t>(got));
        }
        done += static_cast<std::size_t>(got);
    }
    // If the file shrank meanwhile, the zero-byte read came early, and this trims the string to
    // what was read.
    bytes.resize(done);
    result = std::move(bytes);
    return true;
}

}  // namespace velquor
