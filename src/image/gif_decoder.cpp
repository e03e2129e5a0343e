/*
 * Decodes the first image of a GIF file into the decoder's indexed pixel buffer. Decode checks the
 * header and reads the global colour table, then takes transparency and delay from graphic control
 * extensions and skips other extensions until it reaches an image separator. DecodeImage reads the
 * image descriptor and any local table, picks a depth of 1, 4 or 8 bits from the table size,
 * gathers the LZW code bytes and hands them to CGifLzwDecoder. StoreRows then places the decoded
 * lines bottom row first, reordering interlaced ones and packing them to the chosen depth.
 */
#include "image/gif_decoder.h"

#include "image/decoder_bytes.h"
#include "image/gif_lzw_decoder.h"
#include "image/image_limits.h"
#include "image/image_stream.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace velquor {

namespace {

constexpr std::size_t kHeaderBytes = 13;
constexpr std::size_t kDescriptorBytes = 9;
constexpr int kExtensionIntroducer = 0x21;
constexpr int kImageSeparator = 0x2C;
constexpr int kGraphicControlLabel = 0xF9;
constexpr int kGraphicControlBytes = 4;

struct FreeDeleter {
    void operator()(std::uint8_t* block) const { std::free(block); }
};

// Skips data sub-blocks up to and including the zero-length one.
void SkipSubBlocks(CImageStream& stream)
{
    for (;;) {
        const int length = stream.ReadByte();
        // A negative value, the end of the stream, ends the skip just as a zero-length block does.
        if (length <= 0)
            return;
        stream.Seek(length, CImageStream::SeekCur);
    }
}

// Gathers the image's code bytes from their sub-blocks. terminated tells
// whether the zero-length block was met; a sub-block cut short by the end of
// the file is dropped whole.
std::vector<std::uint8_t> GatherSubBlocks(CImageStream& stream, bool& terminated)
{
    std::vector<std::uint8_t> codes;
    codes.reserve(stream.Remaining() + CGifLzwDecoder::kInputPadding);
    terminated = false;
    for (;;) {
        const int length = stream.ReadByte();
        if (length < 0)
            break;
        if (length == 0) {
            terminated = true;
            break;
        }
        const std::uint8_t* block = stream.ReadSpan(static_cast<std::size_t>(length));
        if (!block)
            break;
        codes.insert(codes.end(), block, block + length);
    }
    // The zero padding lies past the code bytes, and DecodeImage subtracts it again when it passes
    // the size to the decoder.
    codes.resize(codes.size() + CGifLzwDecoder::kInputPadding, 0);
    return codes;
}

// Picture rows in the order an interlaced image delivers them: every 8th row
// from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
class CInterlaceRows {
public:
    explicit CInterlaceRows(int height) : m_height(height) {}

    // The next picture row, or -1 once the four passes are done.
    int Next()
    {
        static constexpr int kStart[] = {0, 4, 2, 1};
        static constexpr int kStep[] = {8, 8, 4, 2};
        // With height 10 the rows come as 0, 8; then 4; then 2, 6; then 1, 3, 5, 7, 9, so each row
        // comes exactly once.
        while (m_pass < 4) {
            if (m_row < 0)
                m_row = kStart[m_pass];
            if (m_row < m_height) {
                const int row = m_row;
                m_row += kStep[m_pass];
                return row;
            }
            ++m_pass;
            m_row = -1;
        }
        return -1;
    }

private:
    int m_height;
    int m_pass = 0;
    int m_row = -1;
};

}  // namespace

bool CGifDecoder::Decode(CImageStream& stream)
{
    const std::uint8_t* header = stream.ReadSpan(kHeaderBytes);
    if (!header || std::memcmp(header, "GIF8", 4) != 0)
        return false;

    // Byte 10 is the screen descriptor's packed field: bit 7 marks a global table, and the low
    // three bits n give 2 << n entries, from 2 to 256.
    const std::uint8_t screenFlags = header[10];
    const bool haveGlobalTable = (screenFlags & 0x80) != 0;
    const int globalSize = 2 << (screenFlags & 7);
    std::uint8_t globalTable[256 * 3] = {};
    if (haveGlobalTable)
        stream.Read(globalTable, static_cast<std::size_t>(globalSize) * 3);

    for (;;) {
        const int block = stream.ReadByte();
        if (block == kExtensionIntroducer) {
            const int label = stream.ReadByte();
            if (label < 0)
                break;
            if (label == kGraphicControlLabel) {
                const int blockSize = stream.ReadByte();
                std::uint8_t control[kGraphicControlBytes];
                const std::size_t got = stream.Read(control, sizeof control);
                if (blockSize != kGraphicControlBytes || got != sizeof control)
                    break;
                // Bit 0 of the packed byte marks a transparent index, held in the fourth byte, and
                // bytes 1 and 2 are the delay, low byte first. A later control block overwrites
                // frameDelay, but overwrites transparentIndex only when its flag is set.
                if (control[0] & 1)
                    transparentIndex = control[3];
                frameDelay = ReadLe16(control + 1);
            }
            // After a control block this reads its terminating zero; any other extension is
            // skipped whole.
            SkipSubBlocks(stream);
        } else if (block == kImageSeparator) {
            return DecodeImage(stream, globalTable, globalSize, haveGlobalTable);
        } else {
            // End of file, the trailer or an unknown block: no image follows.
            break;
        }
    }
    // A file without an image has no picture to show: that is no success.
    return false;
}

bool CGifDecoder::DecodeImage(CImageStream& stream, const std::uint8_t* globalTable, int tableSize,
                              bool haveTable)
{
    const std::uint8_t* descriptor = stream.ReadSpan(kDescriptorBytes);
    if (!descriptor)
        return false;
    const int width = ReadLe16(descriptor + 4);
    const int height = ReadLe16(descriptor + 6);
    const std::uint8_t flags = descriptor[8];
    const bool interlaced = (flags & 0x40) != 0;

    std::uint8_t localTable[256 * 3] = {};
    const std::uint8_t* table = globalTable;
    if (flags & 0x80) {
        // A local table replaces the global one for this image only, with its size taken from the
        // same low three bits.
        tableSize = 2 << (flags & 7);
        stream.Read(localTable, static_cast<std::size_t>(tableSize) * 3);
        table = localTable;
        haveTable = true;
    }

    // Example: 16 entries give 4 bits, 32 give 8 and 2 give 1; with no table at all, the size
    // still comes from the screen flags.
    const int depth = tableSize <= 2 ? 1 : tableSize <= 16 ? 4 : 8;
    if (!Allocate(width, height, depth, formatCode)) {
        SetLastError("Can't allocate memory");
        return false;
    }
    if (haveTable)
        LoadGifPalette(table, tableSize);

    const int minimumCodeSize = stream.ReadByte();
    const std::size_t capacity = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // From here on a failure still returns true: the picture is already allocated, but no rows are
    // stored.
    if (capacity == 0 || minimumCodeSize < 2 || minimumCodeSize > 9)
        return true;

    bool terminated = false;
    const std::vector<std::uint8_t> codes = GatherSubBlocks(stream, terminated);
    if (!BufferSizeAllowed(capacity + CGifLzwDecoder::kOutputSlack))
        return true;
    // Zeroed: string copies read a few bytes ahead of what they wrote.
    std::unique_ptr<std::uint8_t, FreeDeleter> lines(
        static_cast<std::uint8_t*>(std::calloc(capacity + CGifLzwDecoder::kOutputSlack, 1)));
    if (!lines)
        return true;

    auto lzw = std::make_unique<CGifLzwDecoder>();
    const CGifLzwDecoder::Result result =
        lzw->Decode(minimumCodeSize, codes.data(), codes.size() - CGifLzwDecoder::kInputPadding,
                    terminated, lines.get(), capacity);

    // A partial last row is kept only when the data ended properly; the
    // pixels it lacks are 0.
    std::size_t lineCount = result.pixels / static_cast<std::size_t>(width);
    const std::size_t partial = result.pixels % static_cast<std::size_t>(width);
    if (partial != 0 && result.reachedEndCode) {
        std::memset(lines.get() + result.pixels, 0, static_cast<std::size_t>(width) - partial);
        ++lineCount;
    }
    StoreRows(lines.get(), lineCount, interlaced);
    return true;
}

void CGifDecoder::LoadGifPalette(const std::uint8_t* table, int tableSize)
{
    std::uint8_t reds[256] = {};
    std::uint8_t greens[256] = {};
    std::uint8_t blues[256] = {};
    bool anyWhite = false;
    for (int i = 0; i < tableSize; ++i) {
        reds[i] = table[3 * i];
        greens[i] = table[3 * i + 1];
        blues[i] = table[3 * i + 2];
        anyWhite = anyWhite || (reds[i] == 255 && greens[i] == 255 && blues[i] == 255);
    }
    const bool transparent = transparentIndex != -1;
    if (transparent) {
        // Indexes past a short table, and the last one of a full table
        // without white, are made white.
        const int firstWhite = tableSize < 256 ? tableSize : anyWhite ? 256 : 255;
        for (int i = firstWhite; i < 256; ++i)
            reds[i] = greens[i] = blues[i] = 255;
    }
    LoadPaletteChannels(transparent ? 256 : tableSize, reds, greens, blues);
}

void CGifDecoder::StoreRows(const std::uint8_t* lines, std::size_t lineCount, bool interlaced)
{
    const int width = Width();
    const int height = Height();
    const int depth = BitsPerPixel();
    CInterlaceRows interlace(height);
    for (std::size_t k = 0; k < lineCount; ++k) {
        // An interlaced line goes to the row CInterlaceRows yields, and a row outside the height
        // ends the copy.
        const int row = interlaced ? interlace.Next() : static_cast<int>(k);
        if (row < 0 || row >= height)
            return;
        const std::uint8_t* line = lines + k * static_cast<std::size_t>(width);
        // Rows are stored bottom-up: with height 10, picture row 0 goes to offset 9 * rowStride.
        std::uint8_t* out = pixels + static_cast<std::size_t>(height - 1 - row) * static_cast<std::size_t>(rowStride);
        if (depth == 8) {
            std::memcpy(out, line, static_cast<std::size_t>(width));
        } else if (depth == 4) {
            for (int x = 0; x + 1 < width; x += 2)
                out[x / 2] = static_cast<std::uint8_t>(((line[x] & 15) << 4) | (line[x + 1] & 15));
            if (width & 1)
                out[width / 2] = static_cast<std::uint8_t>((line[width - 1] & 15) << 4);
        } else {
            // The row is cleared first because bits are ORed in, with the leftmost pixel in bit 7;
            // only the low bit of each index counts.
            std::memset(out, 0, static_cast<std::size_t>(rowStride));
            for (int x = 0; x < width; ++x)
                if (line[x] & 1)
                    out[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
    }
}

}  // namespace velquor
