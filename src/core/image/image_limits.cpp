#include "core/image/image_limits.h"

#include <algorithm>

namespace velquor {

bool ImageSizeAllowed(std::int64_t width, std::int64_t height, int bitsPerPixel) {
    if (width < 0 || height < 0 || bitsPerPixel < 0 || bitsPerPixel > 64) return false;
    const auto w = static_cast<std::uint64_t>(width);
    const auto h = static_cast<std::uint64_t>(height);
    // Each side alone is below 2^31, so the products fit in 64 bits. A side
    // of 0 counts as 1: a picture without columns still has its rows walked.
    if (w > 0x7FFFFFFF || h > 0x7FFFFFFF ||
        std::max<std::uint64_t>(w, 1) * std::max<std::uint64_t>(h, 1) > kMaxImagePixels)
        return false;
    const std::uint64_t rowBytes = (w * static_cast<std::uint64_t>(bitsPerPixel) + 31) / 32 * 4;
    return BufferSizeAllowed(rowBytes, h);
}

bool BufferSizeAllowed(std::uint64_t itemCount, std::uint64_t itemBytes) {
    if (itemBytes != 0 && itemCount > kMaxImageBufferBytes / itemBytes) return false;
    return itemCount * itemBytes <= kMaxImageBufferBytes;
}

}  // namespace velquor
