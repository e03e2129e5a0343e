/*
 * Computes the rectangle the pane draws a picture into, and builds the one-line description from
 * the image's fields and the format table; both functions only read their inputs.
 */
#include "core/image/picture_view.h"

#include "core/image/image_formats.h"

#include <algorithm>
#include <cstdint>

namespace velquor {

PixelRect PlacePicture(PictureView view, int pictureWidth, int pictureHeight, int paneWidth, int paneHeight) {
    // A picture with no area gets the whole pane, as Stretch does.
    if (view == PictureView::Stretch || pictureWidth <= 0 || pictureHeight <= 0) return {0, 0, paneWidth, paneHeight};
    int width = pictureWidth, height = pictureHeight;
    if (view == PictureView::Fit) {
        // The larger of the two scales that still fit, in 64 bits: sides go up to the picture limits.
        const std::int64_t byWidth = std::int64_t(paneWidth) * pictureHeight;
        const std::int64_t byHeight = std::int64_t(paneHeight) * pictureWidth;
        // byWidth <= byHeight means the pane's width limits the scale: an 800 x 600 picture in a
        // 400 x 400 pane gives 240000 <= 320000, so width 400 and height 240000 / 800 = 300,
        // placed at (0, 50).
        if (byWidth <= byHeight) {
            width = paneWidth;
            height = static_cast<int>(byWidth / pictureWidth);
        } else {
            height = paneHeight;
            width = static_cast<int>(byHeight / pictureHeight);
        }
        // Keeps a very thin picture at least one pixel on each side.
        width = std::max(width, 1);
        height = std::max(height, 1);
    }
    // At actual size, a picture larger than the pane gets negative offsets.
    return {(paneWidth - width) / 2, (paneHeight - height) / 2, width, height};
}

bool HasTransparency(const CRasterImage& image) {
    return image.transparentIndex != -1 || image.alphaPlane != nullptr || image.paletteAlpha;
}

std::string DescribePicture(const CRasterImage& image) {
    // Only a picture made by hand, not decoded, can have a code no format has.
    const PictureFormat* format = FindPictureFormat(image.formatCode);
    std::string out = format ? std::string(format->name) : "Picture";
    out += ", " + std::to_string(image.Width()) + " x " + std::to_string(image.Height());
    out += ", " + std::to_string(image.BitsPerPixel()) + " bits per pixel";
    if (image.PaletteSize() > 0) out += ", " + std::to_string(image.PaletteSize()) + " palette colours";
    if (image.alphaPlane) out += ", alpha";
    else if (image.paletteAlpha) out += ", palette alpha";
    if (image.transparentIndex != -1) out += ", transparent colour";
    if (image.pageCount > 1) out += ", " + std::to_string(image.pageCount) + " pages";
    return out;
}

}  // namespace velquor
