/*
 * Supplies minizip's file callbacks for reading an archive from a read-only memory mapping of the
 * whole file. FillMappedFileFunctions installs them. minizip then opens a MappedStream, moves its
 * position with seek and tell, copies bytes out of the mapping with read, and frees it with close.
 * When padding is asked for, each stream shows one zero byte before the file, so every offset
 * minizip sees is one past the file's own. Writes always deliver nothing, and the error callback
 * always reports none.
 */
#include "archive/mapped_file_functions.h"

#include <cstdint>
#include <cstring>
#include <new>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velquor {
namespace {

// One open archive: the mapped bytes and a read position. The position may lie
// beyond the end (as with fseek); reads there deliver nothing.
struct MappedStream {
    // Null for an empty file, which is never mapped.
    const unsigned char* data = nullptr;
    std::uint64_t size = 0;      // of the file
    std::uint64_t padding = 0;   // zero bytes shown before the file's first byte
    std::uint64_t position = 0;  // counts the padding
#ifdef _WIN32
    // On Windows the file and mapping handles are held until close; POSIX keeps only the mapping.
    HANDLE file = INVALID_HANDLE_VALUE;
    HANDLE mapping = nullptr;
#endif
};

// Frees whatever Open managed to get, so it also serves streams opened only partway, and deletes
// the stream itself.
void ReleaseMapping(MappedStream* stream) {
#ifdef _WIN32
    if (stream->data) UnmapViewOfFile(stream->data);
    if (stream->mapping) CloseHandle(stream->mapping);
    if (stream->file != INVALID_HANDLE_VALUE) CloseHandle(stream->file);
#else
    if (stream->data) munmap(const_cast<unsigned char*>(stream->data), static_cast<std::size_t>(stream->size));
#endif
    delete stream;
}

voidpf ZCALLBACK OpenMapped(voidpf opaque, const void* fileName, int mode) {
    // Archives are only ever read.
    if (!fileName || (mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
    auto* stream = new (std::nothrow) MappedStream;
    if (!stream) return nullptr;
    // Only whether opaque is null matters: FillMappedFileFunctions sets it to a static int or to
    // null.
    if (opaque) stream->padding = 1;
#ifdef _WIN32
    stream->file = CreateFileA(static_cast<const char*>(fileName), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    LARGE_INTEGER size{};
    if (stream->file == INVALID_HANDLE_VALUE || !GetFileSizeEx(stream->file, &size) || size.QuadPart < 0) {
        ReleaseMapping(stream);
        return nullptr;
    }
    stream->size = static_cast<std::uint64_t>(size.QuadPart);
    // An empty file is not mapped; reads on it stop at the end check before data is touched.
    if (stream->size > 0) {
        stream->mapping = CreateFileMappingA(stream->file, nullptr, PAGE_READONLY, 0, 0, nullptr);
        if (stream->mapping)
            stream->data = static_cast<const unsigned char*>(MapViewOfFile(stream->mapping, FILE_MAP_READ, 0, 0, 0));
        if (!stream->data) {
            ReleaseMapping(stream);
            return nullptr;
        }
    }
#else
    const int fd = open(static_cast<const char*>(fileName), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        delete stream;
        return nullptr;
    }
    struct stat st {};
    // The size must fit size_t to be mmap's length, which matters only where size_t is narrower
    // than 64 bits.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
        static_cast<std::uint64_t>(st.st_size) > SIZE_MAX) {
        close(fd);
        delete stream;
        return nullptr;
    }
    stream->size = static_cast<std::uint64_t>(st.st_size);
    if (stream->size > 0) {
        void* data = mmap(nullptr, static_cast<std::size_t>(stream->size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (data == MAP_FAILED) {
            close(fd);
            delete stream;
            return nullptr;
        }
        stream->data = static_cast<const unsigned char*>(data);
    }
    // Closing the descriptor after mmap leaves the mapping usable.
    close(fd);  // the mapping keeps the file's bytes reachable
#endif
    return stream;
}

// Pads first, then copies: with padding 1, position 0, a 10-byte file and a 10-byte read, out[0]
// is 0, file bytes 0 to 8 follow, and position becomes 10.
uLong ZCALLBACK ReadMapped(voidpf, voidpf opaqueStream, void* buffer, uLong size) {
    auto* stream = static_cast<MappedStream*>(opaqueStream);
    auto* out = static_cast<unsigned char*>(buffer);
    uLong delivered = 0;
    while (delivered < size && stream->position < stream->padding) {
        out[delivered++] = 0;
        ++stream->position;
    }
    const std::uint64_t offset = stream->position - stream->padding;
    // At or past the end only the padding bytes are returned, possibly none.
    if (delivered == size || offset >= stream->size) return delivered;
    const std::uint64_t available = stream->size - offset;
    const std::uint64_t count = size - delivered < available ? size - delivered : available;
    // minizip reads the directory mostly one byte at a time: copy those without a call.
    if (count <= 8) {
        for (std::uint64_t i = 0; i < count; ++i) out[delivered + i] = stream->data[offset + i];
    } else {
        std::memcpy(out + delivered, stream->data + offset, static_cast<std::size_t>(count));
    }
    stream->position += count;
    return delivered + static_cast<uLong>(count);
}

// Writes always report zero bytes, since streams only open for reading.
uLong ZCALLBACK WriteMapped(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK TellMapped(voidpf, voidpf opaqueStream) {
    return static_cast<MappedStream*>(opaqueStream)->position;
}

// SEEK_END counts the padding, so the end lies at size + padding; positions past it are accepted
// and read as empty.
long ZCALLBACK SeekMapped(voidpf, voidpf opaqueStream, ZPOS64_T offset, int origin) {
    auto* stream = static_cast<MappedStream*>(opaqueStream);
    std::uint64_t base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = stream->position; break;
    case ZLIB_FILEFUNC_SEEK_END: base = stream->size + stream->padding; break;
    default: return -1;
    }
    // Rejects an offset that would wrap the 64-bit position.
    if (offset > UINT64_MAX - base) return -1;
    stream->position = base + offset;
    return 0;
}

int ZCALLBACK CloseMapped(voidpf, voidpf opaqueStream) {
    ReleaseMapping(static_cast<MappedStream*>(opaqueStream));
    return 0;
}

// Always reports no error.
int ZCALLBACK ErrorMapped(voidpf, voidpf) { return 0; }

}  // namespace

void FillMappedFileFunctions(zlib_filefunc64_def& functions, bool padOneByte) {
    functions.zopen64_file = OpenMapped;
    functions.zread_file = ReadMapped;
    functions.zwrite_file = WriteMapped;
    functions.ztell64_file = TellMapped;
    functions.zseek64_file = SeekMapped;
    functions.zclose_file = CloseMapped;
    functions.zerror_file = ErrorMapped;
    // One static int serves every stream; only its non-null address is used.
    static int padding = 1;
    functions.opaque = padOneByte ? &padding : nullptr;
}

}  // namespace velquor
