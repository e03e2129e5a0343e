#pragma once
// One page of a TIFF file through libtiff. True-colour kinds (RGB of 8 bits or
// more a sample, YCbCr, separated, LogLuv) go through libtiff's RGBA reader
// and become 24 bits; the others are read strip by strip into a palette image
// of 1, 4 or 8 bits whose palette comes from the photometric interpretation.
// libtiff's warnings go to the handler of image_warnings.h; its errors are
// dropped.

#include "core/image/raster_image.h"

namespace velquor {

// Its code in the table of picture formats (image_formats.cpp).
inline constexpr int kFormatTiff = 5;

class CImageStream;

class CTiffDecoder : public CRasterImage {
public:
    explicit CTiffDecoder(int formatCode = kFormatTiff) : CRasterImage(formatCode) {}
    ~CTiffDecoder() override = default;

    // Reads page pageIndex (0 is the first) of the file that starts at the
    // stream's position and sets pageCount to the number of pages found.
    bool Decode(CImageStream& stream);
};

}  // namespace velquor
