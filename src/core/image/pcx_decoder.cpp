#include "core/image/pcx_decoder.h"

#include "core/image/decoder_bytes.h"
#include "core/image/image_stream.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace velquor {

namespace {

constexpr std::size_t kHeaderBytes = 128;
constexpr std::size_t kHeaderPaletteOffset = 16;
constexpr int kPaletteSignature = 12;
constexpr const char* kPlanesMessage = "Can't handle bits per pixel image with planes.";

// The run-length data, expanded a scan line at a time. A byte with both top
// bits set repeats the next byte (its low 6 bits) times; any other byte
// stands for itself. A run may go on into the next line, but not past the
// end of the picture.
class CPcxRuns {
public:
    CPcxRuns(const std::uint8_t* data, std::size_t size, std::uint64_t pictureBytes)
        : m_p(data), m_end(data + size), m_left(pictureBytes) {}

    // Fills count bytes; null, or the failure message.
    const char* Fill(std::uint8_t* out, std::size_t count) {
        std::uint8_t* const outEnd = out + count;
        while (out < outEnd) {
            if (m_repeat > 0) {
                const std::size_t n = std::min(m_repeat, static_cast<std::size_t>(outEnd - out));
                if (n <= 8 && outEnd - out >= 8) {
                    // Short runs, the common case: one 8-byte store.
                    const std::uint64_t bytes = m_value * std::uint64_t{0x0101010101010101};
                    std::memcpy(out, &bytes, 8);
                } else {
                    std::memset(out, m_value, n);
                }
                out += n;
                m_repeat -= n;
                continue;
            }
            // Bytes that stand for themselves, as many as come in a row:
            // 8 at a time while none of them has both top bits set.
            const std::uint8_t* stop =
                m_p + std::min(static_cast<std::size_t>(outEnd - out), static_cast<std::size_t>(m_end - m_p));
            const std::uint8_t* from = m_p;
            while (stop - m_p >= 8) {
                std::uint64_t word;
                std::memcpy(&word, m_p, 8);
                if ((word & (word << 1)) & std::uint64_t{0x8080808080808080}) break;
                std::memcpy(out, &word, 8);
                out += 8;
                m_p += 8;
            }
            while (m_p < stop && (*m_p & 0xC0) != 0xC0) *out++ = *m_p++;
            m_left -= static_cast<std::uint64_t>(m_p - from);
            if (out == outEnd) break;
            if (m_end - m_p < 2) return "corrupted PCX";
            m_repeat = *m_p++ & 0x3F;
            m_value = *m_p++;
            if (m_repeat > m_left) return "repeat count spans end of image";
            m_left -= m_repeat;
        }
        return nullptr;
    }

    std::size_t Consumed(const std::uint8_t* start) const { return static_cast<std::size_t>(m_p - start); }

private:
    const std::uint8_t* m_p;
    const std::uint8_t* m_end;
    std::uint64_t m_left;  // picture bytes not yet accounted for
    std::size_t m_repeat = 0;
    std::uint8_t m_value = 0;
};

}  // namespace

bool CPcxDecoder::Fail(const char* message) {
    SetLastError(message);
    return false;
}

bool CPcxDecoder::Decode(CImageStream& stream) {
    const std::uint8_t* header = stream.ReadSpan(kHeaderBytes);
    if (!header) return Fail("Can't read PCX image");
    if (header[0] != 10) return Fail("Error: Not a PCX file");
    if (header[2] != 1) return Fail("PCX file has unknown encoding scheme");

    // The bit and plane counts are signed bytes: one over 127 counts as
    // negative, which the checks below refuse with the planes message.
    const int bitsPerPixel = static_cast<std::int8_t>(header[3]);  // NOLINT(bugprone-signed-char-misuse)
    const int width = static_cast<int>(ReadLe16(header + 8)) - static_cast<int>(ReadLe16(header + 4)) + 1;
    const int height = static_cast<int>(ReadLe16(header + 10)) - static_cast<int>(ReadLe16(header + 6)) + 1;
    const int planes = static_cast<std::int8_t>(header[65]);  // NOLINT(bugprone-signed-char-misuse)
    const int bytesPerLine = ReadLe16(header + 66);

    if (bitsPerPixel == 1) {
        if (planes > 4) return Fail("Can't handle image with more than 4 planes");
        if (planes < 1) return Fail(kPlanesMessage);
    } else if (bitsPerPixel == 2 || bitsPerPixel == 4 || bitsPerPixel == 8) {
        if (planes != 1 && planes != 3) return Fail(kPlanesMessage);
    } else {
        return Fail(kPlanesMessage);
    }

    // Several 1-bit planes make a 4-bit palette image (up to 16 colours).
    const int depth = planes == 3 && bitsPerPixel != 1 ? 24 : planes > 1 ? 4 : bitsPerPixel;
    if (!Allocate(width, height, depth, formatCode)) return Fail("Can't allocate memory");
    // Each plane of a line must hold the whole width; otherwise unpacking
    // would read past the line.
    if (static_cast<std::int64_t>(bytesPerLine) * 8 < static_cast<std::int64_t>(width) * bitsPerPixel)
        return Fail("PCX bytes per line too small for its width");

    const std::size_t lineBytes = static_cast<std::size_t>(planes) * static_cast<std::size_t>(bytesPerLine);
    std::vector<std::uint8_t> line(lineBytes);
    std::vector<std::uint8_t> values(static_cast<std::size_t>(width) + 8);
    const std::uint8_t* data = stream.Data() + stream.Tell();
    CPcxRuns runs(data, stream.Remaining(), static_cast<std::uint64_t>(lineBytes) * static_cast<std::uint64_t>(height));
    // Bit planes of 2 or 4 bits cannot be combined; the data is still read
    // first, so a damaged file reports its damage.
    const bool storable = planes != 3 || bitsPerPixel == 8;
    for (int r = 0; r < height; ++r) {
        if (const char* error = runs.Fill(line.data(), lineBytes)) return Fail(error);
        if (storable) StoreRow(line.data(), height - 1 - r, bitsPerPixel, planes, bytesPerLine, values.data());
    }
    stream.Seek(static_cast<std::int64_t>(runs.Consumed(data)), CImageStream::SeekCur);

    std::uint8_t palette[256 * 3] = {};
    std::memcpy(palette, header + kHeaderPaletteOffset, 16 * 3);
    if (bitsPerPixel == 8 && planes == 1) {
        if (stream.ReadByte() != kPaletteSignature) return Fail("bad color map signature");
        stream.Read(palette, sizeof palette);
    } else if (bitsPerPixel == 1 && planes == 1) {
        std::memset(palette, 0, 3);
        std::memset(palette + 3, 255, 3);
    }
    for (int i = 0; i < PaletteSize(); ++i)
        SetPaletteEntry(i, palette[3 * i], palette[3 * i + 1], palette[3 * i + 2], 0);
    if (!storable) return Fail("Can't handle more than 1 bit per pixel");
    return true;
}

// One scan line into stored row y.
void CPcxDecoder::StoreRow(const std::uint8_t* line, int y, int bitsPerPixel, int planes, int bytesPerLine,
                           std::uint8_t* values) {
    const int width = Width();
    std::uint8_t* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(rowStride);
    if (planes == 3) {
        // Planes red, green, blue into blue, green, red pixels.
        const std::uint8_t* red = line;
        const std::uint8_t* green = line + bytesPerLine;
        const std::uint8_t* blue = line + 2 * static_cast<std::size_t>(bytesPerLine);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = blue[x];
            row[3 * x + 1] = green[x];
            row[3 * x + 2] = red[x];
        }
        return;
    }
    if (planes == 1 && bitsPerPixel == 8) {
        std::memcpy(row, line, static_cast<std::size_t>(width));
        return;
    }
    if (planes == 1) {
        // Packed pixels, the highest bits first.
        const int perByte = 8 / bitsPerPixel;
        const unsigned mask = (1u << bitsPerPixel) - 1;
        for (int x = 0; x < width; ++x) {
            const int shift = 8 - bitsPerPixel * (x % perByte + 1);
            values[x] = static_cast<std::uint8_t>((line[x / perByte] >> shift) & mask);
        }
    } else {
        // 1-bit planes: plane p gives bit p of each pixel, bit 7 of a plane's
        // first byte belonging to pixel 0.
        for (int x = 0; x < width; ++x) {
            unsigned value = 0;
            for (int p = 0; p < planes; ++p) {
                const std::uint8_t byte = line[static_cast<std::size_t>(p) * static_cast<std::size_t>(bytesPerLine) +
                                               static_cast<std::size_t>(x / 8)];
                value |= ((byte >> (7 - x % 8)) & 1u) << p;
            }
            values[x] = static_cast<std::uint8_t>(value);
        }
    }
    for (int x = 0; x < width; ++x) WriteIndex(x, y, values[x]);
}

}  // namespace velquor
