#include "core/image/gif_decoder.h"

#include "core/image/decoder_bytes.h"
#include "core/image/gif_lzw_decoder.h"
#include "core/image/image_limits.h"
#include "core/image/image_stream.h"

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
void SkipSubBlocks(CImageStream& stream) {
    for (;;) {
        const int length = stream.ReadByte();
        if (length <= 0) return;
        stream.Seek(length, CImageStream::SeekCur);
    }
}

// Picture rows in the order an interlaced image delivers them: every 8th row
// from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
class CInterlaceRows {
public:
    explicit CInterlaceRows(int height) : m_height(height) {}

    // The next picture row, or -1 once the four passes are done.
    int Next() {
        static constexpr int kStart[] = {0, 4, 2, 1};
        static constexpr int kStep[] = {8, 8, 4, 2};
        while (m_pass < 4) {
            if (m_row < 0) m_row = kStart[m_pass];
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

bool CGifDecoder::Decode(CImageStream& stream) {
    const std::uint8_t* header = stream.ReadSpan(kHeaderBytes);
    if (!header || std::memcmp(header, "GIF8", 4) != 0) return false;

    const std::uint8_t screenFlags = header[10];
    const bool haveGlobalTable = (screenFlags & 0x80) != 0;
    const int globalSize = 2 << (screenFlags & 7);
    std::uint8_t globalTable[256 * 3] = {};
    if (haveGlobalTable) stream.Read(globalTable, static_cast<std::size_t>(globalSize) * 3);

    for (;;) {
        const int block = stream.ReadByte();
        if (block == kExtensionIntroducer) {
            const int label = stream.ReadByte();
            if (label < 0) break;
            if (label == kGraphicControlLabel) {
                const int blockSize = stream.ReadByte();
                std::uint8_t control[kGraphicControlBytes];
                const std::size_t got = stream.Read(control, sizeof control);
                if (blockSize != kGraphicControlBytes || got != sizeof control) break;
                if (control[0] & 1) transparentIndex = control[3];
                frameDelay = ReadLe16(control + 1);
            }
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

bool CGifDecoder::DecodeImage(CImageStream& stream, const std::uint8_t* globalTable, int tableSize, bool haveTable) {
    const std::uint8_t* descriptor = stream.ReadSpan(kDescriptorBytes);
    if (!descriptor) return false;
    const int width = ReadLe16(descriptor + 4);
    const int height = ReadLe16(descriptor + 6);
    const std::uint8_t flags = descriptor[8];
    const bool interlaced = (flags & 0x40) != 0;

    std::uint8_t localTable[256 * 3] = {};
    const std::uint8_t* table = globalTable;
    if (flags & 0x80) {
        tableSize = 2 << (flags & 7);
        stream.Read(localTable, static_cast<std::size_t>(tableSize) * 3);
        table = localTable;
        haveTable = true;
    }

    const int depth = tableSize <= 2 ? 1 : tableSize <= 16 ? 4 : 8;
    if (!Allocate(width, height, depth, formatCode)) {
        SetLastError("Can't allocate memory");
        return false;
    }
    if (haveTable) LoadGifPalette(table, tableSize);

    const int minimumCodeSize = stream.ReadByte();
    const std::size_t capacity = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (capacity == 0 || minimumCodeSize < 2 || minimumCodeSize > 9) return true;

    // 8-bit rows without padding are decoded straight into the pixel block,
    // one file line per stored row, and moved into place afterwards; other
    // pictures go through a line buffer and are packed.
    const bool direct = depth == 8 && static_cast<std::size_t>(rowStride) == static_cast<std::size_t>(width);
    std::unique_ptr<std::uint8_t, FreeDeleter> buffer;
    std::uint8_t* lines = pixels;
    if (!direct) {
        if (!BufferSizeAllowed(capacity)) return true;
        buffer.reset(static_cast<std::uint8_t*>(std::calloc(capacity, 1)));
        if (!buffer) return true;
        lines = buffer.get();
    }

    auto lzw = std::make_unique<CGifLzwDecoder>();
    const CGifLzwDecoder::Result result =
        lzw->Decode(minimumCodeSize, stream.Data() + stream.Tell(), stream.Remaining(), lines, capacity);

    // A partial last row is kept only when the data ended properly; the
    // pixels it lacks, and every row the data did not reach, are 0.
    std::size_t lineCount = result.pixels / static_cast<std::size_t>(width);
    const std::size_t partial = result.pixels % static_cast<std::size_t>(width);
    std::size_t kept = lineCount * static_cast<std::size_t>(width);
    if (partial != 0 && result.reachedEndCode) {
        kept = result.pixels;
        ++lineCount;
    }
    std::memset(lines + kept, 0, capacity - kept);
    if (direct) PlaceDirectRows(interlaced);
    else StoreRows(lines, lineCount, interlaced);
    return true;
}

void CGifDecoder::LoadGifPalette(const std::uint8_t* table, int tableSize) {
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
        for (int i = firstWhite; i < 256; ++i) reds[i] = greens[i] = blues[i] = 255;
    }
    LoadPaletteChannels(transparent ? 256 : tableSize, reds, greens, blues);
}

void CGifDecoder::StoreRows(const std::uint8_t* lines, std::size_t lineCount, bool interlaced) {
    const int width = Width();
    const int height = Height();
    const int depth = BitsPerPixel();
    CInterlaceRows interlace(height);
    for (std::size_t k = 0; k < lineCount; ++k) {
        const int row = interlaced ? interlace.Next() : static_cast<int>(k);
        if (row < 0 || row >= height) return;
        const std::uint8_t* line = lines + k * static_cast<std::size_t>(width);
        std::uint8_t* out = pixels + static_cast<std::size_t>(height - 1 - row) * static_cast<std::size_t>(rowStride);
        if (depth == 8) {
            std::memcpy(out, line, static_cast<std::size_t>(width));
        } else if (depth == 4) {
            for (int x = 0; x + 1 < width; x += 2)
                out[x / 2] = static_cast<std::uint8_t>(((line[x] & 15) << 4) | (line[x + 1] & 15));
            if (width & 1) out[width / 2] = static_cast<std::uint8_t>((line[width - 1] & 15) << 4);
        } else {
            std::memset(out, 0, static_cast<std::size_t>(rowStride));
            for (int x = 0; x < width; ++x)
                if (line[x] & 1) out[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
    }
}

// Stored row k holds file line k; each line moves to the stored row of its
// picture row (rows run bottom-up), cycle by cycle with one spare row.
void CGifDecoder::PlaceDirectRows(bool interlaced) {
    const int height = Height();
    const std::size_t stride = static_cast<std::size_t>(rowStride);
    // source[j]: the file line that belongs in stored row j.
    std::vector<int> source(static_cast<std::size_t>(height));
    CInterlaceRows interlace(height);
    for (int k = 0; k < height; ++k)
        source[static_cast<std::size_t>(height - 1 - (interlaced ? interlace.Next() : k))] = k;
    std::vector<bool> placed(static_cast<std::size_t>(height), false);
    std::vector<std::uint8_t> spare(stride);
    auto row = [&](int j) { return pixels + static_cast<std::size_t>(j) * stride; };
    for (int start = 0; start < height; ++start) {
        if (placed[static_cast<std::size_t>(start)]) continue;
        std::memcpy(spare.data(), row(start), stride);
        int slot = start;
        for (;;) {
            placed[static_cast<std::size_t>(slot)] = true;
            const int from = source[static_cast<std::size_t>(slot)];
            if (from == start) {
                std::memcpy(row(slot), spare.data(), stride);
                break;
            }
            std::memcpy(row(slot), row(from), stride);
            slot = from;
        }
    }
}

}  // namespace velquor
