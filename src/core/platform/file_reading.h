#pragma once
// Every file the program reads is read through here: an open file read at
// any offset, a read-only mapping of one, and whole files into memory.
// Reads of a file that another program cuts short meanwhile simply deliver
// fewer bytes; only a mapping could fault then, so mappings are kept for
// files too large to read.

#include <cstddef>
#include <cstdint>
#include <string>

namespace velquor {

class CReadOnlyFile {
public:
    CReadOnlyFile() = default;
    ~CReadOnlyFile() { Close(); }
    CReadOnlyFile(const CReadOnlyFile&) = delete;
    CReadOnlyFile& operator=(const CReadOnlyFile&) = delete;

    // Opens a regular file (native path). False, with the system's reason in
    // error when given, for a missing file, a folder or anything else.
    bool Open(const std::string& nativePath, std::string* error = nullptr);
    void Close();
    bool IsOpen() const;

    // The size when the file was opened.
    std::uint64_t Size() const { return m_size; }

    // Reads up to count bytes at offset: fewer at the end of the file, or on
    // an error. Returns how many were read.
    std::size_t ReadAt(std::uint64_t offset, void* out, std::size_t count) const;
    // Reads from the current position on, as a stream does (for files that
    // grow while they are read). -1 with the system's reason on an error.
    long long ReadNext(void* out, std::size_t count, std::string* error = nullptr);

#ifdef _WIN32
    void* Handle() const { return m_handle; }
#else
    int Handle() const { return m_handle; }
#endif

private:
#ifdef _WIN32
    void* m_handle = reinterpret_cast<void*>(-1);
#else
    int m_handle = -1;
#endif
    std::uint64_t m_size = 0;
};

// A read-only view of a whole open file.
class CFileMapping {
public:
    CFileMapping() = default;
    ~CFileMapping() { Unmap(); }
    CFileMapping(const CFileMapping&) = delete;
    CFileMapping& operator=(const CFileMapping&) = delete;

    // Maps the file's first file.Size() bytes; false when it cannot.
    bool Map(const CReadOnlyFile& file);
    void Unmap();

    const std::uint8_t* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }

private:
    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
#ifdef _WIN32
    void* m_mapping = nullptr;
#endif
};

// Reads a whole file (native path) as it is, to its end even when it grows
// while it is read. False with the system's reason when it cannot be read or
// is larger than maxBytes.
bool ReadWholeFile(const std::string& nativePath, std::string& bytes, std::string& errorText, std::uint64_t maxBytes);

// Asks the system to back a large buffer with huge pages: a file read whole
// costs a page fault per 4 KiB page otherwise, which on some machines
// outweighs the reading itself.
void AdviseHugePages(void* buffer, std::size_t size);

}  // namespace velquor
