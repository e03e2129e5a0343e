/*
 * Decodes a TGA picture from the stream into the CRasterImage that this decoder is. Decode reads
 * the 18-byte header, allocates the image (24 bits plus an alpha plane for 16- and 32-bit files),
 * and loads any colour map or grey ramp. It then fills one stored row at a time through
 * CTgaRowWriter, which is fed either raw file bytes or CTgaPackets. CTgaPackets keeps its run
 * state between rows. A right-to-left picture is flipped afterwards by Mirror. A short read leaves
 * the rest of its row as allocated, and the end-of-file check before the next row then fails the
 * decode.
 */
#include "core/image/tga_decoder.h"

#include "core/image/decoder_bytes.h"
#include "core/image/image_stream.h"

#include <algorithm>
#include <cstring>

namespace velquor {

namespace {

constexpr std::size_t kHeaderBytes = 18;
constexpr std::uint8_t kRightToLeft = 0x10;
constexpr std::uint8_t kTopToBottom = 0x20;

// Up to count bytes in place; got tells how many. Coming up short sets the
// stream's end-of-file flag, as a short fread would.
const std::uint8_t* ReadUpTo(CImageStream& stream, std::size_t count, std::size_t& got) {
    // Example: count 6 with 4 bytes left gives got 4, and the extra ReadByte past the end sets end
    // of file.
    got = std::min(count, stream.Remaining());
    const std::uint8_t* bytes = stream.ReadSpan(got);
    if (got < count) stream.ReadByte();
    return bytes;
}

// How file pixels of one kind become stored pixels and alpha.
enum class PixelKind {
    Index,      // 8 bits: palette index or grey level
    Rgb555,     // 16 bits: 5-5-5 and an attribute bit (alpha 128 when set)
    GreyAlpha,  // 16 bits of a grey image: grey level, then alpha
    Bgr,        // 24 bits
    Bgra,       // 32 bits
};

// Writes the pixels of one stored row, converting file pixels.
class CTgaRowWriter {
public:
    // m_bytes is the step between file pixels in Store and, in Put, tells 32-bit pixels from
    // 24-bit ones.
    CTgaRowWriter(PixelKind kind, int bytesPerPixel) : m_kind(kind), m_bytes(bytesPerPixel) {}

    // alphaRow is null when the image has no alpha plane; Put then writes colour only.
    void SetRow(std::uint8_t* row, std::uint8_t* alphaRow) {
        m_row = row;
        m_alpha = alphaRow;
    }

    // count file pixels, one after another, from x on.
    void Store(int x, const std::uint8_t* source, int count) {
        // Index and Bgr bytes already match the stored layout, blue, green, red for 24 bits, so
        // they are copied unchanged. Neither kind gets an alpha plane.
        if (m_kind == PixelKind::Index) {
            std::memcpy(m_row + x, source, static_cast<std::size_t>(count));
        } else if (m_kind == PixelKind::Bgr) {
            std::memcpy(m_row + 3 * static_cast<std::size_t>(x), source, 3 * static_cast<std::size_t>(count));
        } else {
            for (int i = 0; i < count; ++i)
                Put(x + i, source + static_cast<std::size_t>(i) * static_cast<std::size_t>(m_bytes));
        }
    }

    // One file pixel repeated count times from x on.
    void Fill(int x, const std::uint8_t* source, int count) {
        if (m_kind == PixelKind::Index) {
            std::memset(m_row + x, source[0], static_cast<std::size_t>(count));
            return;
        }
        // The file pixel is converted once, then its 3 stored bytes and its alpha are repeated.
        // Example: count 4 at x 10 converts column 10 and copies it to 11 to 13. The caller passes
        // count of at least 1.
        Put(x, source);
        std::uint8_t* first = m_row + 3 * static_cast<std::size_t>(x);
        for (int i = 1; i < count; ++i) std::memcpy(first + 3 * static_cast<std::size_t>(i), first, 3);
        if (m_alpha) std::memset(m_alpha + x + 1, m_alpha[x], static_cast<std::size_t>(count - 1));
    }

private:
    void Put(int x, const std::uint8_t* p) {
        std::uint8_t* out = m_row + 3 * static_cast<std::size_t>(x);
        std::uint8_t alpha = 0;
        switch (m_kind) {
        case PixelKind::Rgb555: {
            const unsigned word = ReadLe16(p);
            // Five-bit fields are shifted up by 3: 0x7FFF gives 248 in each channel and alpha 0,
            // since bit 15 is clear.
            out[0] = static_cast<std::uint8_t>((word & 0x1F) << 3);
            out[1] = static_cast<std::uint8_t>(((word >> 5) & 0x1F) << 3);
            out[2] = static_cast<std::uint8_t>(((word >> 10) & 0x1F) << 3);
            alpha = (word & 0x8000) ? 128 : 0;
            break;
        }
        case PixelKind::GreyAlpha:
            out[0] = out[1] = out[2] = p[0];
            alpha = p[1];
            break;
        default:
            std::memcpy(out, p, 3);
            // Bgra takes its fourth byte as alpha, and 24-bit pixels are opaque.
            alpha = m_bytes == 4 ? p[3] : 255;
            break;
        }
        if (m_alpha) m_alpha[x] = alpha;
    }

    PixelKind m_kind;
    int m_bytes;
    std::uint8_t* m_row = nullptr;
    std::uint8_t* m_alpha = nullptr;
};

// Run-length packets. A packet may run on into the next row: writers that
// pack across rows are common, and cutting the packet there would lose pixels.
class CTgaPackets {
public:
    explicit CTgaPackets(int bytesPerPixel) : m_bytes(static_cast<std::size_t>(bytesPerPixel)) {}

    // m_left and m_run outlive each call, so a packet cut at a row's end resumes in the next row.
    // Example: header 0x85 is a run of 6; with width 4, 4 pixels are filled and 2 carry over.
    void DecodeRow(CImageStream& stream, CTgaRowWriter& writer, int width) {
        int x = 0;
        while (x < width) {
            if (m_left == 0) {
                const int packet = stream.ReadByte();
                // A negative value means no byte was left, and the rest of the row stays as
                // allocated.
                if (packet < 0) return;
                m_run = (packet & 0x80) != 0;
                m_left = (packet & 0x7F) + 1;
                if (m_run) {
                    std::size_t got = 0;
                    const std::uint8_t* pixel = ReadUpTo(stream, m_bytes, got);
                    // A run whose pixel is cut short is dropped, so the next row starts with a
                    // fresh header.
                    if (got < m_bytes) {
                        m_left = 0;
                        return;
                    }
                    std::memcpy(m_pixel, pixel, m_bytes);
                }
            }
            const int count = std::min(m_left, width - x);
            if (m_run) {
                writer.Fill(x, m_pixel, count);
            } else {
                std::size_t got = 0;
                const std::uint8_t* source = ReadUpTo(stream, static_cast<std::size_t>(count) * m_bytes, got);
                // Partial pixels are dropped: count 5 at 3 bytes with 13 bytes read stores 4
                // pixels.
                const int whole = static_cast<int>(got / m_bytes);
                writer.Store(x, source, whole);
                if (whole < count) {
                    m_left = 0;
                    return;
                }
            }
            x += count;
            m_left -= count;
        }
    }

private:
    std::size_t m_bytes;
    int m_left = 0;
    bool m_run = false;
    // Four bytes hold the widest file pixel, 32 bits.
    std::uint8_t m_pixel[4] = {};
};

}  // namespace

bool CTgaDecoder::Fail(const char* message) {
    SetLastError(message);
    return false;
}

bool CTgaDecoder::Decode(CImageStream& stream) {
    // Without the 18 header bytes the stream cannot be a TGA.
    const std::uint8_t* header = stream.ReadSpan(kHeaderBytes);
    if (!header) return Fail("Not a TGA");
    const int idLength = header[0];
    const int colourMapType = header[1];
    const int imageType = header[2];
    const int firstEntry = ReadLe16(header + 3);
    const int mapLength = ReadLe16(header + 5);
    const int entryBits = header[7];
    const int width = ReadLe16(header + 12);
    const int height = ReadLe16(header + 14);
    const int depth = header[16];
    const std::uint8_t descriptor = header[17];
    stream.Seek(idLength, CImageStream::SeekCur);

    const bool grey = imageType == 3 || imageType == 11;
    // AddAlphaPlane runs only after Allocate succeeded.
    if (depth == 16 || depth == 32) {
        if (Allocate(width, height, 24, formatCode)) AddAlphaPlane();
    } else {
        Allocate(width, height, depth, formatCode);
    }
    // IsEmpty catches any failed Allocate, including depths it refuses.
    if (IsEmpty()) return Fail("TGA Create failed");

    if (colourMapType != 0) ReadColourMap(stream, firstEntry, mapLength, entryBits);
    if (grey) FillGreyRamp();

    bool compressed = false;
    // Types 1 to 3 are stored raw, 9 to 11 run-length encoded.
    if (imageType == 1 || imageType == 2 || imageType == 3) compressed = false;
    else if (imageType == 9 || imageType == 10 || imageType == 11) compressed = true;
    else return Fail("Unknown TGA image type");

    PixelKind kind;
    switch (depth) {
    case 8: kind = PixelKind::Index; break;
    case 16: kind = grey ? PixelKind::GreyAlpha : PixelKind::Rgb555; break;
    case 24: kind = PixelKind::Bgr; break;
    case 32: kind = PixelKind::Bgra; break;
    // The image stays as allocated and the decode counts as a success.
    default: return true;  // other depths: the picture's pixels are not read
    }
    // Example: depth 16 gives 2 bytes, 24 gives 3.
    const int bytesPerPixel = (depth + 7) / 8;
    CTgaRowWriter writer(kind, bytesPerPixel);
    CTgaPackets packets(bytesPerPixel);
    const bool topDown = (descriptor & kTopToBottom) != 0;

    for (int i = 0; i < height; ++i) {
        // Checked before each row, so a short read in one row fails the decode at the next,
        // keeping the rows already written.
        if (stream.EndOfFile()) return Fail("corrupted TGA");
        // Stored rows run bottom-up: with height 100 and top-down data, file row 0 goes to stored
        // row 99.
        const int y = topDown ? height - 1 - i : i;
        std::uint8_t* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(rowStride);
        std::uint8_t* alphaRow =
            alphaPlane ? alphaPlane + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) : nullptr;
        writer.SetRow(row, alphaRow);
        if (compressed) {
            packets.DecodeRow(stream, writer, width);
        } else {
            std::size_t got = 0;
            const std::uint8_t* source =
                ReadUpTo(stream, static_cast<std::size_t>(width) * static_cast<std::size_t>(bytesPerPixel), got);
            // Only the whole pixels that were read are stored, and the rest of the row is left as
            // allocated.
            writer.Store(0, source, static_cast<int>(got / static_cast<std::size_t>(bytesPerPixel)));
        }
    }

    // The flip runs once all rows are decoded, since it works on the whole image.
    if ((descriptor & kRightToLeft) && !Mirror()) return Fail("TGA Create failed");
    return true;
}

// Entries of 15 or 16 bits (5-5-5) and of 32 bits (blue, green, red, alpha)
// are read at their own size, all others as 3 bytes blue, green, red. The map
// starts at palette index firstEntry; entries past the palette are skipped.
void CTgaDecoder::ReadColourMap(CImageStream& stream, int firstEntry, int length, int entryBits) {
    // The 4th byte of 32-bit entries is read but not kept, and 0 goes in its place.
    const std::size_t entryBytes = (entryBits == 15 || entryBits == 16) ? 2 : entryBits == 32 ? 4 : 3;
    std::size_t got = 0;
    const std::uint8_t* map = ReadUpTo(stream, static_cast<std::size_t>(length) * entryBytes, got);
    const int entries = static_cast<int>(got / entryBytes);
    // Example: firstEntry 250 and 10 entries with a 256-entry palette set indices 250 to 255 only.
    for (int i = 0; i < entries && firstEntry + i < PaletteSize(); ++i) {
        const std::uint8_t* entry = map + static_cast<std::size_t>(i) * entryBytes;
        if (entryBytes == 2) {
            const unsigned word = ReadLe16(entry);
            // Bits 10 to 14 hold red and the low five bits blue, each scaled up by 8.
            SetPaletteEntry(firstEntry + i, static_cast<std::uint8_t>(((word >> 10) & 0x1F) << 3),
                            static_cast<std::uint8_t>(((word >> 5) & 0x1F) << 3),
                            static_cast<std::uint8_t>((word & 0x1F) << 3), 0);
        } else {
            SetPaletteEntry(firstEntry + i, entry[2], entry[1], entry[0], 0);
        }
    }
}

}  // namespace velquor
