#pragma once
// How the picture pane shows a picture, and the line that describes it.

#include "core/image/raster_image.h"
#include "core/platform/pixel_rect.h"

#include <string>

namespace velquor {

enum class PictureView { Stretch, Fit, ActualSize };

// Where a picture of the given size goes in a pane: stretched over all of it
// (each axis on its own); as large as fits keeping its aspect, centred; or at
// its own size, centred (a picture larger than the pane shows its middle).
PixelRect PlacePicture(PictureView view, int pictureWidth, int pictureHeight, int paneWidth, int paneHeight);

// Transparent pixels (a transparent colour, an alpha plane or palette alpha).
bool HasTransparency(const CRasterImage& image);

// "PNG, 640 x 480, 24 bits per pixel, alpha" and the like: the format, the
// size, the depth, the palette's size, the transparency, the pages.
std::string DescribePicture(const CRasterImage& image);

}  // namespace velquor
