/*
 * Decodes a PCX image from a stream into the decoder's own raster. Decode checks the 128-byte
 * header, picks an output depth from bits per pixel and plane count, and allocates the image. It
 * then expands the run-length data of all lines into one buffer with ExpandRuns before reading the
 * palette, because a 256-colour palette follows the pixel data behind byte 12. StoreRows then
 * turns each file line into pixels, the first line landing in the raster's last row. Every failure
 * goes through Fail, which records the message and returns false.
 */
#include "image/pcx_decoder.h"

#include "image/decoder_bytes.h"
#include "image/image_limits.h"
#include "image/image_stream.h"

#include <cstring>

namespace velquor {

namespace {

constexpr std::size_t kHeaderBytes = 128;
constexpr std::size_t kHeaderPaletteOffset = 16;
constexpr int kPaletteSignature = 12;
constexpr const char* kPlanesMessage = "Can't handle bits per pixel image with planes.";

// Expands the run-length data into `lines`. A byte with both top bits set
// repeats the next byte (its low 6 bits) times; any other byte stands for itself.
const char* ExpandRuns(CImageStream& stream, std::vector<std::uint8_t>& lines)
{
    // Works directly on the stream's buffer rather than reading byte by byte, and moves the
    // stream's position past what was consumed at the end, also after an error.
    const std::uint8_t* p = stream.Data() + stream.Tell();
    const std::uint8_t* end = p + stream.Remaining();
    const std::uint8_t* start = p;
    std::uint8_t* out = lines.data();
    std::uint8_t* const outEnd = out + lines.size();
    const char* error = nullptr;
    while (out < outEnd) {
        if (p == end) {
            error = "corrupted PCX";
            break;
        }
        const std::uint8_t c = *p++;
        if ((c & 0xC0) != 0xC0) {
            *out++ = c;
            continue;
        }
        // A count of 0 (byte 0xC0) writes nothing but still consumes its value byte.
        const std::size_t count = c & 0x3F;
        if (p == end) {
            error = "corrupted PCX";
            break;
        }
        const std::uint8_t value = *p++;
        // A run may not spill past the buffer: 0xC5 with only 3 bytes of room left is an error,
        // not a shortened run.
        if (count > static_cast<std::size_t>(outEnd - out)) {
            error = "repeat count spans end of image";
            break;
        }
        std::memset(out, value, count);
        out += count;
    }
    stream.Seek(p - start, CImageStream::SeekCur);
    return error;
}

}  // namespace

bool CPcxDecoder::Fail(const char* message)
{
    SetLastError(message);
    return false;
}

bool CPcxDecoder::Decode(CImageStream& stream)
{
    const std::uint8_t* header = stream.ReadSpan(kHeaderBytes);
    if (!header)
        return Fail("Can't read PCX image");
    if (header[0] != 10)
        return Fail("Error: Not a PCX file");
    if (header[2] != 1)
        return Fail("PCX file has unknown encoding scheme");

    // Bits and planes are read as signed bytes, so values of 0x80 and above turn negative and end
    // in the error branches below.
    const int bitsPerPixel = static_cast<std::int8_t>(header[3]);
    // Width and height come from inclusive bounds: xmin 0 and xmax 639 give 640.
    const int width = static_cast<int>(ReadLe16(header + 8)) - static_cast<int>(ReadLe16(header + 4)) + 1;
    const int height = static_cast<int>(ReadLe16(header + 10)) - static_cast<int>(ReadLe16(header + 6)) + 1;
    const int planes = static_cast<std::int8_t>(header[65]);
    const int bytesPerLine = ReadLe16(header + 66);

    if (bitsPerPixel == 1) {
        if (planes > 4)
            return Fail("Can't handle image with more than 4 planes");
        if (planes < 1)
            return Fail(kPlanesMessage);
    } else if (bitsPerPixel == 2 || bitsPerPixel == 4 || bitsPerPixel == 8) {
        if (planes != 1 && planes != 3)
            return Fail(kPlanesMessage);
    } else {
        return Fail(kPlanesMessage);
    }

    // Several 1-bit planes make a 4-bit palette image (up to 16 colours).
    const int depth = planes == 3 && bitsPerPixel != 1 ? 24 : planes > 1 ? 4 : bitsPerPixel;
    // Depth follows the line above: 8 bits with 3 planes gives 24, 1 bit with 4 planes gives 4,
    // and 4 bits with 1 plane stays 4.
    if (!Allocate(width, height, depth, formatCode))
        return Fail("Can't allocate memory");
    // Each plane of a line must hold the whole width; otherwise unpacking
    // would read past the line.
    if (static_cast<std::int64_t>(bytesPerLine) * 8 < static_cast<std::int64_t>(width) * bitsPerPixel)
        return Fail("PCX bytes per line too small for its width");

    // An encoded line holds all planes back to back, planes × bytesPerLine bytes. The product is
    // taken in 64 bits and checked with BufferSizeAllowed against the height before the buffer is
    // made.
    const std::uint64_t lineBytes = static_cast<std::uint64_t>(planes) * static_cast<std::uint64_t>(bytesPerLine);
    if (!BufferSizeAllowed(lineBytes, static_cast<std::uint64_t>(height)))
        return Fail("Can't allocate memory");
    std::vector<std::uint8_t> lines(static_cast<std::size_t>(lineBytes * static_cast<std::uint64_t>(height)));
    if (const char* error = ExpandRuns(stream, lines))
        return Fail(error);

    // Starts from the 16-colour palette the header holds at offset 16 (48 bytes), with the rest
    // zero.
    std::uint8_t palette[256 * 3] = {};
    std::memcpy(palette, header + kHeaderPaletteOffset, 16 * 3);
    if (bitsPerPixel == 8 && planes == 1) {
        // A short read replaces only the bytes it got; the other entries keep what they held.
        if (stream.ReadByte() != kPaletteSignature)
            return Fail("bad color map signature");
        stream.Read(palette, sizeof palette);
    } else if (bitsPerPixel == 1 && planes == 1) {
        // A 1-bit single-plane image is always black and white, whatever the header palette says.
        std::memset(palette, 0, 3);
        std::memset(palette + 3, 255, 3);
    }
    for (int i = 0; i < PaletteSize(); ++i)
        SetPaletteEntry(i, palette[3 * i], palette[3 * i + 1], palette[3 * i + 2], 0);

    return StoreRows(lines, bitsPerPixel, planes, bytesPerLine);
}

bool CPcxDecoder::StoreRows(const std::vector<std::uint8_t>& lines, int bitsPerPixel, int planes,
                            int bytesPerLine)
{
    // Three planes are decoded only at 8 bits. Decode lets 2 and 4 bits with 3 planes through, and
    // they stop here.
    if (planes == 3 && bitsPerPixel != 8)
        return Fail("Can't handle more than 1 bit per pixel");
    const int width = Width();
    const int height = Height();
    const std::size_t lineBytes = static_cast<std::size_t>(planes) * static_cast<std::size_t>(bytesPerLine);
    std::vector<std::uint8_t> values(static_cast<std::size_t>(width));

    for (int r = 0; r < height; ++r) {
        const std::uint8_t* line = lines.data() + static_cast<std::size_t>(r) * lineBytes;
        // File lines run top to bottom, and the raster stores the first one in its last row.
        const int y = height - 1 - r;
        std::uint8_t* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(rowStride);
        if (planes == 3) {
            // Planes red, green, blue into blue, green, red pixels.
            const std::uint8_t* red = line;
            const std::uint8_t* green = line + bytesPerLine;
            // Each plane is one colour channel of bytesPerLine bytes. At 8 bits the check in
            // Decode keeps width within bytesPerLine, so x stays inside each plane.
            const std::uint8_t* blue = line + 2 * static_cast<std::size_t>(bytesPerLine);
            for (int x = 0; x < width; ++x) {
                row[3 * x] = blue[x];
                row[3 * x + 1] = green[x];
                row[3 * x + 2] = red[x];
            }
            continue;
        }
        if (planes == 1 && bitsPerPixel == 8) {
            // One byte per pixel index, copied straight into the row.
            std::memcpy(row, line, static_cast<std::size_t>(width));
            continue;
        }
        if (planes == 1) {
            // Packed pixels, the highest bits first.
            const int perByte = 8 / bitsPerPixel;
            const unsigned mask = (1u << bitsPerPixel) - 1;
            for (int x = 0; x < width; ++x) {
                // For example, at 2 bits per pixel there are 4 pixels per byte. Pixel 5 is the
                // second one in byte 1, so it takes shift 8 - 2*2 = 4, which selects bits 5 and 4.
                const int shift = 8 - bitsPerPixel * (x % perByte + 1);
                values[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>((line[x / perByte] >> shift) & mask);
            }
        } else {
            // 1-bit planes: plane p gives bit p of each pixel, bit 7 of a
            // plane's first byte belonging to pixel 0.
            for (int x = 0; x < width; ++x) {
                unsigned value = 0;
                for (int p = 0; p < planes; ++p) {
                    const std::uint8_t byte = line[static_cast<std::size_t>(p) * static_cast<std::size_t>(bytesPerLine) + static_cast<std::size_t>(x / 8)];
                    // For example, with 4 planes pixel 10 reads byte 1 of each plane at bit 7 - 2
                    // = 5, and plane 2's bit becomes bit 2 of the index.
                    value |= ((byte >> (7 - x % 8)) & 1u) << p;
                }
                values[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(value);
            }
        }
        // Indexed pixels other than 8-bit single-plane ones are stored through WriteIndex, one at
        // a time.
        for (int x = 0; x < width; ++x)
            WriteIndex(x, y, values[static_cast<std::size_t>(x)]);
    }
    return true;
}

}  // namespace velquor
