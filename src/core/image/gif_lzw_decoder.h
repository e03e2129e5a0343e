#pragma once
// The LZW decompressor of GIF image data. It reads the image's data
// sub-blocks (length byte, bytes, ..., zero-length block) straight from the
// file and writes one byte a pixel.
//
// Each table entry is kept as the place in the output where its string was
// written (an entry is always the previous string plus one pixel, and
// that previous string lies just before it in the output), so a code is
// expanded by one copy instead of a walk down a prefix chain. No chain is
// ever followed, so crafted data cannot make the decoder loop or run past its
// tables; a code beyond the table is taken as the one entry that may be
// missing (the previous string plus its own first pixel).

#include <cstddef>
#include <cstdint>

namespace velquor {

class CGifLzwDecoder {
public:
    struct Result {
        std::size_t pixels = 0;       // pixels written, at most capacity
        bool reachedEndCode = false;  // false: the data ran out first
    };

    // minimumCodeSize: the byte before the image data; sizes outside 2 to 9
    // decode nothing. blocks: the file from the first sub-block length byte
    // on. Running out of codes at the zero-length block counts as an end
    // code; a sub-block cut short by the end of the file is dropped and ends
    // the data. At most capacity pixels are written into out, which must be
    // zero-initialised (string copies read a few bytes ahead).
    Result Decode(int minimumCodeSize, const std::uint8_t* blocks, std::size_t size, std::uint8_t* out,
                  std::size_t capacity);

private:
    static constexpr int kMaxCodeBits = 12;
    static constexpr int kTableSize = 1 << kMaxCodeBits;

    // Where each code's string starts: a single pixel in m_roots, a longer
    // string where it was last written in the output.
    const std::uint8_t* m_source[kTableSize] = {};
    std::uint16_t m_length[kTableSize] = {};
    std::uint8_t m_roots[512 + 8] = {};  // padded: copies read 8 bytes at a time
};

}  // namespace velquor
