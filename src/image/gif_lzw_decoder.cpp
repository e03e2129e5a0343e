#include "gif_lzw_decoder.h"

#include <bit>
#include <cstring>

namespace velquor {

namespace {

// Copies count bytes 8 at a time. The source lies wholly before dst, so the
// bytes that matter are never overwritten; up to 7 bytes past dst + count
// are scribbled, which the caller leaves room for and later strings overwrite.
inline void CopyString(std::uint8_t* dst, const std::uint8_t* src, std::size_t count)
{
    for (std::size_t i = 0; i < count; i += 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, src + i, sizeof chunk);
        std::memcpy(dst + i, &chunk, sizeof chunk);
    }
}

// Bytes of the data sub-blocks, one after another.
class CSubBlockBytes {
public:
    CSubBlockBytes(const std::uint8_t* data, std::size_t size) : m_p(data), m_end(data + size) {}

    // Adds bytes above the bits held until at least `need` bits are held;
    // false when the data ends first (terminated() tells whether it ended at
    // the zero-length block).
    bool Refill(std::uint64_t& bits, int& count, int need)
    {
        while (count < need) {
            if (m_left >= 4) {
                // Four at once inside a sub-block.
                std::uint32_t word;
                std::memcpy(&word, m_p, sizeof word);
                if constexpr (std::endian::native == std::endian::big)
                    word = __builtin_bswap32(word);
                bits |= static_cast<std::uint64_t>(word) << count;
                count += 32;
                m_p += 4;
                m_left -= 4;
                return true;
            }
            const int byte = Next();
            if (byte < 0)
                return false;
            bits |= static_cast<std::uint64_t>(byte) << count;
            count += 8;
        }
        return true;
    }

    // The next byte, or -1 when the data ends.
    int Next()
    {
        if (m_left == 0) {
            if (m_p == m_end)
                return -1;
            const std::size_t length = *m_p++;
            if (length == 0) {
                m_terminated = true;
                m_p = m_end;
                return -1;
            }
            if (length > static_cast<std::size_t>(m_end - m_p)) {
                m_p = m_end;
                return -1;
            }
            m_left = length;
        }
        --m_left;
        return *m_p++;
    }

    bool terminated() const { return m_terminated; }

private:
    const std::uint8_t* m_p;
    const std::uint8_t* m_end;
    std::size_t m_left = 0;
    bool m_terminated = false;
};

}  // namespace

CGifLzwDecoder::Result CGifLzwDecoder::Decode(int minimumCodeSize, const std::uint8_t* blocks,
                                              std::size_t size, std::uint8_t* out, std::size_t capacity)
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

    CSubBlockBytes bytes(blocks, size);
    std::uint64_t bitBuffer = 0;
    int bitCount = 0;

    std::size_t pos = 0;
    std::size_t prevPos = 0;  // where the previous string starts in out
    std::size_t prevLength = 0;
    bool havePrevious = false;  // false at the start and after a clear code

    for (;;) {
        if (bitCount < codeSize && !bytes.Refill(bitBuffer, bitCount, codeSize)) {
            // Out of codes: the zero-length block ends the image like an end
            // code; a file that stops short leaves its last partial row out.
            result.reachedEndCode = bytes.terminated();
            break;
        }
        int code = static_cast<int>(bitBuffer & ((1u << codeSize) - 1));
        bitBuffer >>= codeSize;
        bitCount -= codeSize;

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
            const bool known = code < nextSlot;
            const std::size_t from = code < clearCode ? 0 : known ? m_offset[code] : prevPos;
            length = code < clearCode ? 1 : known ? m_length[code] : prevLength + 1;
            if (code < clearCode) {
                dst[0] = static_cast<std::uint8_t>(code);
            } else if (pos + length + 8 <= capacity) {
                // The entry being defined by this very code (not known) is the
                // previous string followed by its own first pixel.
                CopyString(dst, out + from, known ? length : prevLength);
                if (!known)
                    dst[prevLength] = out[prevPos];
            } else {
                // Near the end of the output: byte by byte, and no further
                // than capacity (the first pixel of the previous string
                // repeats at its end for a code being defined).
                const std::size_t room = capacity - pos;
                for (std::size_t i = 0; i < length && i < room; ++i)
                    dst[i] = out[from + i];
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
