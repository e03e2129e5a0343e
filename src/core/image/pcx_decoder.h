#pragma once
// PCX pictures: monochrome, 2-, 3- and 4-plane (EGA) pictures of 1 bit a
// plane, packed 2- and 4-bit pictures, 256 colours with the palette after the
// image data, and 24 bits as three byte planes.

#include "core/image/raster_image.h"

#include <cstdint>

namespace velquor {

// Its code in the table of picture formats (image_formats.cpp).
inline constexpr int kFormatPcx = 7;

class CImageStream;

class CPcxDecoder : public CRasterImage {
public:
    explicit CPcxDecoder(int formatCode = kFormatPcx) : CRasterImage(formatCode) {}
    ~CPcxDecoder() override = default;

    bool Decode(CImageStream& stream);

private:
    bool Fail(const char* message);
    void StoreRow(const std::uint8_t* line, int y, int bitsPerPixel, int planes, int bytesPerLine,
                  std::uint8_t* values);
};

}  // namespace velquor
