#include "core/archive/archive_file_functions.h"

#include "core/archive/archive_file.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace velquor {
namespace {

// Reads smaller than this are served from the buffer, larger ones go straight
// to the caller's memory.
constexpr std::size_t kBufferSize = 64 * 1024;

// One open archive: the file, a read position and the buffered stretch of
// the file. The position may lie beyond the end (as with fseek); reads there
// deliver nothing.
struct ArchiveStream {
    CArchiveFile file;
    std::uint64_t size = 0;      // of the file, when it was opened
    std::uint64_t padding = 0;   // zero bytes shown before the file's first byte
    std::uint64_t position = 0;  // counts the padding
    std::unique_ptr<unsigned char[]> buffer;
    std::uint64_t bufferStart = 0;  // file offset of buffer[0]
    std::size_t bufferLength = 0;   // bytes of the file held there
};

voidpf ZCALLBACK OpenArchiveFile(voidpf opaque, const void* fileName, int mode) {
    // Archives are only ever read.
    if (!fileName || (mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
    std::unique_ptr<ArchiveStream> stream(new (std::nothrow) ArchiveStream);
    if (!stream) return nullptr;
    stream->buffer.reset(new (std::nothrow) unsigned char[kBufferSize]);
    if (!stream->buffer) return nullptr;
    if (opaque) stream->padding = 1;
    if (!stream->file.Open(static_cast<const char*>(fileName))) return nullptr;
    stream->size = stream->file.Size();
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
        got = stream->file.ReadAt(offset, out, count);
    } else {
        const bool buffered =
            offset >= stream->bufferStart && offset + count <= stream->bufferStart + stream->bufferLength;
        if (!buffered) {
            stream->bufferStart = offset;
            stream->bufferLength = stream->file.ReadAt(offset, stream->buffer.get(), kBufferSize);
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
