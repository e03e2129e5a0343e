#pragma once
// The LZW decompressor of GIF image data. It works on the code bytes of one
// image, already gathered from their sub-blocks, and writes one byte a pixel.
//
// Each table entry is kept as the place in the output where its string was
// last written (an entry is always the previous string plus one pixel, and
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
    // Bytes the output buffer must have beyond `capacity`: the last string may
    // run past it by up to a whole string, and copies move 8 bytes at a time.
    static constexpr std::size_t kOutputSlack = 4096 + 16;
    // Bytes the code data must have readable (zero) beyond `size`.
    static constexpr std::size_t kInputPadding = 8;

    struct Result {
        std::size_t pixels = 0;       // pixels written, at most capacity
        bool reachedEndCode = false;  // false: the data ran out first
    };

    // minimumCodeSize: the byte before the image data; sizes outside 2 to 9
    // decode nothing. terminated: the data ended with its zero-length block,
    // so running out of codes counts as an end code. Decoding stops once
    // capacity pixels are written.
    Result Decode(int minimumCodeSize, const std::uint8_t* data, std::size_t size, bool terminated,
                  std::uint8_t* out, std::size_t capacity);

private:
    static constexpr int kMaxCodeBits = 12;
    static constexpr int kTableSize = 1 << kMaxCodeBits;

    std::uint32_t m_offset[kTableSize] = {};
    std::uint16_t m_length[kTableSize] = {};
};

}  // namespace velquor
