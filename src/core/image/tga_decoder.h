#pragma once
// TGA pictures: colour-mapped and grey images of 8 bits as palette images,
// true colour of 16, 24 and 32 bits as 24-bit images (with an alpha plane for
// 16 and 32 bits), uncompressed or run-length encoded, stored bottom-up or
// top-down, left to right or right to left.

#include "core/image/raster_image.h"

namespace velquor {

// Its code in the table of picture formats (image_formats.cpp).
inline constexpr int kFormatTga = 6;

class CImageStream;

class CTgaDecoder : public CRasterImage {
public:
    explicit CTgaDecoder(int formatCode = kFormatTga) : CRasterImage(formatCode) {}
    ~CTgaDecoder() override = default;

    bool Decode(CImageStream& stream);

private:
    bool Fail(const char* message);
    void ReadColourMap(CImageStream& stream, int firstEntry, int length, int entryBits);
};

}  // namespace velquor
