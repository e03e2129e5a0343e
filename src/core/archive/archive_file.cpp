/*
 * Supplies what an archive reader needs from the platform: memory for large reads and an identity
 * for an opened file. CArchiveBuffer takes heap memory for small sizes. On non-Windows systems,
 * sizes of 1 MiB or more get an anonymous mapping aligned to a huge page instead. Release frees
 * whichever kind was used. The identity is taken from the open handle, through
 * GetFileInformationByHandle on Windows or fstat elsewhere, so it describes the very file that was
 * opened. CArchiveFile::Open keeps that identity, and IdentifyArchiveFile takes a fresh one to
 * compare with it.
 */
#include "core/archive/archive_file.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <sys/stat.h>
#endif

#include <cstdint>
#include <new>

namespace velquor {
namespace {

// Buffers from this size on are mapped, on huge-page boundaries.
constexpr std::size_t kMapFrom = std::size_t{1} << 20;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

bool CArchiveBuffer::Allocate(std::size_t bytes) {
    // Freeing first lets one buffer be allocated again without keeping the previous memory.
    Release();
#ifndef _WIN32
    // The upper bound keeps bytes + kHugePage from overflowing.
    if (bytes >= kMapFrom && bytes <= SIZE_MAX - kHugePage) {
        // One extra huge page is mapped, so the start can be rounded up to a 2 MiB boundary and
        // still have bytes of room behind it.
        const std::size_t length = bytes + kHugePage;
        void* mapping = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping == MAP_FAILED) return false;
        // Rounds up to the next multiple of 2 MiB: a mapping at 0x7f0000100000 puts the data at
        // 0x7f0000200000.
        const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(mapping) + kHugePage - 1) & ~(kHugePage - 1);
        m_data = reinterpret_cast<unsigned char*>(start);
        AdviseHugePages(m_data, (bytes + kHugePage - 1) & ~(kHugePage - 1));
        m_mapping = mapping;
        m_mappedLength = length;
        return true;
    }
#endif
    // A request for zero bytes still gets one byte, so a successful Allocate always leaves Data()
    // non-null.
    m_data = new (std::nothrow) unsigned char[bytes == 0 ? 1 : bytes];
    return m_data != nullptr;
}

void CArchiveBuffer::Release() {
#ifndef _WIN32
    // Only the mapped path sets m_mapping, so it tells which way to free. In that case m_data
    // points inside the mapping and must not be deleted.
    if (m_mapping) munmap(m_mapping, m_mappedLength);
    else delete[] m_data;
#else
    delete[] m_data;
#endif
    m_data = nullptr;
    m_mapping = nullptr;
    m_mappedLength = 0;
}

#ifdef _WIN32

namespace {

std::optional<ArchiveFileIdentity> IdentityOfHandle(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file, &information)) return std::nullopt;
    // Directories get no identity, just as the S_ISREG check refuses them elsewhere.
    if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
    ArchiveFileIdentity identity;
    identity.size = (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
    const std::uint64_t written =
        (std::uint64_t{information.ftLastWriteTime.dwHighDateTime} << 32) | information.ftLastWriteTime.dwLowDateTime;
    // FILETIME counts 100-nanosecond ticks. Dividing by ten million gives seconds, and the
    // remainder times 100 gives nanoseconds.
    identity.modifiedSeconds = static_cast<std::int64_t>(written / 10000000u);
    identity.modifiedNanoseconds = static_cast<std::int64_t>(written % 10000000u) * 100;
    identity.device = information.dwVolumeSerialNumber;
    identity.fileNumber = (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
    return identity;
}

std::optional<ArchiveFileIdentity> IdentityOfOpenFile(const CReadOnlyFile& file) {
    return IdentityOfHandle(static_cast<HANDLE>(file.Handle()));
}

}  // namespace

#else

namespace {

std::optional<ArchiveFileIdentity> IdentityOfStat(const struct stat& st) {
    // Only regular files get an identity, and a negative size is refused before the unsigned cast.
    if (!S_ISREG(st.st_mode) || st.st_size < 0) return std::nullopt;
    ArchiveFileIdentity identity;
    identity.size = static_cast<std::uint64_t>(st.st_size);
    identity.modifiedSeconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    identity.modifiedNanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    identity.device = static_cast<std::uint64_t>(st.st_dev);
    identity.fileNumber = static_cast<std::uint64_t>(st.st_ino);
    return identity;
}

std::optional<ArchiveFileIdentity> IdentityOfOpenFile(const CReadOnlyFile& file) {
    struct stat st {};
    if (fstat(file.Handle(), &st) != 0) return std::nullopt;
    return IdentityOfStat(st);
}

}  // namespace

#endif

std::optional<ArchiveFileIdentity> IdentifyArchiveFile(const std::string& nativePath) {
    CReadOnlyFile file;
    if (!file.Open(nativePath)) return std::nullopt;
    return IdentityOfOpenFile(file);
}

bool CArchiveFile::Open(const std::string& nativePath) {
    // Cleared first, so a failed open leaves no identity from an earlier file.
    m_identity = {};
    if (!m_file.Open(nativePath)) return false;
    const std::optional<ArchiveFileIdentity> identity = IdentityOfOpenFile(m_file);
    // A file that opens but is not regular is closed again, so IsOpen is false after any failed
    // Open.
    if (!identity) {
        m_file.Close();
        return false;
    }
    m_identity = *identity;
    return true;
}

}  // namespace velquor
