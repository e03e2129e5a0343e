#pragma once
// The byte source every decoder reads from: a read-only view of a whole file
// held in memory (mapped from disk, or any buffer a test or fuzz target builds).
// It behaves like a binary stdio stream opened with "rb": reads return what is
// left, seeks may pass the end (later reads then return nothing), and the
// end-of-file flag is set by a read that comes up short, as feof reports it.

#include "core/platform/file_reading.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace velquor {

class CImageStream {
public:
    enum SeekOrigin { SeekSet = 0, SeekCur = 1, SeekEnd = 2 };

    CImageStream() = default;
    CImageStream(const std::uint8_t* data, std::size_t size);

    // Copies up to count bytes and advances by as many; a short read sets the
    // end-of-file flag. Returns the number of bytes copied.
    std::size_t Read(void* buffer, std::size_t count);
    // True only when all count bytes were read (the position still advances by
    // what was there).
    bool ReadExact(void* buffer, std::size_t count) { return Read(buffer, count) == count; }
    // The next byte, or -1 (and the end-of-file flag) when none is left.
    int ReadByte();

    // The next count bytes in place, advancing past them, or null (position
    // unchanged) when fewer are left. Lets a decoder copy straight from the file.
    const std::uint8_t* ReadSpan(std::size_t count);

    // Moves like fseek; false (position unchanged) when the result would be
    // negative. Clears the end-of-file flag on success.
    bool Seek(std::int64_t offset, SeekOrigin origin = SeekSet);
    std::int64_t Tell() const { return m_position; }

    // feof: a read came up short since the last successful seek.
    bool EndOfFile() const { return m_endOfFile; }
    // No byte is left to read at the position.
    bool AtEnd() const { return Remaining() == 0; }

    std::uint64_t Size() const { return m_size; }
    std::size_t Remaining() const;
    // The whole content, for libraries that read from memory.
    const std::uint8_t* Data() const { return m_data; }

private:
    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::int64_t m_position = 0;
    bool m_endOfFile = false;
};

// A picture file in memory, to be read through a CImageStream. Files up to
// 1 GiB are read into a block that is reused from one file to the next (on a
// virtual machine, copying out of a fresh mapping costs several times a
// read); larger ones are mapped.
class CPictureFile {
public:
    CPictureFile() = default;
    ~CPictureFile();
    CPictureFile(const CPictureFile&) = delete;
    CPictureFile& operator=(const CPictureFile&) = delete;

    // Opens and reads a native path; false when it cannot be opened or read.
    bool Open(const std::string& nativePath);
    void Close();

    CImageStream Stream() const { return CImageStream(m_data, m_size); }
    const std::uint8_t* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }

private:
    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    CFileMapping m_mapping;   // the content when it was mapped
    void* m_block = nullptr;  // the content when it was read
};

}  // namespace velquor
