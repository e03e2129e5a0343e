#pragma once
// JPEG pictures through libjpeg-turbo: greyscale becomes 8 bits with a grey
// ramp, colour 24-bit blue-green-red, CMYK 24 bits (each colour channel
// scaled by the K sample). libjpeg's errors end the decode with no message of
// its own; its warnings (data that ends early, for one) do not.

#include "core/image/raster_image.h"

namespace velquor {

// Its code in the table of picture formats (image_formats.cpp).
inline constexpr int kFormatJpeg = 2;

class CImageStream;

class CJpegDecoder : public CRasterImage {
public:
    explicit CJpegDecoder(int formatCode = kFormatJpeg) : CRasterImage(formatCode) {}
    ~CJpegDecoder() override = default;

    // Reads from the stream's position to its end.
    bool Decode(CImageStream& stream);
};

}  // namespace velquor
