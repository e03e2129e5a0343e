#pragma once
// Windows bitmaps (BMP), with or without the 14-byte file header: 1, 4 and 8
// bits uncompressed or run-length encoded, 24 bits, 16 and 32 bits converted
// to 24, OS/2 core headers, and bottom-up or top-down rows.

#include "core/image/raster_image.h"

namespace velquor {

// Its code in the table of picture formats (image_formats.cpp).
inline constexpr int kFormatBmp = 0;

class CImageStream;

class CBmpDecoder : public CRasterImage {
public:
    explicit CBmpDecoder(int formatCode = kFormatBmp) : CRasterImage(formatCode) {}
    ~CBmpDecoder() override = default;

    bool Decode(CImageStream& stream);
};

}  // namespace velquor
