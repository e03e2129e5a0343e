#include "core/image/bmp_decoder.h"

#include "core/image/image_limits.h"
#include "core/image/image_stream.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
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

std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Le32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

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
            const std::uint32_t w = Le32(in);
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

}  // namespace

bool CBmpDecoder::Decode(CImageStream& stream) {
    const auto fail = [this](const char* message) {
        SetLastError(message);
        return false;
    };

    std::uint8_t fileHeader[kFileHeaderBytes];
    if (!stream.ReadExact(fileHeader, sizeof fileHeader)) return fail("Not a BMP");
    std::uint32_t dataOffset = Le32(fileHeader + kFileDataOffset);
    std::int64_t infoStart = static_cast<std::int64_t>(kFileHeaderBytes);
    if (Le16(fileHeader + kFileSignature) != 0x4D42) {
        // A bare device-independent bitmap: the info header comes first.
        stream.Seek(0);
        dataOffset = 0;
        infoStart = 0;
    }

    std::uint8_t info[kInfoBytes];
    if (!stream.ReadExact(info, sizeof info)) return fail("Error reading BMP info");
    const std::uint32_t headerSize = Le32(info + kInfoSize);
    const bool core = headerSize == kCoreHeaderBytes;
    std::int64_t width;
    std::int64_t height;
    int bitCount;
    std::uint32_t compression = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    if (core) {
        width = Le16(info + kCoreWidth);
        height = Le16(info + kCoreHeight);
        bitCount = Le16(info + kCoreBitCount);
        stream.Seek(-static_cast<std::int64_t>(kInfoBytes - kCoreHeaderBytes), CImageStream::SeekCur);
    } else {
        width = static_cast<std::int32_t>(Le32(info + kInfoWidth));
        height = static_cast<std::int32_t>(Le32(info + kInfoHeight));
        bitCount = Le16(info + kInfoBitCount);
        compression = Le32(info + kInfoCompression);
        xPelsPerMeter = static_cast<std::int32_t>(Le32(info + kInfoXPelsPerMeter));
        yPelsPerMeter = static_cast<std::int32_t>(Le32(info + kInfoYPelsPerMeter));
    }
    // A negative height stores the rows top-down; they are read as they come
    // and turned over at the end.
    const bool topDown = height < 0;
    if (topDown) height = -height;

    const int depth = bitCount <= 1 ? 1 : bitCount <= 4 ? 4 : bitCount <= 8 ? 8 : 24;
    // Paths that fill every byte of the rows (clearing what a short file
    // leaves) skip clearing the block first.
    const bool fillsRows = ((bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 24) && compression == 0) ||
                           bitCount == 16 ||
                           (bitCount == 32 && (compression == 0 || compression == kCompressionBitFields));
    const int w32 = static_cast<int>(width);
    const int h32 = static_cast<int>(height);
    // The header keeps the file's resolution, the block's copy of it too.
    header.xPelsPerMeter = xPelsPerMeter;
    header.yPelsPerMeter = yPelsPerMeter;
    if (!ImageSizeAllowed(width, height, depth) ||
        !(fillsRows ? AllocateUncleared(w32, h32, bitCount, formatCode) : Allocate(w32, h32, bitCount, formatCode)))
        return fail("Can't allocate memory");
    dpiX = DpiFromPelsPerMeter(xPelsPerMeter);
    dpiY = DpiFromPelsPerMeter(yPelsPerMeter);

    if (std::uint8_t* palette = PaletteData()) {
        // A header longer than 40 bytes (the later versions) is followed by
        // its colour table only after all of its bytes.
        if (headerSize > kInfoBytes) stream.Seek(infoStart + headerSize);
        const int entries = PaletteSize();
        if (core) {
            std::uint8_t triplets[256 * 3] = {};
            stream.Read(triplets, static_cast<std::size_t>(entries) * 3);
            for (int i = 0; i < entries; ++i)
                SetPaletteEntry(i, triplets[3 * i + 2], triplets[3 * i + 1], triplets[3 * i], 0);
        } else {
            stream.Read(palette, PaletteBytes());
        }
    }

    std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (bitCount == 32) masks[0] = masks[1] = masks[2] = 0;
    if ((bitCount == 16 || bitCount == 32) && compression == kCompressionBitFields) {
        // Directly after the 40 bytes: after a 40-byte header, or inside a longer one.
        std::uint8_t maskBytes[12] = {};
        stream.Read(maskBytes, sizeof maskBytes);
        for (int i = 0; i < 3; ++i) masks[i] = Le32(maskBytes + 4 * i);
    }

    if (dataOffset != 0) stream.Seek(dataOffset);

    const std::uint64_t rowBytes = static_cast<std::uint64_t>(rowStride);
    const auto h = static_cast<std::uint64_t>(height);
    const auto w = static_cast<std::uint64_t>(width);
    switch (bitCount) {
    case 1:
    case 4:
    case 8:
        if (compression == 0) {
            ReadRows(stream, pixels, static_cast<std::size_t>(rowBytes * h));
        } else if (compression == kCompressionRle8 || compression == kCompressionRle4) {
            CRowWriter out(pixels, rowStride, static_cast<std::int64_t>(h));
            DecodeRle(stream, out, compression == kCompressionRle4);
        } else {
            return fail("compression type not supported");
        }
        break;
    case 16: {
        // Widened straight from the file's bytes; a file that ends inside the
        // rows is read into the 24-bit rows, which they fit into, and widened
        // in place.
        const std::size_t bytes = static_cast<std::size_t>((w + 1) / 2 * 4 * h);
        if (const std::uint8_t* source = stream.ReadSpan(bytes)) {
            ExpandPackedRows(source, masks[0], masks[1], masks[2], 16);
        } else {
            ReadRows(stream, pixels, bytes);
            ExpandPackedRows(pixels, masks[0], masks[1], masks[2], 16);
        }
        ClearRowPadding(*this);
        break;
    }
    case 24:
        if (compression != 0) return fail("unknown compression");
        ReadRows(stream, pixels, static_cast<std::size_t>(rowBytes * h));
        break;
    case 32: {
        // Uncompressed 32-bit rows hold blue, green, red and an unused byte,
        // the same bytes the bit-field form is read as.
        if (compression != 0 && compression != kCompressionBitFields) return fail("unknown compression");
        if (!BufferSizeAllowed(w * 4, h)) return fail("can't allocate memory");
        const std::size_t bytes = static_cast<std::size_t>(w * 4 * h);
        // Masks that name other bytes than blue, green, red in that order are
        // honoured; the plain order (or no masks) takes bytes 0, 1 and 2.
        const bool plainOrder = compression == 0 || (masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF) ||
                                (masks[0] == 0 && masks[1] == 0 && masks[2] == 0);
        const std::uint8_t* source = stream.ReadSpan(bytes);  // straight from the file's bytes
        if (source) {
            if (plainOrder) ExpandPackedRows(source, 0, 0, 0, 32);
            else ExpandMaskedPixels32(source, masks, *this, static_cast<std::size_t>(w * h));
        } else if (w > 0) {
            // The file ends inside the rows: the pixels it holds are converted
            // (the last one as if padded with zeros) and the rest are black. A
            // buffer of the whole claimed size would let a file of a few
            // hundred bytes take gigabytes.
            const std::size_t available = std::min(bytes, stream.Remaining());
            const std::size_t count = (available + 3) / 4;
            std::vector<std::uint8_t> buffer(count * 4, 0);
            stream.Read(buffer.data(), available);
            static constexpr std::uint32_t kPlainMasks[3] = {0xFF0000, 0xFF00, 0xFF};
            ExpandMaskedPixels32(buffer.data(), plainOrder ? kPlainMasks : masks, *this, count);
            // Rows lie one after another, so the rest is one stretch.
            const std::size_t row = count / static_cast<std::size_t>(w);
            const std::size_t start =
                row * static_cast<std::size_t>(rowStride) + count % static_cast<std::size_t>(w) * 3;
            std::memset(pixels + start, 0, static_cast<std::size_t>(h) * static_cast<std::size_t>(rowStride) - start);
            // Only the rows converted need their padding cleared: a file of a
            // few hundred bytes may claim millions of rows.
            ClearRowPadding(*this, static_cast<std::int64_t>(row) + 1);
            break;
        }
        ClearRowPadding(*this);
        break;
    }
    default: break;  // other bit counts are not read; the picture stays as allocated
    }

    if (topDown) ReverseRows(pixels, static_cast<std::size_t>(rowBytes), static_cast<std::size_t>(h));
    return true;
}

}  // namespace velquor
