#pragma once
// GIF pictures (GIF87a and GIF89a): the first image of the file as a palette
// image of 1, 4 or 8 bits, with the transparent index and the frame delay of
// the graphic control extension before it. Later frames are not read.

#include "core/image/raster_image.h"

namespace velquor {

// Its code in the table of picture formats (image_formats.cpp).
inline constexpr int kFormatGif = 1;

class CImageStream;

class CGifDecoder : public CRasterImage {
public:
    explicit CGifDecoder(int formatCode = kFormatGif) : CRasterImage(formatCode) {}
    ~CGifDecoder() override = default;

    // False for a stream that does not start with "GIF8", holds no image
    // descriptor, or whose picture is too large to allocate. Damaged or
    // missing image data still gives true, with the rows the data reached (the
    // others index 0).
    bool Decode(CImageStream& stream);

private:
    bool DecodeImage(CImageStream& stream, const std::uint8_t* globalTable, int tableSize, bool haveTable);
    void LoadGifPalette(const std::uint8_t* table, int tableSize);
    void StoreRows(const std::uint8_t* lines, std::size_t lineCount, bool interlaced);
    void PlaceDirectRows(bool interlaced);
};

}  // namespace velquor
