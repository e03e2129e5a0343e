#pragma once
// PNG pictures through libpng: palette and grey kinds of 1 to 8 bits stay
// indexed (2 bits widened to 4), 16-bit grey and grey with alpha become 8-bit
// grey, colour becomes 24-bit blue-green-red. Transparency of kinds without an
// alpha plane is composited onto the file's background colour or light grey;
// 8-bit RGBA and 16-bit grey with alpha keep their alpha as an alpha plane.

#include "core/image/raster_image.h"

namespace velquor {

// Its code in the table of picture formats (image_formats.cpp).
inline constexpr int kFormatPng = 3;

class CImageStream;

class CPngDecoder : public CRasterImage {
public:
    explicit CPngDecoder(int formatCode = kFormatPng) : CRasterImage(formatCode) {}
    ~CPngDecoder() override = default;

    // Reads from the stream's position. False with lastError set when libpng
    // reports an error or the picture is too large.
    bool Decode(CImageStream& stream);
};

}  // namespace velquor
