#pragma once
// Small helpers for the decoder tests: decode bytes through the loader and
// read pixels by (x, row from the top), the way the files store them.

#include "core/image/image_loader.h"
#include "core/image/image_stream.h"
#include "core/image/raster_image.h"

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>

namespace velquor::test {

inline bool LoadBytes(const std::string& bytes, int format, CRasterImage& image) {
    CImageStream stream(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return image.LoadFromStream(stream, format);
}

inline int IndexAt(const CRasterImage& image, int x, int rowFromTop) {
    return image.ReadIndex(x, image.Height() - 1 - rowFromTop);
}

// Blue, green, red of a 24-bit picture, or of the palette entry of an indexed one.
inline RgbQuad ColourAt(const CRasterImage& image, int x, int rowFromTop) {
    const int y = image.Height() - 1 - rowFromTop;
    if (image.BitsPerPixel() != 24) {
        RgbQuad entry = image.GetPaletteEntry(image.ReadIndex(x, y));
        entry.reserved = 0;
        return entry;
    }
    const std::uint8_t* p = image.PixelData() +
                            static_cast<std::size_t>(y) * static_cast<std::size_t>(image.rowStride) +
                            3 * static_cast<std::size_t>(x);
    return RgbQuad{p[0], p[1], p[2], 0};
}

inline int AlphaAt(const CRasterImage& image, int x, int rowFromTop) {
    if (!image.alphaPlane) return -1;
    const int y = image.Height() - 1 - rowFromTop;
    return image.alphaPlane[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.Width()) +
                            static_cast<std::size_t>(x)];
}

namespace {

// Test cases print by their name rather than as bytes.
template <class Case>
requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

}  // namespace

inline std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

inline void PutLe16(std::string& out, int value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

}  // namespace velquor::test
