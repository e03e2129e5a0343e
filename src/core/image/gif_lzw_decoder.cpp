#include "gif_lzw_decoder.h"

#include <bit>
#include <cstring>

namespace velquor {

namespace {

// Copies count bytes 8 at a time. The source lies wholly before dst (or in
// the table of single pixels), so the bytes that matter are never
// overwritten; up to 7 bytes past dst + count are scribbled, which the caller
// leaves room for and later strings overwrite.
inline void CopyString(std::uint8_t* dst, const std::uint8_t* src, std::size_t count) {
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
    bool Refill(std::uint64_t& bits, int& count, int need) {
        while (count < need) {
            if (m_left >= 4) {
                // Four at once inside a sub-block.
                std::uint32_t word;
                std::memcpy(&word, m_p, sizeof word);
                if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
                bits |= static_cast<std::uint64_t>(word) << count;
                count += 32;
                m_p += 4;
                m_left -= 4;
                return true;
            }
            const int byte = Next();
            if (byte < 0) return false;
            bits |= static_cast<std::uint64_t>(byte) << count;
            count += 8;
        }
        return true;
    }

    // The next byte, or -1 when the data ends.
    int Next() {
        if (m_left == 0) {
            if (m_p == m_end) return -1;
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

CGifLzwDecoder::Result CGifLzwDecoder::Decode(int minimumCodeSize, const std::uint8_t* blocks, std::size_t size,
                                              std::uint8_t* out, std::size_t capacity) {
    Result result;
    if (minimumCodeSize < 2 || minimumCodeSize > 9 || capacity == 0) return result;

    const int clearCode = 1 << minimumCodeSize;
    const int endCode = clearCode + 1;
    const int firstFree = clearCode + 2;
    int codeSize = minimumCodeSize + 1;
    int slotLimit = 1 << codeSize;
    int nextSlot = firstFree;

    // Single-pixel codes read their pixel from m_roots; the clear and end
    // codes have length 0, so one test tells a string to copy from the rest.
    for (int code = 0; code < clearCode; ++code) {
        m_roots[code] = static_cast<std::uint8_t>(code);
        m_source[code] = m_roots + code;
        m_length[code] = 1;
    }
    m_length[clearCode] = 0;
    m_length[endCode] = 0;

    CSubBlockBytes bytes(blocks, size);
    std::uint64_t bitBuffer = 0;
    int bitCount = 0;

    std::size_t pos = 0;
    std::size_t prevPos = 0;  // where the previous string starts in out
    std::size_t prevLength = 0;
    bool fresh = true;  // at the start and after a clear code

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

        std::size_t length = m_length[code];
        std::uint8_t* dst = out + pos;
        if (fresh || length == 0 || code >= nextSlot) {
            if (code == endCode) {
                result.reachedEndCode = true;
                break;
            }
            if (code == clearCode) {
                codeSize = minimumCodeSize + 1;
                slotLimit = 1 << codeSize;
                nextSlot = firstFree;
                fresh = true;
                continue;
            }
            if (fresh) {
                // The first code of a table must be a single pixel; anything
                // else stands for pixel 0. It defines no entry.
                dst[0] = code < clearCode ? m_roots[code] : 0;
                fresh = false;
                prevPos = pos;
                prevLength = 1;
                if (++pos >= capacity) break;
                continue;
            }
            // A code beyond the table: the entry this very code defines, the
            // previous string followed by its own first pixel.
            length = prevLength + 1;
            const std::size_t room = capacity - pos;
            const std::uint8_t* from = out + prevPos;
            if (length + 8 <= room) {
                CopyString(dst, from, prevLength);
                dst[prevLength] = from[0];
            } else {
                for (std::size_t i = 0; i < length && i < room; ++i) dst[i] = from[i];
            }
        } else {
            const std::uint8_t* from = m_source[code];
            if (pos + length + 8 <= capacity) {
                CopyString(dst, from, length);
            } else {
                // Near the end of the output: no further than capacity.
                const std::size_t room = capacity - pos;
                for (std::size_t i = 0; i < length && i < room; ++i) dst[i] = from[i];
            }
        }
        if (nextSlot < slotLimit) {
            m_source[nextSlot] = out + prevPos;
            m_length[nextSlot] = static_cast<std::uint16_t>(prevLength + 1);
            ++nextSlot;
            if (nextSlot == slotLimit && codeSize < kMaxCodeBits) {
                ++codeSize;
                slotLimit <<= 1;
            }
        }
        prevPos = pos;
        prevLength = length;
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
