// The pixel conversions shared by the decoders against plain loops, at every
// length around the 16-pixel steps of the shuffle, in place and not.
#include "core/image/colour_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace velquor {
namespace {

// Deterministic byte noise from a 32-bit linear congruential state, so the same size and seed
// always give the same bytes and a failing case can be rerun exactly.
std::vector<std::uint8_t> Noise(std::size_t size, std::uint32_t seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t& b : bytes) {
        // Unsigned arithmetic wraps modulo 2^32, which is the generator's modulus.
        seed = seed * 1664525u + 1013904223u;
        // Takes the top byte, since the low bits of this kind of generator repeat with short
        // periods.
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    return bytes;
}

// Outputs at every offset from a 16-byte boundary: the copies line their
// stores up with one.
TEST(ColourOrder, RedFirstBecomesBlueFirst) {
    for (std::size_t bytes = 0; bytes <= 100; ++bytes) {
        for (std::size_t offset = 0; offset < 16; ++offset) {
            SCOPED_TRACE(std::to_string(bytes) + " bytes at " + std::to_string(offset));
            const std::vector<std::uint8_t> in = Noise(bytes, static_cast<std::uint32_t>(bytes));
            std::vector<std::uint8_t> expected = in;
            // Reference result: swap bytes 0 and 2 of each whole 3-byte pixel; for 7 bytes the
            // pixels at 0 and 3 swap and byte 6 is untouched.
            for (std::size_t i = 0; i + 2 < bytes; i += 3) std::swap(expected[i], expected[i + 2]);
            // The 32 spare bytes keep offset plus length inside the buffer for every offset up to
            // 15.
            std::vector<std::uint8_t> buffer(bytes + 32, 0xEE);
            std::uint8_t* out = buffer.data() + offset;
            // For 7 bytes this pre-fills out[6] with in[6], the value expected there.
            for (std::size_t i = bytes / 3 * 3; i < bytes; ++i) out[i] = in[i];  // a part pixel is left alone
            CopyRedFirstAsBlueFirst(in.data(), out, bytes);
            ASSERT_EQ(std::vector<std::uint8_t>(out, out + bytes), expected);
            std::vector<std::uint8_t> inPlace(buffer.size());
            std::copy(in.begin(), in.end(), inPlace.begin() + static_cast<std::ptrdiff_t>(offset));
            // Same pointer for source and destination: the in-place case, at the same alignment
            // offset.
            CopyRedFirstAsBlueFirst(inPlace.data() + offset, inPlace.data() + offset, bytes);
            ASSERT_EQ(std::vector<std::uint8_t>(inPlace.data() + offset, inPlace.data() + offset + bytes), expected);
        }
    }
}

TEST(ColourOrder, RgbaSplitsIntoBlueFirstAndAlpha) {
    for (std::size_t count = 0; count <= 40; ++count) {
        SCOPED_TRACE(count);
        const std::vector<std::uint8_t> in = Noise(4 * count, static_cast<std::uint32_t>(count));
        std::vector<std::uint8_t> colour(3 * count), alpha(count);
        SplitRgbaAsBlueFirst(in.data(), colour.data(), alpha.data(), count);
        for (std::size_t x = 0; x < count; ++x) {
            // Colour bytes come out reversed (third, second, first input byte) and the fourth byte
            // goes to the alpha plane.
            ASSERT_EQ(colour[3 * x], in[4 * x + 2]) << x;
            ASSERT_EQ(colour[3 * x + 1], in[4 * x + 1]) << x;
            ASSERT_EQ(colour[3 * x + 2], in[4 * x]) << x;
            ASSERT_EQ(alpha[x], in[4 * x + 3]) << x;
        }
    }
}

TEST(ColourOrder, SixteenBitPixelsWidenByTheirChannels) {
    struct Case {
        const char* label;
        PackedChannels16 channels;  // blue, green, red
    } cases[] = {
        {"5-6-5", {{0x001F, 0x07E0, 0xF800}, {3, -3, -8}}},
        {"5-5-5", {{0x001F, 0x03E0, 0x7C00}, {3, -2, -7}}},
        // Wider than a byte: the low 8 bits of the moved value stay.
        {"12-bit blue", {{0x0FFF, 0x3000, 0xC000}, {-4, -6, -6}}},
        {"shifted out", {{0, 0xFFFF, 0}, {8, -24, -40}}},
    };
    for (const Case& c : cases) {
        for (std::size_t count = 0; count <= 40; ++count) {
            SCOPED_TRACE(std::string(c.label) + " " + std::to_string(count));
            const std::vector<std::uint8_t> in = Noise(2 * count, static_cast<std::uint32_t>(count) + 7);
            std::vector<std::uint8_t> buffer(3 * count + 32, 0xEE);
            // Destination offset count % 16 moves the output start across alignments as the count
            // grows.
            std::uint8_t* out = buffer.data() + count % 16;
            WidenPackedPixels16(in.data(), out, count, c.channels);
            for (std::size_t x = 0; x < count; ++x) {
                // Pixels are little-endian 16-bit words.
                const std::uint32_t w = in[2 * x] | in[2 * x + 1] << 8;
                for (int ch = 0; ch < 3; ++ch) {
                    const std::uint32_t bits = w & c.channels.masks[ch];
                    const int shift = c.channels.shifts[ch];
                    // Positive shifts move left and negative ones right; magnitudes of 32 or more
                    // give 0, because shifting a 32-bit value that far is undefined in C++. For
                    // 5-6-5 and w = 0xFFFF: blue 0x1F << 3 = 0xF8, green 0x7E0 >> 3 = 0xFC, red
                    // 0xF800 >> 8 = 0xF8.
                    const std::uint8_t expected =
                        shift >= 32 || shift <= -32
                            ? 0
                            : static_cast<std::uint8_t>(shift >= 0 ? bits << shift : bits >> -shift);
                    ASSERT_EQ(out[3 * x + ch], expected) << x << " channel " << ch;
                }
            }
        }
    }
}

}  // namespace
}  // namespace velquor
