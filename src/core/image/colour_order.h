#pragma once
// Pixels put into the picture's own form, three bytes blue first: 8-bit
// samples that the libraries hand out red first, and 16-bit pixels of bit
// fields. Where the processor has a byte shuffle (SSSE3 on x86-64) 16 pixels
// are moved at a time, else one by one; both give the same bytes.

#include <cstddef>
#include <cstdint>

namespace velquor {

// Copies red, green, blue pixels as blue, green, red: `bytes` bytes, whole
// pixels only (a last group of fewer than 3 bytes is left alone). in and out
// may be the same row; otherwise they must not overlap, and out is taken for
// the rows of a new picture, written past the cache.
void CopyRedFirstAsBlueFirst(const std::uint8_t* in, std::uint8_t* out, std::size_t bytes);

// Splits `count` pixels of red, green, blue, alpha into blue, green, red
// pixels and their alpha bytes.
void SplitRgbaAsBlueFirst(const std::uint8_t* in, std::uint8_t* colour, std::uint8_t* alpha, std::size_t count);

// How a 16-bit pixel becomes blue, green and red bytes: each channel's bits
// masked out, moved by its shift (left when positive, right when negative)
// and cut to their low 8 bits. Index 0 is blue, 1 green, 2 red.
struct PackedChannels16 {
    std::uint16_t masks[3] = {};
    int shifts[3] = {};
    bool operator==(const PackedChannels16&) const = default;
};

// Widens `count` 16-bit pixels (little-endian) into 3-byte pixels, blue
// first, written past the cache; in and out must not overlap. out must have
// room for one byte more than the pixels take.
void WidenPackedPixels16(const std::uint8_t* in, std::uint8_t* out, std::size_t count,
                         const PackedChannels16& channels);

}  // namespace velquor
