/*
 * Reads image files into memory and hands their bytes out through a cursor. CMappedFile::Open
 * reads a regular file of up to 1 GiB whole into a block from AllocateImageMemory, and maps a
 * larger one read-only. Close releases whichever of the two it holds, and it runs both before a
 * new open and on failure. CImageStream keeps a signed position over a buffer it never frees, so
 * the buffer must outlive it. Its reads clamp to what is left and set an end-of-file flag when
 * they come up short, and only Seek clears that flag.
 */
#include "image/image_stream.h"

#include "image/image_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace velquor {

CImageStream::CImageStream(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

std::size_t CImageStream::Remaining() const {
    // A position before the start, or at or past the end, leaves nothing. Seek may place it past
    // the end: position 12 on a 10-byte buffer gives 0 here, not an underflowed size.
    if (m_position < 0 || static_cast<std::uint64_t>(m_position) >= m_size) return 0;
    return m_size - static_cast<std::size_t>(m_position);
}

std::size_t CImageStream::Read(void* buffer, std::size_t count) {
    const std::size_t n = std::min(count, Remaining());
    if (n > 0) {
        std::memcpy(buffer, m_data + m_position, n);
        m_position += static_cast<std::int64_t>(n);
    }
    // Only a short read sets the flag. Reading exactly the bytes left does not, so the flag turns
    // on once a read asks for more than remains.
    if (n < count) m_endOfFile = true;
    return n;
}

int CImageStream::ReadByte() {
    if (Remaining() == 0) {
        m_endOfFile = true;
        return -1;
    }
    return m_data[m_position++];
}

const std::uint8_t* CImageStream::ReadSpan(std::size_t count) {
    // All or nothing: unlike Read, a span longer than what remains returns null and leaves the
    // position and the end-of-file flag as they were. The pointer returned points into the
    // stream's own buffer.
    if (count > Remaining()) return nullptr;
    const std::uint8_t* span = m_data + m_position;
    m_position += static_cast<std::int64_t>(count);
    return span;
}

bool CImageStream::Seek(std::int64_t offset, SeekOrigin origin) {
    std::int64_t base = 0;
    if (origin == SeekCur) base = m_position;
    else if (origin == SeekEnd) base = static_cast<std::int64_t>(m_size);
    // Offsets come from files: keep the sum from overflowing.
    if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0) return false;
    // The new position may lie past the end, and reads there simply find nothing.
    m_position = base + offset;
    // Any successful seek clears end-of-file, so reads after a rewind are judged afresh.
    m_endOfFile = false;
    return true;
}

CMappedFile::~CMappedFile() { Close(); }

void CMappedFile::Close() {
    if (m_mapped) munmap(const_cast<std::uint8_t*>(m_data), m_size);
    FreeImageMemory(m_block);
    m_block = nullptr;
    m_mapped = false;
    m_data = nullptr;
    m_size = 0;
}

namespace {

// Files up to this size (1 GiB) are read into memory, and larger ones are mapped.
constexpr std::uint64_t kReadAtMost = std::uint64_t{1} << 30;

bool ReadWhole(int fd, std::uint8_t* out, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, out + done, size - done);
        // An interrupted read is retried. An error, or end of file before size bytes (a file that
        // shrank since fstat), fails the whole read.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace

bool CMappedFile::Open(const std::string& nativePath) {
    Close();
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    // Only regular files are accepted, since the buffer is sized from the size fstat reports.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    bool ok = false;
    if (size <= kReadAtMost) {
        m_block = AllocateImageMemory(static_cast<std::size_t>(size), false);
        ok = m_block && ReadWhole(fd, static_cast<std::uint8_t*>(m_block), static_cast<std::size_t>(size));
        if (ok) m_data = static_cast<const std::uint8_t*>(m_block);
    } else {
        void* map = mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE, fd, 0);
        ok = map != MAP_FAILED;
        if (ok) {
            m_data = static_cast<const std::uint8_t*>(map);
            m_mapped = true;
        }
    }
    ::close(fd);
    // Close releases a half-made block or mapping and resets every field, so a failed Open leaves
    // the object empty.
    if (!ok) {
        Close();
        return false;
    }
    // The size is stored only once the data is in place.
    m_size = static_cast<std::size_t>(size);
    return true;
}

}  // namespace velquor
