#include "core/image/bmp_decoder.h"

#include "core/image/decoder_bytes.h"
#include "core/image/image_limits.h"
#include "core/image/image_stream.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace velquor {

namespace {

// Offsets of the fields used, in the file header and the 40-byte info header.
constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::size_t kFileSignature = 0;
constexpr std::size_t kFileDataOffset = 10;
constexpr std::size_t kInfoBytes = 40;
constexpr std::size_t kInfoSize = 0;
constexpr std::size_t kInfoWidth = 4;
constexpr std::size_t kInfoHeight = 8;
constexpr std::size_t kInfoBitCount = 14;
constexpr std::size_t kInfoCompression = 16;
constexpr std::size_t kInfoXPelsPerMeter = 24;
constexpr std::size_t kInfoYPelsPerMeter = 28;
// The core (OS/2) header.
constexpr std::uint32_t kCoreHeaderBytes = 12;
constexpr std::size_t kCoreWidth = 4;
constexpr std::size_t kCoreHeight = 6;
constexpr std::size_t kCoreBitCount = 10;

constexpr std::uint32_t kCompressionRle8 = 1;
constexpr std::uint32_t kCompressionRle4 = 2;
constexpr std::uint32_t kCompressionBitFields = 3;

int DpiFromPelsPerMeter(std::int32_t pelsPerMeter) { return static_cast<int>(std::floor(pelsPerMeter * 0.0254 + 0.5)); }

// Run-length decoding writes through this: anything outside the rows is dropped.
class CRowWriter {
public:
    CRowWriter(std::uint8_t* pixels, std::int64_t stride, std::int64_t height)
        : m_pixels(pixels), m_stride(stride), m_height(height) {}

    void PutByte(std::int64_t y, std::int64_t x, std::uint8_t value) {
        if (y >= 0 && y < m_height && x >= 0 && x < m_stride) m_pixels[y * m_stride + x] = value;
    }
    // Pixel px of a 4-bit row: the high nibble of its byte for even px.
    void PutNibble(std::int64_t y, std::int64_t px, std::uint8_t value) {
        const std::int64_t x = px / 2;
        if (y < 0 || y >= m_height || px < 0 || x >= m_stride) return;
        std::uint8_t& b = m_pixels[y * m_stride + x];
        b = (px & 1) ? static_cast<std::uint8_t>((b & 0xF0) | (value & 0x0F))
                     : static_cast<std::uint8_t>((b & 0x0F) | (value << 4));
    }

private:
    std::uint8_t* m_pixels;
    std::int64_t m_stride;
    std::int64_t m_height;
};

// Run-length data, RLE8 or RLE4. Positions count bytes for RLE8 and pixels
// for RLE4, so a run or literal may start on either half of a byte; RLE4
// colours always begin with the high nibble of their data, as the format
// defines. Decoding stops at the end-of-bitmap code or at the end of the
// data, whichever comes first, and keeps what it decoded; pixels the data
// skips keep index 0 (the rows start zeroed). Every step reads at least one
// byte, so a damaged stream cannot make it loop forever.
void DecodeRle(CImageStream& stream, CRowWriter& out, bool fourBits) {
    const auto put = [&](std::int64_t y, std::int64_t x, int value) {
        if (fourBits) out.PutNibble(y, x, static_cast<std::uint8_t>(value));
        else out.PutByte(y, x, static_cast<std::uint8_t>(value));
    };
    std::int64_t x = 0;
    std::int64_t y = 0;
    for (;;) {
        const int count = stream.ReadByte();
        if (count < 0) return;
        if (count != 0) {
            const int value = stream.ReadByte();
            if (value < 0) return;
            for (int i = 0; i < count; ++i) put(y, x + i, !fourBits ? value : (i & 1) ? value & 0x0F : value >> 4);
            x += count;
            continue;
        }
        const int escape = stream.ReadByte();
        if (escape < 0 || escape == 1) return;
        if (escape == 0) {
            ++y;
            x = 0;
        } else if (escape == 2) {
            const int dx = stream.ReadByte();
            const int dy = stream.ReadByte();
            if (dx < 0 || dy < 0) return;
            x += dx;
            y += dy;
        } else {
            // A literal of escape pixels in as many bytes (RLE8) or half as
            // many rounded up (RLE4), padded to an even number of bytes.
            const int dataBytes = fourBits ? (escape + 1) / 2 : escape;
            for (int i = 0; i < dataBytes; ++i) {
                const int value = stream.ReadByte();
                if (value < 0) return;
                if (!fourBits) {
                    put(y, x + i, value);
                    continue;
                }
                put(y, x + 2 * i, value >> 4);
                if (2 * i + 1 < escape) put(y, x + 2 * i + 1, value & 0x0F);
            }
            x += escape;
            if (dataBytes & 1) stream.ReadByte();
        }
    }
}

// One channel of a bit-field mask: its field moved so that its top bit is bit 7.
struct MaskField {
    explicit MaskField(std::uint32_t mask) {
        if (mask == 0) return;
        m_mask = mask;
        m_shift = std::countr_zero(mask);
        m_bits = std::bit_width(mask >> m_shift);
    }
    std::uint8_t operator()(std::uint32_t value) const {
        const std::uint32_t field = (value & m_mask) >> m_shift;
        return static_cast<std::uint8_t>(m_bits >= 8 ? field >> (m_bits - 8) : field << (8 - m_bits));
    }
    std::uint32_t m_mask = 0;
    int m_shift = 0;
    int m_bits = 8;
};

// 32-bit pixels with bit-field masks other than the plain byte order: each
// channel is cut out by its mask. Pixels are 4 bytes, rows width pixels,
// bottom-up; the first count pixels of the picture are converted.
void ExpandMaskedPixels32(const std::uint8_t* source, const std::uint32_t masks[3], CRasterImage& image,
                          std::size_t count) {
    const MaskField red(masks[0]);
    const MaskField green(masks[1]);
    const MaskField blue(masks[2]);
    const std::size_t width = static_cast<std::size_t>(image.Width());
    std::size_t done = 0;
    for (std::size_t y = 0; width > 0 && done < count; ++y) {
        const std::size_t inRow = std::min(width, count - done);
        const std::uint8_t* in = source + done * 4;
        std::uint8_t* out = image.PixelData() + y * static_cast<std::size_t>(image.rowStride);
        for (std::size_t x = 0; x < inRow; ++x, in += 4, out += 3) {
            const std::uint32_t w = ReadLe32(in);
            out[0] = blue(w);
            out[1] = green(w);
            out[2] = red(w);
        }
        done += inRow;
    }
}

// Reads into rows that were not cleared: what the file does not hold becomes 0.
void ReadRows(CImageStream& stream, std::uint8_t* rows, std::size_t bytes) {
    const std::size_t got = stream.Read(rows, bytes);
    std::memset(rows + got, 0, bytes - got);
}

// The bytes after the last 24-bit pixel of each of the first rows (all of
// them when rows is negative), which the conversions from 16 and 32 bits do
// not write.
void ClearRowPadding(CRasterImage& image, std::int64_t rows = -1) {
    const std::size_t used = static_cast<std::size_t>(image.Width()) * 3;
    const std::size_t stride = static_cast<std::size_t>(image.rowStride);
    if (used == stride) return;
    const std::int64_t count = rows < 0 ? image.Height() : std::min<std::int64_t>(rows, image.Height());
    for (std::int64_t y = 0; y < count; ++y)
        std::memset(image.PixelData() + static_cast<std::size_t>(y) * stride + used, 0, stride - used);
}

void ReverseRows(std::uint8_t* pixels, std::size_t stride, std::size_t height) {
    if (stride == 0) return;  // a picture without columns has nothing to turn over
    std::vector<std::uint8_t> spare(stride);
    for (std::size_t top = 0, bottom = height; top + 1 < bottom; ++top, --bottom) {
        std::uint8_t* a = pixels + top * stride;
        std::uint8_t* b = pixels + (bottom - 1) * stride;
        std::memcpy(spare.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, spare.data(), stride);
    }
}

// What the headers say, in the form the rows are read by.
struct BmpHeader {
    std::uint32_t dataOffset = 0;  // where the rows begin; 0 when the file header is missing
    std::int64_t infoStart = 0;    // where the info header begins
    std::uint32_t headerSize = 0;
    bool core = false;  // the 12-byte OS/2 header
    std::int64_t width = 0;
    std::int64_t height = 0;  // made positive; topDown tells the order
    bool topDown = false;
    int bitCount = 0;
    std::uint32_t compression = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
};

// Reads the file header (when there is one) and the info or core header,
// leaving the stream just after the header's first 40 bytes, or after the
// 12 bytes of a core header.
bool ReadHeader(CImageStream& stream, BmpHeader& out, std::string& error) {
    std::uint8_t fileHeader[kFileHeaderBytes];
    if (!stream.ReadExact(fileHeader, sizeof fileHeader)) {
        error = "Not a BMP";
        return false;
    }
    out.dataOffset = ReadLe32(fileHeader + kFileDataOffset);
    out.infoStart = static_cast<std::int64_t>(kFileHeaderBytes);
    if (ReadLe16(fileHeader + kFileSignature) != 0x4D42) {
        // A bare device-independent bitmap: the info header comes first.
        stream.Seek(0);
        out.dataOffset = 0;
        out.infoStart = 0;
    }

    std::uint8_t info[kInfoBytes];
    if (!stream.ReadExact(info, sizeof info)) {
        error = "Error reading BMP info";
        return false;
    }
    out.headerSize = ReadLe32(info + kInfoSize);
    out.core = out.headerSize == kCoreHeaderBytes;
    if (out.core) {
        out.width = ReadLe16(info + kCoreWidth);
        out.height = ReadLe16(info + kCoreHeight);
        out.bitCount = ReadLe16(info + kCoreBitCount);
        stream.Seek(-static_cast<std::int64_t>(kInfoBytes - kCoreHeaderBytes), CImageStream::SeekCur);
    } else {
        out.width = static_cast<std::int32_t>(ReadLe32(info + kInfoWidth));
        out.height = static_cast<std::int32_t>(ReadLe32(info + kInfoHeight));
        out.bitCount = ReadLe16(info + kInfoBitCount);
        out.compression = ReadLe32(info + kInfoCompression);
        out.xPelsPerMeter = static_cast<std::int32_t>(ReadLe32(info + kInfoXPelsPerMeter));
        out.yPelsPerMeter = static_cast<std::int32_t>(ReadLe32(info + kInfoYPelsPerMeter));
    }
    // A negative height stores the rows top-down; they are read as they come
    // and turned over at the end.
    out.topDown = out.height < 0;
    if (out.topDown) out.height = -out.height;
    return true;
}

// Whether the rows are read in a way that fills every byte of them (clearing
// what a short file leaves), so the block need not be cleared first.
bool FillsEveryRow(const BmpHeader& h) {
    const bool uncompressedIndexOr24 =
        (h.bitCount == 1 || h.bitCount == 4 || h.bitCount == 8 || h.bitCount == 24) && h.compression == 0;
    const bool whole32 = h.bitCount == 32 && (h.compression == 0 || h.compression == kCompressionBitFields);
    return uncompressedIndexOr24 || h.bitCount == 16 || whole32;
}

// The colour table: 3-byte entries after a core header, 4-byte ones after an
// info header, which begin only after all of a longer header's bytes.
void ReadPalette(CImageStream& stream, const BmpHeader& h, CRasterImage& image) {
    std::uint8_t* palette = image.PaletteData();
    if (!palette) return;
    if (h.headerSize > kInfoBytes) stream.Seek(h.infoStart + h.headerSize);
    const int entries = image.PaletteSize();
    if (h.core) {
        std::uint8_t triplets[256 * 3] = {};
        stream.Read(triplets, static_cast<std::size_t>(entries) * 3);
        for (int i = 0; i < entries; ++i)
            image.SetPaletteEntry(i, triplets[3 * i + 2], triplets[3 * i + 1], triplets[3 * i], 0);
    } else {
        stream.Read(palette, image.PaletteBytes());
    }
}

// The red, green and blue masks of 16- and 32-bit pixels: 5-5-5 for 16 bits
// and none (the plain byte order) for 32 unless the file gives bit fields.
void ReadMasks(CImageStream& stream, const BmpHeader& h, std::uint32_t masks[3]) {
    masks[0] = 0x7C00;
    masks[1] = 0x03E0;
    masks[2] = 0x001F;
    if (h.bitCount == 32) masks[0] = masks[1] = masks[2] = 0;
    if ((h.bitCount == 16 || h.bitCount == 32) && h.compression == kCompressionBitFields) {
        // Directly after the 40 bytes: after a 40-byte header, or inside a longer one.
        std::uint8_t maskBytes[12] = {};
        stream.Read(maskBytes, sizeof maskBytes);
        for (int i = 0; i < 3; ++i) masks[i] = ReadLe32(maskBytes + 4 * i);
    }
}

std::size_t AllRowBytes(const CRasterImage& image) {
    return static_cast<std::size_t>(image.rowStride) * static_cast<std::size_t>(image.Height());
}

// 1, 4 and 8 bits: uncompressed rows, or run-length encoded.
bool ReadIndexedRows(CImageStream& stream, const BmpHeader& h, CRasterImage& image, std::string& error) {
    if (h.compression == 0) {
        ReadRows(stream, image.PixelData(), AllRowBytes(image));
    } else if (h.compression == kCompressionRle8 || h.compression == kCompressionRle4) {
        CRowWriter out(image.PixelData(), image.rowStride, image.Height());
        DecodeRle(stream, out, h.compression == kCompressionRle4);
    } else {
        error = "compression type not supported";
        return false;
    }
    return true;
}

// 16 bits, widened to 24 straight from the file's bytes; a file that ends
// inside the rows is read into the 24-bit rows, which they fit into, and
// widened in place.
void Read16BitRows(CImageStream& stream, const BmpHeader& h, const std::uint32_t masks[3], CRasterImage& image) {
    const auto w = static_cast<std::uint64_t>(h.width);
    const auto rows = static_cast<std::uint64_t>(h.height);
    const std::size_t bytes = static_cast<std::size_t>((w + 1) / 2 * 4 * rows);
    if (const std::uint8_t* source = stream.ReadSpan(bytes)) {
        image.ExpandPackedRows(source, masks[0], masks[1], masks[2], 16);
    } else {
        ReadRows(stream, image.PixelData(), bytes);
        image.ExpandPackedRows(image.PixelData(), masks[0], masks[1], masks[2], 16);
    }
    ClearRowPadding(image);
}

bool Read24BitRows(CImageStream& stream, const BmpHeader& h, CRasterImage& image, std::string& error) {
    if (h.compression != 0) {
        error = "unknown compression";
        return false;
    }
    ReadRows(stream, image.PixelData(), AllRowBytes(image));
    return true;
}

// 32-bit rows cut short by the end of the file: the pixels it holds are
// converted (the last one as if padded with zeros) and the rest are black. A
// buffer of the whole claimed size would let a file of a few hundred bytes
// take gigabytes.
void ReadShort32BitRows(CImageStream& stream, std::size_t bytes, const std::uint32_t masks[3], CRasterImage& image) {
    const auto w = static_cast<std::size_t>(image.Width());
    const std::size_t available = std::min(bytes, stream.Remaining());
    const std::size_t count = (available + 3) / 4;
    std::vector<std::uint8_t> buffer(count * 4, 0);
    stream.Read(buffer.data(), available);
    ExpandMaskedPixels32(buffer.data(), masks, image, count);
    // Rows lie one after another, so the rest is one stretch.
    const std::size_t row = count / w;
    const std::size_t stride = static_cast<std::size_t>(image.rowStride);
    const std::size_t start = row * stride + count % w * 3;
    std::memset(image.PixelData() + start, 0, AllRowBytes(image) - start);
    // Only the rows converted need their padding cleared: a file of a few
    // hundred bytes may claim millions of rows.
    ClearRowPadding(image, static_cast<std::int64_t>(row) + 1);
}

// Uncompressed 32-bit rows hold blue, green, red and an unused byte, the same
// bytes the bit-field form is read as.
bool Read32BitRows(CImageStream& stream, const BmpHeader& h, const std::uint32_t masks[3], CRasterImage& image,
                   std::string& error) {
    if (h.compression != 0 && h.compression != kCompressionBitFields) {
        error = "unknown compression";
        return false;
    }
    const auto w = static_cast<std::uint64_t>(h.width);
    const auto rows = static_cast<std::uint64_t>(h.height);
    if (!BufferSizeAllowed(w * 4, rows)) {
        error = "can't allocate memory";
        return false;
    }
    const std::size_t bytes = static_cast<std::size_t>(w * 4 * rows);
    // Masks that name other bytes than blue, green, red in that order are
    // honoured; the plain order (or no masks) takes bytes 0, 1 and 2.
    const bool plainOrder = h.compression == 0 || (masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF) ||
                            (masks[0] == 0 && masks[1] == 0 && masks[2] == 0);
    if (const std::uint8_t* source = stream.ReadSpan(bytes)) {  // straight from the file's bytes
        if (plainOrder) image.ExpandPackedRows(source, 0, 0, 0, 32);
        else ExpandMaskedPixels32(source, masks, image, static_cast<std::size_t>(w * rows));
        ClearRowPadding(image);
    } else if (w > 0) {
        static constexpr std::uint32_t kPlainMasks[3] = {0xFF0000, 0xFF00, 0xFF};
        ReadShort32BitRows(stream, bytes, plainOrder ? kPlainMasks : masks, image);
    } else {
        ClearRowPadding(image);
    }
    return true;
}

}  // namespace

bool CBmpDecoder::Decode(CImageStream& stream) {
    std::string error;
    BmpHeader h;
    if (!ReadHeader(stream, h, error)) {
        SetLastError(error);
        return false;
    }
    const int depth = h.bitCount <= 1 ? 1 : h.bitCount <= 4 ? 4 : h.bitCount <= 8 ? 8 : 24;
    const int w32 = static_cast<int>(h.width);
    const int h32 = static_cast<int>(h.height);
    // The header keeps the file's resolution, the block's copy of it too.
    header.xPelsPerMeter = h.xPelsPerMeter;
    header.yPelsPerMeter = h.yPelsPerMeter;
    if (!ImageSizeAllowed(h.width, h.height, depth) ||
        !(FillsEveryRow(h) ? AllocateUncleared(w32, h32, h.bitCount, formatCode)
                           : Allocate(w32, h32, h.bitCount, formatCode))) {
        SetLastError("Can't allocate memory");
        return false;
    }
    dpiX = DpiFromPelsPerMeter(h.xPelsPerMeter);
    dpiY = DpiFromPelsPerMeter(h.yPelsPerMeter);

    ReadPalette(stream, h, *this);
    std::uint32_t masks[3];
    ReadMasks(stream, h, masks);
    if (h.dataOffset != 0) stream.Seek(h.dataOffset);

    bool read = true;
    switch (h.bitCount) {
    case 1:
    case 4:
    case 8: read = ReadIndexedRows(stream, h, *this, error); break;
    case 16: Read16BitRows(stream, h, masks, *this); break;
    case 24: read = Read24BitRows(stream, h, *this, error); break;
    case 32: read = Read32BitRows(stream, h, masks, *this, error); break;
    default: break;  // other bit counts are not read; the picture stays as allocated
    }
    if (!read) {
        SetLastError(error);
        return false;
    }
    if (h.topDown) ReverseRows(pixels, static_cast<std::size_t>(rowStride), static_cast<std::size_t>(h.height));
    return true;
}

}  // namespace velquor
