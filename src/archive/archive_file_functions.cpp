#include "archive/archive_file_functions.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#endif

namespace velquor {
namespace {

// Reads smaller than this are served from the buffer, larger ones go straight
// to the caller's memory.
constexpr std::size_t kBufferSize = 64 * 1024;

// One open archive: the file, its size when it was opened, a read position
// and the buffered stretch of the file. The position may lie beyond the end
// (as with fseek); reads there deliver nothing.
struct ArchiveStream {
#ifdef _WIN32
    HANDLE file = INVALID_HANDLE_VALUE;
#else
    int file = -1;
#endif
    std::uint64_t size = 0;      // of the file
    std::uint64_t padding = 0;   // zero bytes shown before the file's first byte
    std::uint64_t position = 0;  // counts the padding
    std::unique_ptr<unsigned char[]> buffer;
    std::uint64_t bufferStart = 0;  // file offset of buffer[0]
    std::size_t bufferLength = 0;   // bytes of the file held there

    ~ArchiveStream() {
#ifdef _WIN32
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
#else
        if (file >= 0) close(file);
#endif
    }
};

// Reads up to count bytes at offset; fewer at the end of the file or on an
// error (a file cut short meanwhile reads as ending there).
std::size_t ReadAt(const ArchiveStream& stream, std::uint64_t offset, unsigned char* out, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
#ifdef _WIN32
        OVERLAPPED at{};
        const std::uint64_t where = offset + done;
        at.Offset = static_cast<DWORD>(where);
        at.OffsetHigh = static_cast<DWORD>(where >> 32);
        const std::size_t left = count - done;
        const DWORD ask = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
        DWORD got = 0;
        if (!ReadFile(stream.file, out + done, ask, &got, &at) || got == 0) break;
#else
        const ssize_t got = pread(stream.file, out + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
#endif
        done += static_cast<std::size_t>(got);
    }
    return done;
}

voidpf ZCALLBACK OpenArchiveFile(voidpf opaque, const void* fileName, int mode) {
    // Archives are only ever read.
    if (!fileName || (mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
    std::unique_ptr<ArchiveStream> stream(new (std::nothrow) ArchiveStream);
    if (!stream) return nullptr;
    stream->buffer.reset(new (std::nothrow) unsigned char[kBufferSize]);
    if (!stream->buffer) return nullptr;
    if (opaque) stream->padding = 1;
#ifdef _WIN32
    stream->file = CreateFileA(static_cast<const char*>(fileName), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    LARGE_INTEGER size{};
    if (stream->file == INVALID_HANDLE_VALUE || !GetFileSizeEx(stream->file, &size) || size.QuadPart < 0)
        return nullptr;
    stream->size = static_cast<std::uint64_t>(size.QuadPart);
#else
    stream->file = open(static_cast<const char*>(fileName), O_RDONLY | O_CLOEXEC);
    if (stream->file < 0) return nullptr;
    struct stat st {};
    if (fstat(stream->file, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return nullptr;
    stream->size = static_cast<std::uint64_t>(st.st_size);
#endif
    return stream.release();
}

uLong ZCALLBACK ReadArchiveFile(voidpf, voidpf opaqueStream, void* buffer, uLong size) {
    auto* stream = static_cast<ArchiveStream*>(opaqueStream);
    auto* out = static_cast<unsigned char*>(buffer);
    uLong delivered = 0;
    while (delivered < size && stream->position < stream->padding) {
        out[delivered++] = 0;
        ++stream->position;
    }
    const std::uint64_t offset = stream->position - stream->padding;
    if (delivered == size || offset >= stream->size) return delivered;
    const std::uint64_t available = stream->size - offset;
    const std::size_t count = static_cast<std::size_t>(size - delivered < available ? size - delivered : available);
    out += delivered;

    std::size_t got = 0;
    if (count >= kBufferSize) {
        got = ReadAt(*stream, offset, out, count);
    } else {
        const bool buffered =
            offset >= stream->bufferStart && offset + count <= stream->bufferStart + stream->bufferLength;
        if (!buffered) {
            stream->bufferStart = offset;
            stream->bufferLength = ReadAt(*stream, offset, stream->buffer.get(), kBufferSize);
        }
        const std::uint64_t skip = offset - stream->bufferStart;
        const std::size_t held =
            skip < stream->bufferLength ? stream->bufferLength - static_cast<std::size_t>(skip) : 0;
        got = count < held ? count : held;
        const unsigned char* from = stream->buffer.get() + skip;
        // minizip reads the directory mostly one byte at a time: copy those without a call.
        if (got <= 8) {
            for (std::size_t i = 0; i < got; ++i) out[i] = from[i];
        } else {
            std::memcpy(out, from, got);
        }
    }
    stream->position += got;
    return delivered + static_cast<uLong>(got);
}

uLong ZCALLBACK WriteArchiveFile(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK TellArchiveFile(voidpf, voidpf opaqueStream) {
    return static_cast<ArchiveStream*>(opaqueStream)->position;
}

long ZCALLBACK SeekArchiveFile(voidpf, voidpf opaqueStream, ZPOS64_T offset, int origin) {
    auto* stream = static_cast<ArchiveStream*>(opaqueStream);
    std::uint64_t base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = stream->position; break;
    case ZLIB_FILEFUNC_SEEK_END: base = stream->size + stream->padding; break;
    default: return -1;
    }
    if (offset > UINT64_MAX - base) return -1;
    stream->position = base + offset;
    return 0;
}

int ZCALLBACK CloseArchiveFile(voidpf, voidpf opaqueStream) {
    delete static_cast<ArchiveStream*>(opaqueStream);
    return 0;
}

int ZCALLBACK ErrorArchiveFile(voidpf, voidpf) { return 0; }

}  // namespace

void FillArchiveFileFunctions(zlib_filefunc64_def& functions, bool padOneByte) {
    functions.zopen64_file = OpenArchiveFile;
    functions.zread_file = ReadArchiveFile;
    functions.zwrite_file = WriteArchiveFile;
    functions.ztell64_file = TellArchiveFile;
    functions.zseek64_file = SeekArchiveFile;
    functions.zclose_file = CloseArchiveFile;
    functions.zerror_file = ErrorArchiveFile;
    static int padding = 1;
    functions.opaque = padOneByte ? &padding : nullptr;
}

}  // namespace velquor
