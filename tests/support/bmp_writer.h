/*
 * MakeBmp lays out an optional 14-byte file header, then an info header, palette, masks and
 * pixels, every number little-endian through PutLe. Each BmpParts field feeds one stored field, so
 * a test can set a value a reader should reject, such as an odd header size or a zero data offset.
 * QuadPalette gives palette bytes to go with it.
 */
#pragma once
// Builds BMP files from readable parts, for tests and benchmarks.

#include <cstdint>
#include <string>

namespace velquor::test {

struct BmpParts {
    bool fileHeader = true;
    std::uint32_t headerSize = 40;  // 12 writes the core form
    std::int32_t width = 1;
    std::int32_t height = 1;
    int bitCount = 8;
    std::uint32_t compression = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t colorsUsed = 0;
    std::string palette;  // bytes as stored after the header
    std::string masks;    // bytes between the palette and the pixels
    std::string pixels;
    bool zeroDataOffset = false;
};

// Appends the low bytes of value, least significant first: PutLe(out, 0x1234, 2) appends 0x34 then
// 0x12; bytes above the count are dropped.
inline void PutLe(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

inline std::string MakeBmp(const BmpParts& p) {
    std::string info;
    // The 12-byte core header stores width and height in 2 bytes each and has no compression, size
    // or colour fields.
    if (p.headerSize == 12) {
        PutLe(info, 12, 4);
        PutLe(info, static_cast<std::uint32_t>(p.width), 2);
        PutLe(info, static_cast<std::uint32_t>(p.height), 2);
        PutLe(info, 1, 2);
        PutLe(info, static_cast<std::uint32_t>(p.bitCount), 2);
    } else {
        PutLe(info, p.headerSize, 4);
        PutLe(info, static_cast<std::uint32_t>(p.width), 4);
        PutLe(info, static_cast<std::uint32_t>(p.height), 4);
        PutLe(info, 1, 2);
        PutLe(info, static_cast<std::uint32_t>(p.bitCount), 2);
        PutLe(info, p.compression, 4);
        PutLe(info, p.pixels.size(), 4);
        PutLe(info, static_cast<std::uint32_t>(p.xPelsPerMeter), 4);
        PutLe(info, static_cast<std::uint32_t>(p.yPelsPerMeter), 4);
        PutLe(info, p.colorsUsed, 4);
        PutLe(info, 0, 4);
        // The fields above take 40 bytes; they are padded with zeros, or cut, to headerSize, so
        // larger header sizes come out zero-filled.
        info.resize(p.headerSize, '\0');
    }
    const std::string body = info + p.palette + p.masks;
    std::string out;
    if (p.fileHeader) {
        // The offset counts the file header too: with a 40-byte info header, 8 palette bytes and
        // no masks it is 14 + 48 = 62.
        const std::uint64_t offset = p.zeroDataOffset ? 0 : 14 + body.size();
        out = "BM";
        PutLe(out, 14 + body.size() + p.pixels.size(), 4);
        PutLe(out, 0, 4);
        PutLe(out, offset, 4);
    }
    return out + body + p.pixels;
}

// Palette bytes: count 4-byte entries, entry i = (blue i, green 0, red 255 - i, 0).
inline std::string QuadPalette(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out.push_back(static_cast<char>(i));
        out.push_back('\0');
        out.push_back(static_cast<char>(255 - i));
        out.push_back('\0');
    }
    return out;
}

}  // namespace velquor::test
