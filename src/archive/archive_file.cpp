/*
 * Implements two things for archive reading. CArchiveBuffer is a byte buffer: large sizes come
 * from an anonymous mapping aligned to 2 MiB with a huge-page hint, smaller ones from the heap.
 * CArchiveFile is a read-only file handle that records the file's size, modification time, device
 * and file number when it opens, then reads at explicit offsets. IdentifyArchiveFile gives the
 * same identity without keeping the file open. Each part has a Windows branch and a POSIX branch.
 */
#include "archive/archive_file.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#endif

#include <cstdint>
#include <new>

namespace velquor {
namespace {

// Buffers from this size on are mapped, on huge-page boundaries.
constexpr std::size_t kMapFrom = std::size_t{1} << 20;
// Mappings are this much larger than asked, so the start can be moved up to a huge-page boundary
// and still leave room for every requested byte.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

bool CArchiveBuffer::Allocate(std::size_t bytes) {
    // Any earlier buffer is freed first; if the allocation fails, m_data stays null.
    Release();
#ifndef _WIN32
    // The upper bound keeps bytes + kHugePage from overflowing; sizes beyond it fall back to the
    // heap.
    if (bytes >= kMapFrom && bytes <= SIZE_MAX - kHugePage) {
        const std::size_t length = bytes + kHugePage;
        void* mapping = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping == MAP_FAILED) return false;
        // Rounds up to the next multiple of 2 MiB, skipping fewer than kHugePage bytes: a mapping
        // at 4096 gives a start of 2097152.
        const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(mapping) + kHugePage - 1) & ~(kHugePage - 1);
        m_data = reinterpret_cast<unsigned char*>(start);
#ifdef MADV_HUGEPAGE
        // The hint covers whole huge pages from the aligned start; its result is ignored.
        madvise(m_data, (bytes + kHugePage - 1) & ~(kHugePage - 1), MADV_HUGEPAGE);
#endif
        // munmap needs the address and length mmap returned, not the aligned start held in m_data.
        m_mapping = mapping;
        m_mappedLength = length;
        return true;
    }
#endif
    // A zero size still allocates one byte, so every successful Allocate leaves m_data non-null.
    m_data = new (std::nothrow) unsigned char[bytes == 0 ? 1 : bytes];
    return m_data != nullptr;
}

void CArchiveBuffer::Release() {
#ifndef _WIN32
    if (m_mapping) munmap(m_mapping, m_mappedLength);
    else delete[] m_data;
#else
    delete[] m_data;
#endif
    // Resetting all three lets a second Release, or the next Allocate, run without touching freed
    // memory.
    m_data = nullptr;
    m_mapping = nullptr;
    m_mappedLength = 0;
}

#ifdef _WIN32

namespace {

std::optional<ArchiveFileIdentity> IdentityOfHandle(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file, &information)) return std::nullopt;
    // Directories are not archive files, so they give no identity.
    if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
    ArchiveFileIdentity identity;
    identity.size = (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
    const std::uint64_t written =
        (std::uint64_t{information.ftLastWriteTime.dwHighDateTime} << 32) | information.ftLastWriteTime.dwLowDateTime;
    // FILETIME counts 100-nanosecond ticks from its own epoch, not the POSIX one: 25000000 ticks
    // become 2 seconds and 500000000 nanoseconds.
    identity.modifiedSeconds = static_cast<std::int64_t>(written / 10000000u);
    identity.modifiedNanoseconds = static_cast<std::int64_t>(written % 10000000u) * 100;
    identity.device = information.dwVolumeSerialNumber;
    identity.fileNumber = (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
    return identity;
}

HANDLE OpenForReading(const std::string& nativePath) {
    // The share flags let other programs read, write or delete the file while it is open here.
    return CreateFileA(nativePath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

std::optional<ArchiveFileIdentity> IdentifyArchiveFile(const std::string& nativePath) {
    const HANDLE file = OpenForReading(nativePath);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    const std::optional<ArchiveFileIdentity> identity = IdentityOfHandle(file);
    CloseHandle(file);
    return identity;
}

CArchiveFile::~CArchiveFile() { Close(); }

bool CArchiveFile::Open(const std::string& nativePath) {
    // Closing first means a failed Open leaves the object closed rather than holding the old file.
    Close();
    const HANDLE file = OpenForReading(nativePath);
    if (file == INVALID_HANDLE_VALUE) return false;
    const std::optional<ArchiveFileIdentity> identity = IdentityOfHandle(file);
    if (!identity) {
        CloseHandle(file);
        return false;
    }
    m_file = file;
    m_identity = *identity;
    return true;
}

// A closed file is marked by nullptr, which Close stores, not by INVALID_HANDLE_VALUE.
bool CArchiveFile::IsOpen() const { return m_file != nullptr; }

void CArchiveFile::Close() {
    if (m_file) CloseHandle(static_cast<HANDLE>(m_file));
    m_file = nullptr;
    m_identity = {};
}

// Loops until count bytes are read, or a read fails or returns nothing at the end of the file, and
// returns how many arrived; a closed file reads nothing.
std::size_t CArchiveFile::ReadAt(std::uint64_t offset, unsigned char* out, std::size_t count) const {
    std::size_t done = 0;
    while (m_file && done < count) {
        OVERLAPPED at{};
        const std::uint64_t where = offset + done;
        at.Offset = static_cast<DWORD>(where);
        at.OffsetHigh = static_cast<DWORD>(where >> 32);
        const std::size_t left = count - done;
        // ReadFile takes a DWORD count, so each request is capped at 1 GiB and larger reads take
        // several turns of the loop.
        const DWORD ask = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
        DWORD got = 0;
        if (!ReadFile(static_cast<HANDLE>(m_file), out + done, ask, &got, &at) || got == 0) break;
        done += got;
    }
    return done;
}

#else

namespace {

std::optional<ArchiveFileIdentity> IdentityOfStat(const struct stat& st) {
    // Only regular files with a non-negative size get an identity.
    if (!S_ISREG(st.st_mode) || st.st_size < 0) return std::nullopt;
    ArchiveFileIdentity identity;
    identity.size = static_cast<std::uint64_t>(st.st_size);
    identity.modifiedSeconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    identity.modifiedNanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    identity.device = static_cast<std::uint64_t>(st.st_dev);
    identity.fileNumber = static_cast<std::uint64_t>(st.st_ino);
    return identity;
}

}  // namespace

std::optional<ArchiveFileIdentity> IdentifyArchiveFile(const std::string& nativePath) {
    struct stat st {};
    if (stat(nativePath.c_str(), &st) != 0) return std::nullopt;
    return IdentityOfStat(st);
}

CArchiveFile::~CArchiveFile() { Close(); }

bool CArchiveFile::Open(const std::string& nativePath) {
    Close();
    // O_CLOEXEC keeps the descriptor from passing to any child process.
    const int file = open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return false;
    struct stat st {};
    const std::optional<ArchiveFileIdentity> identity =
        fstat(file, &st) == 0 ? IdentityOfStat(st) : std::optional<ArchiveFileIdentity>();
    if (!identity) {
        close(file);
        return false;
    }
    m_file = file;
    m_identity = *identity;
    return true;
}

// -1 marks a closed file, as Close and the failure paths leave it.
bool CArchiveFile::IsOpen() const { return m_file >= 0; }

void CArchiveFile::Close() {
    if (m_file >= 0) close(m_file);
    m_file = -1;
    m_identity = {};
}

std::size_t CArchiveFile::ReadAt(std::uint64_t offset, unsigned char* out, std::size_t count) const {
    std::size_t done = 0;
    while (m_file >= 0 && done < count) {
        // pread takes the offset itself, so the descriptor's file position plays no part.
        const ssize_t got = pread(m_file, out + done, count - done, static_cast<off_t>(offset + done));
        // A read interrupted by a signal is retried; zero means end of file, and other errors end
        // the read with what was read so far.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

#endif

}  // namespace velquor
