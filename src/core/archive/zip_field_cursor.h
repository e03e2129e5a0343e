#pragma once
// Stretches of a zip archive held in memory, read field by field exactly as
// minizip reads the archive's directory, so that the index finds the same
// directory and the same values minizip does, whatever the bytes.
//
// minizip reads a multi-byte field one byte at a time; a byte that is not
// there (past the end of the file) does not fail the read but leaves the byte
// before it in its place (0 when no byte of the field was there). A read of a
// name or comment fails unless all of it is there. Positions may be moved
// past the end of the file; reads there deliver nothing and do not move.

#include "core/archive/archive_file.h"

#include <cstdint>

namespace velquor {

// Bytes [Start(), End()) of the archive as minizip is shown it: the file
// itself, or (for an archive that begins with its end record) the file
// behind `padding` zero bytes. End() is either the end of what minizip sees
// or lies beyond every position that is read.
class CZipBytes {
public:
    // Holds count bytes from start on (fewer at the end). False when the
    // memory cannot be had or the file cannot be read.
    bool Load(const CArchiveFile& file, std::uint64_t padding, std::uint64_t start, std::uint64_t count);

    std::uint64_t Start() const { return m_start; }
    std::uint64_t End() const { return m_start + m_size; }
    std::uint64_t Size() const { return m_size; }
    // The byte at a position in [Start(), End()).
    const unsigned char* At(std::uint64_t position) const { return m_bytes.Data() + (position - m_start); }
    // True when [position, position + count) lies inside.
    bool Holds(std::uint64_t position, std::uint64_t count) const {
        return position >= m_start && position - m_start <= m_size && count <= m_size - (position - m_start);
    }

private:
    CArchiveBuffer m_bytes;
    std::uint64_t m_start = 0;
    std::uint64_t m_size = 0;
};

class CZipFieldCursor {
public:
    CZipFieldCursor(const CZipBytes& bytes, std::uint64_t position) : m_bytes(bytes), m_position(position) {}

    std::uint64_t Position() const { return m_position; }
    // A little-endian field of 1 to 8 bytes, read the way minizip reads it.
    std::uint64_t Field(unsigned width);
    // Moves forward; false when the position would pass the largest one.
    bool Skip(std::uint64_t count);

private:
    std::uint64_t Available() const;

    const CZipBytes& m_bytes;
    std::uint64_t m_position;
};

// A little-endian value of 1 to 8 bytes at p.
inline std::uint64_t ReadLittleEndian(const unsigned char* p, unsigned width) {
    std::uint64_t value = 0;
    for (unsigned i = width; i-- > 0;) value = (value << 8) | p[i];
    return value;
}
inline std::uint16_t ReadLittleEndian16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
inline std::uint32_t ReadLittleEndian32(const unsigned char* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

}  // namespace velquor
