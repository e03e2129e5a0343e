/*
 * Lays out a zip archive byte by byte from a RawArchive. Each entry's local header and data are
 * appended to the output in order, while its central-directory record is gathered in a separate
 * string. After the entries come the directory, an optional zip64 end record with its locator, and
 * the end record. Recorded offsets count from the end of the `before` bytes, so prefixed bytes
 * move positions in the file but not the offsets written. Data is raw-deflated only when asked,
 * and every checksum is taken over the unpacked bytes.
 */
#include "zip_bytes.h"

#include "zip_fixture.h"

#include <zlib.h>

#include <stdexcept>

namespace velquor::test {
namespace {

// Appends the low `bytes` bytes of value, least significant first, as zip's little-endian fields
// need; Put(out, 0x1234, 2) appends 0x34 then 0x12. Higher bytes are dropped.
void Put(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// windowBits -15 makes zlib write raw deflate with no zlib header or trailer, the form that zip
// method 8 stores.
std::string RawDeflate(const std::string& data) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // Sized by deflateBound so that one Z_FINISH call can finish the stream; any result other than
    // Z_STREAM_END is thrown as a failure.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    // Trimmed to what deflate actually wrote, before the check, so that deflateEnd runs on every
    // path.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("deflate failed");
    return out;
}

}  // namespace

std::string BuildZipBytes(const RawArchive& archive) {
    std::string out = archive.before;
    std::string directory;
    for (const RawEntry& entry : archive.entries) {
        const std::string packed = entry.deflated ? RawDeflate(entry.data) : entry.data;
        // The CRC covers the unpacked data whether the entry is stored or deflated.
        const std::uint32_t crc =
            crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()), static_cast<uInt>(entry.data.size()));
        // Offsets count from the start of the archive proper, as a
        // self-extractor's archive has them.
        const std::uint64_t localOffset = out.size() - archive.before.size();
        // 45 is the zip version needed for zip64 and 20 the one for deflate.
        const int version = entry.zip64Fields ? 45 : 20;
        const int method = entry.deflated ? 8 : 0;

        // The local header always has 32-bit sizes and no extra field, even when the directory
        // record uses zip64 fields.
        Put(out, 0x04034b50, 4);
        Put(out, version, 2);
        Put(out, 0, 2);  // flags
        Put(out, method, 2);
        Put(out, kFixtureDosTime, 4);
        Put(out, crc, 4);
        Put(out, packed.size(), 4);
        Put(out, entry.data.size(), 4);
        Put(out, entry.name.size(), 2);
        Put(out, 0, 2);  // extra length
        out += entry.name;
        out += packed;

        std::string extra;
        // Zip64 extra field (id 1): unpacked size, packed size and local offset at 8 bytes each,
        // hence 24 plus the padding, which is counted in the length.
        if (entry.zip64Fields) {
            Put(extra, 0x0001, 2);
            Put(extra, 24 + entry.zip64FieldPadding.size(), 2);
            Put(extra, entry.data.size(), 8);
            Put(extra, packed.size(), 8);
            Put(extra, localOffset, 8);
            extra += entry.zip64FieldPadding;
        }
        // A 32-bit size or offset of 0xFFFFFFFF sends the reader to the zip64 field for that
        // value.
        const std::uint64_t marked = 0xFFFFFFFF;
        Put(directory, 0x02014b50, 4);
        Put(directory, version, 2);
        Put(directory, version, 2);
        Put(directory, 0, 2);
        Put(directory, method, 2);
        Put(directory, kFixtureDosTime, 4);
        Put(directory, crc, 4);
        Put(directory, entry.zip64Fields ? marked : packed.size(), 4);
        Put(directory, entry.zip64Fields ? marked : entry.data.size(), 4);
        Put(directory, entry.name.size(), 2);
        Put(directory, extra.size(), 2);
        Put(directory, entry.comment.size(), 2);
        Put(directory, 0, 2);  // disk
        Put(directory, 0, 2);  // internal attributes
        Put(directory, 0, 4);  // external attributes
        Put(directory, entry.zip64Fields ? marked : localOffset, 4);
        directory += entry.name;
        directory += extra;
        directory += entry.comment;
    }
    const std::uint64_t directoryOffset = out.size() - archive.before.size();
    out += directory;
    // A claimed count replaces the true one in both the zip64 and the classic end record.
    const std::uint64_t count = archive.claimedCount ? *archive.claimedCount : archive.entries.size();
    if (archive.zip64EndRecord) {
        // Unlike the other offsets, this one counts the `before` bytes, because the locator is
        // resolved from the start of the file.
        const std::uint64_t zip64End = out.size();
        Put(out, 0x06064b50, 4);
        Put(out, 44, 8);
        Put(out, 45, 2);
        Put(out, 45, 2);
        Put(out, 0, 4);
        Put(out, 0, 4);
        Put(out, count, 8);
        Put(out, count, 8);
        Put(out, directory.size(), 8);
        Put(out, directoryOffset, 8);
        Put(out, 0x07064b50, 4);
        Put(out, 0, 4);
        Put(out, zip64End, 8);  // minizip takes it from the start of the file
        Put(out, 1, 4);
    }
    // Disk numbers are zero; counts, directory size and offset hold the 0xFFFF/0xFFFFFFFF markers
    // when the zip64 record carries the values.
    Put(out, 0x06054b50, 4);
    Put(out, 0, 2);
    Put(out, 0, 2);
    Put(out, archive.zip64EndRecord ? 0xFFFF : count, 2);
    Put(out, archive.zip64EndRecord ? 0xFFFF : count, 2);
    Put(out, archive.zip64EndRecord ? 0xFFFFFFFF : directory.size(), 4);
    Put(out, archive.zip64EndRecord ? 0xFFFFFFFF : directoryOffset, 4);
    Put(out, archive.comment.size(), 2);
    out += archive.comment;
    return out;
}

}  // namespace velquor::test
