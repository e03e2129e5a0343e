#pragma once
// An archive file as the archive index and minizip's file functions read it:
// opened through the platform's file reading, told apart from other files
// and other versions of itself (so that a kept index can be checked against
// the file later), read in stretches at given offsets into memory made for
// them here.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/platform/file_reading.h"

namespace velquor {

// What identifies the content of an archive file cheaply: its size and last
// modification, and (where the platform has them) its device and file number.
struct ArchiveFileIdentity {
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::uint64_t device = 0;
    std::uint64_t fileNumber = 0;

    bool operator==(const ArchiveFileIdentity&) const = default;
};

// The identity of the regular file at a native path; nothing when there is none.
std::optional<ArchiveFileIdentity> IdentifyArchiveFile(const std::string& nativePath);

// Memory for a stretch of an archive. A large one is mapped with huge pages
// advised: reading a directory of megabytes into fresh small pages costs a
// page fault for every 4 KiB, which took many times longer than the read.
class CArchiveBuffer {
public:
    CArchiveBuffer() = default;
    ~CArchiveBuffer() { Release(); }
    CArchiveBuffer(const CArchiveBuffer&) = delete;
    CArchiveBuffer& operator=(const CArchiveBuffer&) = delete;

    // Room for bytes (any number, 0 included), contents undefined; false when
    // the memory cannot be had.
    bool Allocate(std::size_t bytes);
    unsigned char* Data() const { return m_data; }

private:
    void Release();

    unsigned char* m_data = nullptr;
    void* m_mapping = nullptr;  // what to unmap; null for heap memory
    std::size_t m_mappedLength = 0;
};

class CArchiveFile {
public:
    // Opens a regular file for reading; false (and closed) otherwise.
    bool Open(const std::string& nativePath);
    bool IsOpen() const { return m_file.IsOpen(); }
    // Taken when the file was opened.
    const ArchiveFileIdentity& Identity() const { return m_identity; }
    std::uint64_t Size() const { return m_identity.size; }

    // Reads up to count bytes at offset; fewer at the end of the file or on an
    // error (a file cut short meanwhile reads as ending there).
    std::size_t ReadAt(std::uint64_t offset, unsigned char* out, std::size_t count) const {
        return m_file.ReadAt(offset, out, count);
    }

private:
    CReadOnlyFile m_file;
    ArchiveFileIdentity m_identity;
};

}  // namespace velquor
