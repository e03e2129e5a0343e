#pragma once
// Builds GIF files for tests and benchmarks: a real LZW encoder (so decoding
// exercises table strings, code-size growth and full-table clears) and a
// writer for the blocks around it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velquor::test {

// LZW codes for one image, packed least significant bit first (without the
// sub-block framing): clear code, the codes, end code.
std::string EncodeGifLzw(const std::vector<std::uint8_t>& pixels, int minimumCodeSize);

// Frames the code bytes into sub-blocks of at most 255 bytes and the
// zero-length terminator.
std::string GifSubBlocks(const std::string& codes);

struct GifFrame {
    int width = 0;
    int height = 0;
    bool interlaced = false;
    std::vector<std::uint8_t> pixels;      // in file order (interlaced: pass order)
    std::vector<std::uint8_t> localTable;  // red, green, blue per entry; empty: none
    std::optional<int> transparentIndex;   // graphic control extension when set
    int delay = 0;                         // hundredths of a second
    bool graphicControl = false;           // write the extension even without transparency
    int minimumCodeSize = 8;
};

// GIF89a file: the global table (red, green, blue per entry, a power of two
// from 2 to 256 entries, or empty for none), then each frame and the trailer.
std::string MakeGif(int screenWidth, int screenHeight, const std::vector<std::uint8_t>& globalTable,
                    const std::vector<GifFrame>& frames);

// The rows of a height-row picture in the order an interlaced file stores them.
std::vector<int> InterlacedRowOrder(int height);

}  // namespace velquor::test
