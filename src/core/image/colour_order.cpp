#include "core/image/colour_order.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#define VELQUOR_SHUFFLE_SSSE3 1
#include <tmmintrin.h>
#endif

namespace velquor {
namespace {

void CopyRedFirstAsBlueFirstBytes(const std::uint8_t* in, std::uint8_t* out, std::size_t bytes) {
    for (std::size_t i = 0; i + 2 < bytes; i += 3) {
        const std::uint8_t red = in[i];
        out[i] = in[i + 2];
        out[i + 1] = in[i + 1];
        out[i + 2] = red;
    }
}

void SplitRgbaAsBlueFirstBytes(const std::uint8_t* in, std::uint8_t* colour, std::uint8_t* alpha, std::size_t count) {
    for (std::size_t x = 0; x < count; ++x, in += 4, colour += 3) {
        colour[0] = in[2];
        colour[1] = in[1];
        colour[2] = in[0];
        alpha[x] = in[3];
    }
}

std::uint8_t Channel(std::uint32_t value, std::uint16_t mask, int shift) {
    if (shift >= 32 || shift <= -32) return 0;
    const std::uint32_t bits = value & mask;
    return static_cast<std::uint8_t>(shift >= 0 ? bits << shift : bits >> -shift);
}

// The 24-bit pixel (blue in the low byte) of every 16-bit value for the
// channels: made once a thread for the channels last used, as all the rows
// of a picture share them.
const std::uint32_t* PixelsOf16BitValues(const PackedChannels16& channels) {
    struct Table {
        PackedChannels16 channels;
        std::vector<std::uint32_t> pixels;
    };
    thread_local Table table;
    // Compared member by member: the padding after the masks is not part of the value.
    if (!table.pixels.empty() && table.channels == channels) return table.pixels.data();
    table.pixels.resize(0x10000);
    for (std::uint32_t w = 0; w < 0x10000; ++w) {
        table.pixels[w] = Channel(w, channels.masks[0], channels.shifts[0]) |
                          std::uint32_t{Channel(w, channels.masks[1], channels.shifts[1])} << 8 |
                          std::uint32_t{Channel(w, channels.masks[2], channels.shifts[2])} << 16;
    }
    table.channels = channels;
    return table.pixels.data();
}

// Four bytes a pixel from the table, the fourth overwritten by the next pixel.
void WidenPackedPixels16Table(const std::uint8_t* in, std::uint8_t* out, std::size_t count,
                              const PackedChannels16& channels) {
    const std::uint32_t* table = PixelsOf16BitValues(channels);
    for (std::size_t x = 0; x < count; ++x) {
        const std::uint32_t pixel = table[in[2 * x] | in[2 * x + 1] << 8];
        std::memcpy(out + 3 * x, &pixel, 4);
    }
}

#ifdef VELQUOR_SHUFFLE_SSSE3

bool HasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

__m128i Bytes(char b0, char b1, char b2, char b3, char b4, char b5, char b6, char b7, char b8, char b9, char b10,
              char b11, char b12, char b13, char b14, char b15) {
    return _mm_setr_epi8(b0, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11, b12, b13, b14, b15);
}

// The pixels to take one by one before out lies on a 16-byte boundary (of
// which there is one within 16 pixels, 3 and 16 having no common factor).
std::size_t PixelsBeforeAlignment(const std::uint8_t* out, std::size_t pixels) {
    std::size_t head = 0;
    while (head < pixels && (reinterpret_cast<std::uintptr_t>(out + 3 * head) & 15) != 0) ++head;
    return head;
}

// Rows of a new picture are written past the cache (non-temporal stores,
// which must be aligned): a picture of megabytes would only evict what the
// cache holds, and a line written whole need not be read first.
template <bool Stream>
__attribute__((target("ssse3"))) void Store(std::uint8_t* out, __m128i bytes) {
    if constexpr (Stream) _mm_stream_si128(reinterpret_cast<__m128i*>(out), bytes);
    else _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
}

// 48 bytes (16 pixels) a step: all three loads come before the stores, so
// the row may be converted in place. -1 in a shuffle gives a zero byte.
// Gives the bytes done.
template <bool Stream>
__attribute__((target("ssse3"))) std::size_t CopyRedFirstAsBlueFirstSteps(const std::uint8_t* in, std::uint8_t* out,
                                                                          std::size_t bytes) {
    const __m128i firstOwn = Bytes(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, -1);
    const __m128i firstFromSecond = Bytes(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1);
    const __m128i secondOwn = Bytes(0, -1, 4, 3, 2, 7, 6, 5, 10, 9, 8, 13, 12, 11, -1, 15);
    const __m128i secondFromFirst = Bytes(-1, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i secondFromThird = Bytes(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, -1);
    const __m128i thirdOwn = Bytes(-1, 3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10, 15, 14, 13);
    const __m128i thirdFromSecond = Bytes(14, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    std::size_t i = 0;
    for (; i + 48 <= bytes; i += 48) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 32));
        const __m128i first = _mm_or_si128(_mm_shuffle_epi8(a, firstOwn), _mm_shuffle_epi8(b, firstFromSecond));
        const __m128i second =
            _mm_or_si128(_mm_shuffle_epi8(b, secondOwn),
                         _mm_or_si128(_mm_shuffle_epi8(a, secondFromFirst), _mm_shuffle_epi8(c, secondFromThird)));
        const __m128i third = _mm_or_si128(_mm_shuffle_epi8(c, thirdOwn), _mm_shuffle_epi8(b, thirdFromSecond));
        Store<Stream>(out + i, first);
        Store<Stream>(out + i + 16, second);
        Store<Stream>(out + i + 32, third);
    }
    return i;
}

__attribute__((target("ssse3"))) void CopyRedFirstAsBlueFirstSsse3(const std::uint8_t* in, std::uint8_t* out,
                                                                   std::size_t bytes) {
    if (in == out) {
        const std::size_t done = CopyRedFirstAsBlueFirstSteps<false>(in, out, bytes);
        CopyRedFirstAsBlueFirstBytes(in + done, out + done, bytes - done);
        return;
    }
    const std::size_t head = 3 * PixelsBeforeAlignment(out, bytes / 3);
    CopyRedFirstAsBlueFirstBytes(in, out, head);
    const std::size_t done = head + CopyRedFirstAsBlueFirstSteps<true>(in + head, out + head, bytes - head);
    CopyRedFirstAsBlueFirstBytes(in + done, out + done, bytes - done);
    _mm_sfence();
}

// 16 pixels a step: each group of four becomes 12 colour bytes then 4 alpha
// bytes, and the groups are joined.
__attribute__((target("ssse3"))) void SplitRgbaAsBlueFirstSsse3(const std::uint8_t* in, std::uint8_t* colour,
                                                                std::uint8_t* alpha, std::size_t count) {
    const __m128i group = Bytes(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, 3, 7, 11, 15);
    const __m128i colourBytes = Bytes(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0);
    std::size_t x = 0;
    for (; x + 16 <= count; x += 16, in += 64, colour += 48, alpha += 16) {
        const __m128i s0 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), group);
        const __m128i s1 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16)), group);
        const __m128i s2 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 32)), group);
        const __m128i s3 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 48)), group);
        const __m128i c0 = _mm_or_si128(_mm_and_si128(s0, colourBytes), _mm_slli_si128(s1, 12));
        const __m128i c1 = _mm_unpacklo_epi64(_mm_srli_si128(s1, 4), s2);
        const __m128i c2 = _mm_or_si128(_mm_srli_si128(_mm_slli_si128(s2, 4), 12), _mm_slli_si128(s3, 4));
        const __m128i a = _mm_unpackhi_epi64(_mm_unpackhi_epi32(s0, s1), _mm_unpackhi_epi32(s2, s3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(colour), c0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(colour + 16), c1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(colour + 32), c2);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(alpha), a);
    }
    SplitRgbaAsBlueFirstBytes(in, colour, alpha, count - x);
}

// One channel of 16 pixels as 16 bytes.
struct ChannelOf16 {
    __m128i mask, left, right;

    __attribute__((target("ssse3"))) ChannelOf16(std::uint16_t m, int shift)
        : mask(_mm_set1_epi16(static_cast<short>(m))),
          // Shifts of 16 or more clear a lane, as they clear the value in a byte.
          left(_mm_cvtsi32_si128(shift > 0 ? std::min(shift, 16) : 0)),
          right(_mm_cvtsi32_si128(shift < 0 ? std::min(-shift, 16) : 0)) {}

    __attribute__((target("ssse3"))) __m128i Of(__m128i low, __m128i high) const {
        const __m128i bytes = _mm_set1_epi16(0xFF);
        const __m128i first = _mm_and_si128(_mm_srl_epi16(_mm_sll_epi16(_mm_and_si128(low, mask), left), right), bytes);
        const __m128i second =
            _mm_and_si128(_mm_srl_epi16(_mm_sll_epi16(_mm_and_si128(high, mask), left), right), bytes);
        return _mm_packus_epi16(first, second);
    }
};

// 16 bytes of blue, green, red pixels from 16 bytes of each channel.
__attribute__((target("ssse3"))) __m128i Interleave(__m128i blue, __m128i green, __m128i red, __m128i fromBlue,
                                                    __m128i fromGreen, __m128i fromRed) {
    return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(blue, fromBlue), _mm_shuffle_epi8(green, fromGreen)),
                        _mm_shuffle_epi8(red, fromRed));
}

// 16 pixels a step: each channel of 16 pixels as 16 bytes, then the three
// interleaved into 48 bytes of blue, green, red.
__attribute__((target("ssse3"))) void WidenPackedPixels16Ssse3(const std::uint8_t* in, std::uint8_t* out,
                                                               std::size_t count, const PackedChannels16& channels) {
    const ChannelOf16 blue(channels.masks[0], channels.shifts[0]);
    const ChannelOf16 green(channels.masks[1], channels.shifts[1]);
    const ChannelOf16 red(channels.masks[2], channels.shifts[2]);
    const __m128i blue0 = Bytes(0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1, -1, 5);
    const __m128i green0 = Bytes(-1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1, -1);
    const __m128i red0 = Bytes(-1, -1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1);
    const __m128i blue1 = Bytes(-1, -1, 6, -1, -1, 7, -1, -1, 8, -1, -1, 9, -1, -1, 10, -1);
    const __m128i green1 = Bytes(5, -1, -1, 6, -1, -1, 7, -1, -1, 8, -1, -1, 9, -1, -1, 10);
    const __m128i red1 = Bytes(-1, 5, -1, -1, 6, -1, -1, 7, -1, -1, 8, -1, -1, 9, -1, -1);
    const __m128i blue2 = Bytes(-1, 11, -1, -1, 12, -1, -1, 13, -1, -1, 14, -1, -1, 15, -1, -1);
    const __m128i green2 = Bytes(-1, -1, 11, -1, -1, 12, -1, -1, 13, -1, -1, 14, -1, -1, 15, -1);
    const __m128i red2 = Bytes(10, -1, -1, 11, -1, -1, 12, -1, -1, 13, -1, -1, 14, -1, -1, 15);
    // Up to the first 16-byte boundary of out, three bytes a pixel.
    std::size_t x = PixelsBeforeAlignment(out, count);
    const std::uint32_t* table = PixelsOf16BitValues(channels);
    for (std::size_t i = 0; i < x; ++i, in += 2, out += 3) std::memcpy(out, &table[in[0] | in[1] << 8], 3);
    for (; x + 16 <= count; x += 16, in += 32, out += 48) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16));
        const __m128i b = blue.Of(low, high), g = green.Of(low, high), r = red.Of(low, high);
        Store<true>(out, Interleave(b, g, r, blue0, green0, red0));
        Store<true>(out + 16, Interleave(b, g, r, blue1, green1, red1));
        Store<true>(out + 32, Interleave(b, g, r, blue2, green2, red2));
    }
    _mm_sfence();
    WidenPackedPixels16Table(in, out, count - x, channels);
}

#endif

}  // namespace

void WidenPackedPixels16(const std::uint8_t* in, std::uint8_t* out, std::size_t count,
                         const PackedChannels16& channels) {
#ifdef VELQUOR_SHUFFLE_SSSE3
    if (HasSsse3()) return WidenPackedPixels16Ssse3(in, out, count, channels);
#endif
    WidenPackedPixels16Table(in, out, count, channels);
}

void CopyRedFirstAsBlueFirst(const std::uint8_t* in, std::uint8_t* out, std::size_t bytes) {
#ifdef VELQUOR_SHUFFLE_SSSE3
    if (HasSsse3()) return CopyRedFirstAsBlueFirstSsse3(in, out, bytes);
#endif
    CopyRedFirstAsBlueFirstBytes(in, out, bytes);
}

void SplitRgbaAsBlueFirst(const std::uint8_t* in, std::uint8_t* colour, std::uint8_t* alpha, std::size_t count) {
#ifdef VELQUOR_SHUFFLE_SSSE3
    if (HasSsse3()) return SplitRgbaAsBlueFirstSsse3(in, colour, alpha, count);
#endif
    SplitRgbaAsBlueFirstBytes(in, colour, alpha, count);
}

}  // namespace velquor
