/*
 * Render checks only that there is an image, a surface and a non-zero size, and reports whether
 * they are present.
 */
#include "image/draw_surface.h"
#include "image/raster_image.h"

namespace velquor {

bool CRasterImage::Render(DrawSurface* dc, int, int, int width, int height) const
{
    if (!dib || !dc || width == 0 || height == 0)
        return false;
    return true;
}

}  // namespace velquor
