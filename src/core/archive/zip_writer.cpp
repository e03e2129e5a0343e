/*
 * Builds a zip archive wholly in memory: minizip's zip functions are given file callbacks that
 * write into the string held by a Memory and seek back within it to fill in each entry's sizes.
 * Add deflates one entry at a time; Finish closes the archive and moves its bytes out. A failure
 * sticks: after any failed step Add and Finish answer false. Add calls come before one Finish,
 * which leaves no archive open.
 */
#include "core/archive/zip_writer.h"

#include <minizip/zip.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace velquor {

// The archive's bytes and minizip's write position in them: the zip
// functions seek back to fill in each entry's sizes after its data.
struct CZipWriter::Memory {
    std::string bytes;
    std::uint64_t position = 0;
};

namespace {

using Memory = CZipWriter::Memory;

// The opaque pointer, the Memory, becomes the stream handed to every other callback; the name and
// mode are ignored.
voidpf ZCALLBACK OpenMemory(voidpf opaque, const void*, int) { return opaque; }

// Nothing is ever read back, as the archive is only created.
uLong ZCALLBACK ReadMemory(voidpf, voidpf, void*, uLong) { return 0; }

uLong ZCALLBACK WriteMemory(voidpf, voidpf stream, const void* data, uLong size) {
    Memory& memory = *static_cast<Memory*>(stream);
    const std::uint64_t end = memory.position + size;
    // A write whose end would overflow or pass the string's largest size writes nothing; returning
    // 0 makes minizip fail.
    if (end < memory.position || end > memory.bytes.max_size()) return 0;
    // A write past the current size grows the string; one after seeking back overwrites in place.
    if (end > memory.bytes.size()) memory.bytes.resize(static_cast<std::size_t>(end));
    if (size > 0) std::memcpy(memory.bytes.data() + memory.position, data, size);
    memory.position = end;
    return size;
}

ZPOS64_T ZCALLBACK TellMemory(voidpf, voidpf stream) { return static_cast<Memory*>(stream)->position; }

long ZCALLBACK SeekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    Memory& memory = *static_cast<Memory*>(stream);
    std::uint64_t base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = memory.position; break;
    case ZLIB_FILEFUNC_SEEK_END: base = memory.bytes.size(); break;
    default: return -1;
    }
    // Seeks beyond the end are refused. Example: size 100 and position 90 with SEEK_CUR allow
    // offset 10, reaching 100, but not 11.
    if (offset > memory.bytes.size() - std::min<std::uint64_t>(base, memory.bytes.size())) return -1;
    memory.position = base + offset;
    return 0;
}

int ZCALLBACK CloseMemory(voidpf, voidpf) { return 0; }

int ZCALLBACK ErrorMemory(voidpf, voidpf) { return 0; }

}  // namespace

CZipWriter::CZipWriter() : m_memory(std::make_unique<Memory>()) {
    zlib_filefunc64_def functions{};
    functions.zopen64_file = OpenMemory;
    functions.zread_file = ReadMemory;
    functions.zwrite_file = WriteMemory;
    functions.ztell64_file = TellMemory;
    functions.zseek64_file = SeekMemory;
    functions.zclose_file = CloseMemory;
    functions.zerror_file = ErrorMemory;
    functions.opaque = m_memory.get();
    // The empty name only reaches OpenMemory, which ignores it.
    m_zip = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &functions);
    m_failed = m_zip == nullptr;
}

CZipWriter::~CZipWriter() {
    if (m_zip) zipClose(static_cast<zipFile>(m_zip), nullptr);
}

bool CZipWriter::Add(std::string_view name, std::string_view bytes) {
    if (m_failed) return false;
    zipFile zip = static_cast<zipFile>(m_zip);
    zip_fileinfo info{};
    // Every entry gets the same time stamp, whatever the current time.
    info.dosDate = kFixedDosDateTime;
    const std::string entryName(name);
    // The zip64 fields only where the sizes need them, so that small archives
    // stay readable by every unzip.
    const int zip64 = bytes.size() >= 0xFFFFFFFFull ? 1 : 0;
    if (zipOpenNewFileInZip64(zip, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, zip64) != ZIP_OK) {
        m_failed = true;
        return false;
    }
    // Data is handed over in 1 GiB pieces so that each count fits minizip's unsigned length.
    constexpr std::size_t kChunk = std::size_t{1} << 30;
    for (std::size_t at = 0; at < bytes.size() && !m_failed; at += kChunk) {
        const std::size_t count = std::min(kChunk, bytes.size() - at);
        if (zipWriteInFileInZip(zip, bytes.data() + at, static_cast<unsigned>(count)) != ZIP_OK) m_failed = true;
    }
    // The entry is closed even after a failed write, and a failed close fails the writer too.
    if (zipCloseFileInZip(zip) != ZIP_OK) m_failed = true;
    return !m_failed;
}

bool CZipWriter::Finish(std::string& zipBytes) {
    zipBytes.clear();
    if (!m_zip) return false;
    const bool closed = zipClose(static_cast<zipFile>(m_zip), nullptr) == ZIP_OK;
    m_zip = nullptr;
    if (m_failed || !closed) return false;
    // The bytes are moved out and the memory reset, leaving nothing of the archive behind in the
    // writer.
    zipBytes = std::move(m_memory->bytes);
    m_memory->bytes.clear();
    m_memory->position = 0;
    return true;
}

}  // namespace velquor
