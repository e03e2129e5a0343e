/*
 * Gives decoders a bounds-checked cursor over bytes owned elsewhere, and owns those bytes for a
 * file opened from disk. CImageStream keeps a signed position that Seek may move past the end, and
 * Remaining turns any position outside the buffer into 0, so every read clamps through it.
 * CPictureFile holds either a block from AllocateImageMemory or a mapping, and Stream hands out a
 * view that stays valid only until the next Open or Close.
 */
#include "core/image/image_stream.h"

#include "core/image/image_memory.h"

#include <algorithm>
#include <cstring>

namespace velquor {

CImageStream::CImageStream(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

std::size_t CImageStream::Remaining() const {
    if (m_position < 0 || static_cast<std::uint64_t>(m_position) >= m_size) return 0;
    return m_size - static_cast<std::size_t>(m_position);
}

std::size_t CImageStream::Read(void* buffer, std::size_t count) {
    const std::size_t n = std::min(count, Remaining());
    if (n > 0) {
        std::memcpy(buffer, m_data + m_position, n);
        m_position += static_cast<std::int64_t>(n);
    }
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
    m_position = base + offset;
    m_endOfFile = false;
    return true;
}

CPictureFile::~CPictureFile() { Close(); }

void CPictureFile::Close() {
    m_mapping.Unmap();
    FreeImageMemory(m_block);
    m_block = nullptr;
    m_data = nullptr;
    m_size = 0;
}

namespace {

constexpr std::uint64_t kReadAtMost = std::uint64_t{1} << 30;

}  // namespace

bool CPictureFile::Open(const std::string& nativePath) {
    // Releasing the previous block first lets a large one go to the spares, where the allocation
    // below can take it back for a file of similar size.
    Close();
    CReadOnlyFile file;
    if (!file.Open(nativePath)) return false;
    const std::uint64_t size = file.Size();
    if (size <= kReadAtMost) {
        const auto bytes = static_cast<std::size_t>(size);
        // Left uncleared, since the read below must fill every byte or the open fails.
        m_block = AllocateImageMemory(bytes, false);
        if (!m_block || file.ReadAt(0, m_block, bytes) != bytes) {
            Close();
            return false;
        }
        m_data = static_cast<const std::uint8_t*>(m_block);
    } else {
        if (!m_mapping.Map(file)) return false;
        m_data = m_mapping.Data();
    }
    m_size = static_cast<std::size_t>(size);
    return true;
}

}  // namespace velquor
