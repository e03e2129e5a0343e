#pragma once
// The body of the one-format picture targets: decode the input through the
// loader with one format code, then use the picture the way the viewer does
// (pages, mirror, copy, draw) so that a picture the decoder accepts but built
// wrongly shows up here under the sanitizers.

#include "core/image/draw_surface.h"
#include "core/image/icon_decoder.h"
#include "core/image/image_loader.h"
#include "core/image/image_stream.h"
#include "core/image/raster_image.h"
#include "fuzz_input.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace velquor::fuzz {

// Draws the picture into a small surface at its own size and scaled, so every
// pixel row and palette entry the decoder claims is read once.
inline void DrawDecoded(const CRasterImage& image) {
    DrawSurface surface(64, 64);
    image.Render(&surface, 0, 0, -1, -1);
    image.Render(&surface, -3, -5, 61, 7);
}

// Pictures larger than this are not mirrored: a flip walks every pixel and
// every row, and a few bytes of header can claim a hundred million of them
// (rows of no pixels too: a side of 0 counts as 1, as in the size check).
inline constexpr std::int64_t kMirroredPixels = std::int64_t{1} << 18;

inline bool SmallEnoughToMirror(const CRasterImage& image) {
    return std::int64_t{std::max(image.Width(), 1)} * std::max(image.Height(), 1) <= kMirroredPixels;
}

inline bool DecodePage(const std::uint8_t* data, std::size_t size, int formatCode, int page, CRasterImage& image) {
    CImageStream stream(data, size);
    image.pageIndex = page;
    if (!image.LoadFromStream(stream, formatCode)) return false;
    if (image.IsEmpty()) __builtin_trap();  // a success must leave a picture
    DrawDecoded(image);
    return true;
}

inline int FuzzPicture(const std::uint8_t* data, std::size_t size, int formatCode) {
    if (size > kMaxInputBytes) return -1;
    CRasterImage image(formatCode);
    if (!DecodePage(data, size, formatCode, 0, image)) return 0;

    if (SmallEnoughToMirror(image)) {
        CRasterImage copy(image);
        if (copy.Mirror()) DrawDecoded(copy);
    }

    // Icons and TIFF files hold pages: the last one, and one past it (which must fail cleanly).
    const int pages = image.pageCount;
    if (pages > 1) {
        CRasterImage last(formatCode);
        DecodePage(data, size, formatCode, pages - 1, last);
        CRasterImage past(formatCode);
        if (DecodePage(data, size, formatCode, pages, past) && formatCode == kFormatIcon) __builtin_trap();
    }
    return 0;
}

}  // namespace velquor::fuzz
