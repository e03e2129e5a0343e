#pragma once
// Windows icon files: the colour part of one image of the file, chosen by
// pageIndex, as a palette image of 1, 4 or 8 bits; pageCount reports how many
// images the file holds. The transparency mask is not read.

#include "core/image/raster_image.h"

namespace velquor {

// Its code in the table of picture formats (image_formats.cpp).
inline constexpr int kFormatIcon = 4;

class CImageStream;

class CIconDecoder : public CRasterImage {
public:
    explicit CIconDecoder(int formatCode = kFormatIcon) : CRasterImage(formatCode) {}
    ~CIconDecoder() override = default;

    // False, without a message, for anything but an icon file whose chosen
    // image lies wholly inside the file.
    bool Decode(CImageStream& stream);
};

}  // namespace velquor
