/*
 * Encodes palette indices as GIF LZW code streams and wraps them in the blocks of a GIF89a file
 * for decoder tests. MakeGif writes the header, the logical screen descriptor and the global
 * table. For each frame it then writes an optional graphic control extension, the image
 * descriptor, the local table and the minimum code size. The frame's code bytes come from
 * EncodeGifLzw, which packs codes through CBitPacker, and GifSubBlocks frames them.
 * InterlacedRowOrder stands apart and gives the row order that interlaced pixel vectors must
 * follow.
 */
#include "gif_test_writer.h"

#include "decoder_test_support.h"

#include <algorithm>
#include <memory>

namespace velquor::test {

namespace {

// Packs variable-width codes least significant bit first: each code goes into m_word above the
// bits still pending, and whole bytes leave from the bottom.
class CBitPacker {
public:
    // Assumes code fits in bits, since it is not masked; with codes of at most 12 bits and under 8
    // pending, m_word never exceeds 19 bits. Example: Put(256, 9) on an empty packer emits byte
    // 0x00 and keeps one pending bit of value 1.
    void Put(int code, int bits) {
        m_word |= static_cast<std::uint32_t>(code) << m_bits;
        m_bits += bits;
        while (m_bits >= 8) {
            m_out.push_back(static_cast<char>(m_word & 0xFF));
            m_word >>= 8;
            m_bits -= 8;
        }
    }
    // Flushes the last partial byte with zero high bits; a packer with nothing pending adds no
    // byte.
    std::string Finish() {
        if (m_bits > 0) m_out.push_back(static_cast<char>(m_word & 0xFF));
        return m_out;
    }

private:
    std::string m_out;
    std::uint32_t m_word = 0;
    int m_bits = 0;
};

// Gives the size field n of a colour table with 2^(n+1) entries, rounding up: 2 entries give 0, 3
// give 1, 256 give 7.
int TableBits(std::size_t entries) {
    int bits = 0;
    while ((std::size_t{2} << bits) < entries) ++bits;
    return bits;
}

}  // namespace

std::string EncodeGifLzw(const std::vector<std::uint8_t>& pixels, int minimumCodeSize) {
    const int clearCode = 1 << minimumCodeSize;
    const int endCode = clearCode + 1;
    // code[prefix * 256 + pixel]: the code of prefix + pixel, valid while
    // its stamp is the current table's.
    auto code = std::make_unique<std::uint16_t[]>(4096 * 256);
    // The stamp array makes a reset cost one increment of table instead of clearing about a
    // million entries; entries stamped with an older table value read as absent.
    auto stamp = std::make_unique<std::uint32_t[]>(4096 * 256);
    std::fill_n(stamp.get(), 4096 * 256, 0u);
    std::uint32_t table = 1;
    int nextCode = clearCode + 2;
    int codeSize = minimumCodeSize + 1;
    CBitPacker packer;
    auto reset = [&] {
        ++table;
        nextCode = clearCode + 2;
        codeSize = minimumCodeSize + 1;
    };
    // The stream opens with a clear code at the starting width of minimumCodeSize + 1 bits.
    packer.Put(clearCode, codeSize);
    // No pixels: only the clear and end codes, both at the starting width.
    if (pixels.empty()) {
        packer.Put(endCode, codeSize);
        return packer.Finish();
    }
    reset();
    int prefix = pixels[0];
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        const int pixel = pixels[i];
        const std::size_t key = static_cast<std::size_t>(prefix) * 256 + static_cast<std::size_t>(pixel);
        // prefix + pixel is already a table string, so the current string grows and nothing is
        // emitted yet.
        if (stamp[key] == table) {
            prefix = code[key];
            continue;
        }
        // The prefix goes out at the width in force before the new entry is counted.
        packer.Put(prefix, codeSize);
        if (nextCode < 4096) {
            code[key] = static_cast<std::uint16_t>(nextCode++);
            stamp[key] = table;
            // Widens one entry later than nextCode == 2^codeSize because the decoder adds each
            // entry only on reading the following code. With minimum 8, assigning code 512 makes
            // nextCode 513 > 512, so the next code takes 10 bits.
            if (nextCode > (1 << codeSize) && codeSize < 12) ++codeSize;
        } else {
            // With all 4096 codes used, a clear code goes out at 12 bits and the table restarts;
            // prefix + pixel is not added.
            packer.Put(clearCode, codeSize);
            reset();
        }
        prefix = pixel;
    }
    packer.Put(prefix, codeSize);
    // The decoder adds an entry for that last code too, which may widen the end code.
    if (nextCode < 4096 && nextCode + 1 > (1 << codeSize) && codeSize < 12) ++codeSize;
    packer.Put(endCode, codeSize);
    return packer.Finish();
}

// Each sub-block is a length byte and up to 255 bytes: 600 code bytes become blocks of 255, 255
// and 90, then the zero terminator. Empty input gives only the terminator.
std::string GifSubBlocks(const std::string& codes) {
    std::string out;
    for (std::size_t at = 0; at < codes.size(); at += 255) {
        const std::size_t length = std::min<std::size_t>(255, codes.size() - at);
        out.push_back(static_cast<char>(length));
        out.append(codes, at, length);
    }
    out.push_back('\0');
    return out;
}

std::string MakeGif(int screenWidth, int screenHeight, const std::vector<std::uint8_t>& globalTable,
                    const std::vector<GifFrame>& frames) {
    std::string out = "GIF89a";
    PutLe16(out, screenWidth);
    PutLe16(out, screenHeight);
    const std::size_t globalEntries = globalTable.size() / 3;
    // Packed screen field: global table flag 0x80 with the size bits; colour resolution and sort
    // flag stay zero.
    out.push_back(static_cast<char>(globalEntries ? 0x80 | TableBits(globalEntries) : 0));
    // Background colour index and pixel aspect ratio, both zero.
    out.push_back('\0');
    out.push_back('\0');
    out.append(globalTable.begin(), globalTable.end());
    for (const GifFrame& frame : frames) {
        if (frame.transparentIndex || frame.graphicControl) {
            // Extension introducer, graphic control label and block size 4.
            out += "\x21\xF9\x04";
            // Only the transparency flag bit is set; disposal and user input stay zero.
            out.push_back(frame.transparentIndex ? '\x01' : '\0');
            PutLe16(out, frame.delay);
            out.push_back(static_cast<char>(frame.transparentIndex.value_or(0)));
            out.push_back('\0');
        }
        // Image separator; each frame sits at position (0, 0) of the screen.
        out.push_back('\x2C');
        PutLe16(out, 0);
        PutLe16(out, 0);
        PutLe16(out, frame.width);
        PutLe16(out, frame.height);
        const std::size_t localEntries = frame.localTable.size() / 3;
        // Local table flag and size bits, plus 0x40 for interlacing.
        out.push_back(
            static_cast<char>((localEntries ? 0x80 | TableBits(localEntries) : 0) | (frame.interlaced ? 0x40 : 0)));
        out.append(frame.localTable.begin(), frame.localTable.end());
        out.push_back(static_cast<char>(frame.minimumCodeSize));
        out += GifSubBlocks(EncodeGifLzw(frame.pixels, frame.minimumCodeSize));
    }
    out.push_back('\x3B');
    return out;
}

// Passes take every 8th row from 0, every 8th from 4, every 4th from 2, then every 2nd from 1;
// height 5 gives 0, 4, 2, 1, 3.
std::vector<int> InterlacedRowOrder(int height) {
    std::vector<int> rows;
    const int starts[] = {0, 4, 2, 1};
    const int steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int row = starts[pass]; row < height; row += steps[pass]) rows.push_back(row);
    return rows;
}

}  // namespace velquor::test
