#include "image/image_stream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velquor {

CImageStream::CImageStream(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

std::size_t CImageStream::Remaining() const
{
    if (m_position < 0 || static_cast<std::uint64_t>(m_position) >= m_size)
        return 0;
    return m_size - static_cast<std::size_t>(m_position);
}

std::size_t CImageStream::Read(void* buffer, std::size_t count)
{
    const std::size_t n = std::min(count, Remaining());
    if (n > 0) {
        std::memcpy(buffer, m_data + m_position, n);
        m_position += static_cast<std::int64_t>(n);
    }
    if (n < count)
        m_endOfFile = true;
    return n;
}

int CImageStream::ReadByte()
{
    if (Remaining() == 0) {
        m_endOfFile = true;
        return -1;
    }
    return m_data[m_position++];
}

const std::uint8_t* CImageStream::ReadSpan(std::size_t count)
{
    if (count > Remaining())
        return nullptr;
    const std::uint8_t* span = m_data + m_position;
    m_position += static_cast<std::int64_t>(count);
    return span;
}

bool CImageStream::Seek(std::int64_t offset, SeekOrigin origin)
{
    std::int64_t base = 0;
    if (origin == SeekCur)
        base = m_position;
    else if (origin == SeekEnd)
        base = static_cast<std::int64_t>(m_size);
    // Offsets come from files: keep the sum from overflowing.
    if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0)
        return false;
    m_position = base + offset;
    m_endOfFile = false;
    return true;
}

CMappedFile::~CMappedFile() { Close(); }

void CMappedFile::Close()
{
    if (m_mapped)
        munmap(const_cast<std::uint8_t*>(m_data), m_size);
    m_mapped = false;
    m_data = nullptr;
    m_size = 0;
    m_buffer.clear();
}

bool CMappedFile::Open(const std::string& nativePath)
{
    Close();
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    if (info.st_size > 0) {
        void* map = mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (map != MAP_FAILED) {
            m_data = static_cast<const std::uint8_t*>(map);
            m_size = static_cast<std::size_t>(info.st_size);
            m_mapped = true;
            ::close(fd);
            return true;
        }
    }
    // Not mappable (empty, or a file system that cannot map): read it instead.
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            ::close(fd);
            m_buffer.clear();
            return false;
        }
        if (got == 0)
            break;
        m_buffer.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    m_data = reinterpret_cast<const std::uint8_t*>(m_buffer.data());
    m_size = m_buffer.size();
    return true;
}

}  // namespace velquor
