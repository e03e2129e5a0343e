/*
 * Loads a stretch of the archive, as minizip sees it, into memory and reads little-endian fields
 * from it byte for byte as minizip would. CZipBytes::Load fills its buffer with zeros for any part
 * of the stretch inside the padding, then with the file's bytes; a CZipFieldCursor refers to a
 * loaded CZipBytes and moves a position that may leave the buffer.
 */
#include "core/archive/zip_field_cursor.h"

#include <algorithm>
#include <cstring>

namespace velquor {

bool CZipBytes::Load(const CArchiveFile& file, std::uint64_t padding, std::uint64_t start, std::uint64_t count) {
    m_start = start;
    // The size is cleared first, so every failed load leaves an empty stretch.
    m_size = 0;
    const std::uint64_t end = file.Size() + padding;
    if (start >= end) return true;
    count = std::min(count, end - start);
    if (count > SIZE_MAX || !m_bytes.Allocate(static_cast<std::size_t>(count))) return false;
    // The padding, then the file from the first byte it contributes.
    std::uint64_t filled = 0;
    if (start < padding) {
        filled = std::min(count, padding - start);
        std::memset(m_bytes.Data(), 0, static_cast<std::size_t>(filled));
    }
    // Example: padding 22, start 10, count 30 gives 12 zeros, then 18 bytes read from file offset
    // 0.
    const std::uint64_t fileOffset = start + filled - padding;
    const std::size_t wanted = static_cast<std::size_t>(count - filled);
    if (file.ReadAt(fileOffset, m_bytes.Data() + filled, wanted) != wanted) return false;
    m_size = count;
    return true;
}

std::uint64_t CZipFieldCursor::Available() const {
    // A position outside the buffer has nothing available, so reads there return 0 and leave the
    // position.
    if (m_position < m_bytes.Start() || m_position >= m_bytes.End()) return 0;
    return m_bytes.End() - m_position;
}

std::uint64_t CZipFieldCursor::Field(unsigned width) {
    const std::uint64_t available = Available();
    if (available >= width) {
        const std::uint64_t value = ReadLittleEndian(m_bytes.At(m_position), width);
        m_position += width;
        return value;
    }
    // Past the end each missing byte repeats the last byte that was there.
    std::uint64_t value = 0;
    std::uint64_t last = 0;
    for (unsigned i = 0; i < width; ++i) {
        // Example: width 4 with 2 bytes b0 b1 there gives b0 | b1<<8 | b1<<16 | b1<<24, and the
        // position moves by 2.
        if (i < available) last = *m_bytes.At(m_position + i);
        value |= last << (8 * i);
    }
    m_position += available;
    return value;
}

bool CZipFieldCursor::Skip(std::uint64_t count) {
    if (count > UINT64_MAX - m_position) return false;
    m_position += count;
    return true;
}

}  // namespace velquor
