/*
 * Reads an icon file's 6-byte header (reserved 0, type 1, image count) and its directory of
 * 16-byte entries, then decodes the entry at pageIndex. It allocates a palette picture from that
 * entry's size and colour count, then copies the colour table and rows found after the 40-byte
 * bitmap header at the entry's offset. pageCount is set before the directory is checked, so a
 * failed call still reports the count.
 */
#include "core/image/icon_decoder.h"

#include "core/image/decoder_bytes.h"
#include "core/image/image_stream.h"

#include <cstring>

namespace velquor {

namespace {

constexpr std::size_t kHeaderBytes = 6;
constexpr std::size_t kEntryBytes = 16;
constexpr std::uint64_t kBitmapHeaderBytes = 40;
constexpr int kIconType = 1;

}  // namespace

bool CIconDecoder::Decode(CImageStream& stream) {
    const std::uint8_t* header = stream.ReadSpan(kHeaderBytes);
    if (!header || ReadLe16(header) != 0 || ReadLe16(header + 2) != kIconType) return false;
    const int count = ReadLe16(header + 4);
    pageCount = count;

    const std::uint8_t* directory = stream.ReadSpan(static_cast<std::size_t>(count) * kEntryBytes);
    if (!directory || pageIndex < 0 || pageIndex >= count) return false;

    const std::uint8_t* entry = directory + static_cast<std::size_t>(pageIndex) * kEntryBytes;
    // A size byte of 0 stands for 256 pixels.
    const int width = entry[0] == 0 ? 256 : entry[0];
    const int height = entry[1] == 0 ? 256 : entry[1];
    const int colours = entry[2];
    // Any colour count other than 2 or 16, including 0, gives 8 bits.
    const int depth = colours == 2 ? 1 : colours == 16 ? 4 : 8;
    const std::uint64_t offset = ReadLe32(entry + 12);
    transparentIndex = -1;

    if (!Allocate(width, height, depth, formatCode)) return false;

    // The colour table and rows must lie inside the file.
    const std::uint64_t paletteStart = offset + kBitmapHeaderBytes;
    const std::uint64_t rowsBytes = static_cast<std::uint64_t>(rowStride) * static_cast<std::uint64_t>(height);
    // The sum is taken in 64 bits: offset is below 2^32 and the other terms are far smaller, so it
    // cannot wrap.
    if (paletteStart + PaletteBytes() + rowsBytes > stream.Size()) return false;

    stream.Seek(static_cast<std::int64_t>(paletteStart));
    LoadPaletteQuads(stream.ReadSpan(PaletteBytes()), PaletteSize());
    if (const std::uint8_t* rows = stream.ReadSpan(static_cast<std::size_t>(rowsBytes)); rows && rowsBytes)
        std::memcpy(pixels, rows, static_cast<std::size_t>(rowsBytes));
    return true;
}

}  // namespace velquor
