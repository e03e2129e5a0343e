// CRasterImage::Mirror: the left-to-right flip used for pictures stored
// right to left.
#include "core/image/raster_image.h"

#include <cstddef>
#include <cstring>

namespace velquor {

bool CRasterImage::Mirror() {
    if (!PixelData()) return false;
    // The flipped pixels are written into a second image while this one is still read from, and
    // rows of both are addressed with this image's rowStride. Every failure before TakeOver
    // returns false with this image untouched.
    CRasterImage flipped(*this, false, true);
    if (flipped.IsEmpty() || (alphaPlane && !flipped.alphaPlane)) return false;

    const int width = Width();
    const int height = Height();
    const int depth = BitsPerPixel();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(rowStride);
        std::uint8_t* to = flipped.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(rowStride);
        // Clearing the whole row first leaves the padding bytes past the last pixel at zero.
        std::memset(to, 0, static_cast<std::size_t>(rowStride));
        if (depth == 8) {
            // With width 5, destination column 0 takes source column 4, and column 4 takes column
            // 0.
            for (int x = 0; x < width; ++x) to[x] = from[width - 1 - x];
        } else if (depth == 24) {
            for (int x = 0; x < width; ++x)
                std::memcpy(to + 3 * static_cast<std::size_t>(x), from + 3 * static_cast<std::size_t>(width - 1 - x),
                            3);
        } else {
            // Packed and other depths go pixel by pixel through index reads and writes.
            for (int x = 0; x < width; ++x) flipped.WriteIndex(x, y, ReadIndex(width - 1 - x, y));
        }
    }
    if (flipped.alphaPlane && !flipped.MirrorAlphaPlane()) return false;
    TakeOver(flipped);
    return true;
}

}  // namespace velquor
