#include "gif_lzw_decoder.h"

#include <bit>
#include <cstring>

namespace velquor {

namespace {

std::uint64_t LoadLe64(const std::uint8_t* bytes)
{
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
    return word;
}

// Copies count bytes 8 at a time. The source lies wholly before dst, so the
// bytes that matter are never overwritten; up to 7 bytes past dst + count are
// scribbled, which the output slack allows and later strings overwrite.
inline void CopyString(std::uint8_t* dst, const std::uint8_t* src, std::size_t count)
{
    for (std::size_t i = 0; i < count; i += 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, src + i, sizeof chunk);
        std::memcpy(dst + i, &chunk, sizeof chunk);
    }
}

}  // namespace

CGifLzwDecoder::Result CGifLzwDecoder::Decode(int minimumCodeSize, const std::uint8_t* data,
                                              std::size_t size, bool terminated, std::uint8_t* out,
                                              std::size_t capacity)
{
    Result result;
    if (minimumCodeSize < 2 || minimumCodeSize > 9 || capacity == 0)
        return result;

    const int clearCode = 1 << minimumCodeSize;
    const int endCode = clearCode + 1;
    const int firstFree = clearCode + 2;
    int codeSize = minimumCodeSize + 1;
    int slotLimit = 1 << codeSize;
    int nextSlot = firstFree;

    const std::uint64_t totalBits = static_cast<std::uint64_t>(size) * 8;
    std::uint64_t bitPos = 0;

    std::size_t pos = 0;
    std::size_t prevPos = 0;  // where the previous string starts in out
    std::size_t prevLength = 0;
    bool havePrevious = false;  // false at the start and after a clear code

    for (;;) {
        if (bitPos + static_cast<std::uint64_t>(codeSize) > totalBits) {
            // Out of codes: the zero-length block ends the image like an end
            // code; a file that stops short leaves the last partial row out.
            result.reachedEndCode = terminated;
            break;
        }
        const std::uint64_t word = LoadLe64(data + (bitPos >> 3));
        int code = static_cast<int>((word >> (bitPos & 7)) & ((1u << codeSize) - 1));
        bitPos += static_cast<std::uint64_t>(codeSize);

        if (code == endCode) {
            result.reachedEndCode = true;
            break;
        }
        if (code == clearCode) {
            codeSize = minimumCodeSize + 1;
            slotLimit = 1 << codeSize;
            nextSlot = firstFree;
            havePrevious = false;
            continue;
        }

        std::uint8_t* dst = out + pos;
        std::size_t length = 1;
        if (!havePrevious) {
            // The first code of a table must be a single pixel; anything else
            // stands for pixel 0.
            if (code >= nextSlot)
                code = 0;
            dst[0] = static_cast<std::uint8_t>(code);
        } else {
            if (code < clearCode) {
                dst[0] = static_cast<std::uint8_t>(code);
            } else if (code < nextSlot) {
                length = m_length[code];
                CopyString(dst, out + m_offset[code], length);
            } else {
                // The entry being defined by this very code: the previous
                // string followed by its own first pixel.
                length = prevLength + 1;
                CopyString(dst, out + prevPos, prevLength);
                dst[prevLength] = out[prevPos];
            }
            if (nextSlot < slotLimit) {
                m_offset[nextSlot] = static_cast<std::uint32_t>(prevPos);
                m_length[nextSlot] = static_cast<std::uint16_t>(prevLength + 1);
                ++nextSlot;
                if (nextSlot == slotLimit && codeSize < kMaxCodeBits) {
                    ++codeSize;
                    slotLimit <<= 1;
                }
            }
        }
        prevPos = pos;
        prevLength = length;
        havePrevious = true;
        pos += length;
        if (pos >= capacity) {
            pos = capacity;
            result.reachedEndCode = true;
            break;
        }
    }
    result.pixels = pos;
    return result;
}

}  // namespace velquor
