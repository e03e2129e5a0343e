#pragma once
// One picture in memory in the layout of a Windows device-independent bitmap:
// rows bottom-up and padded to 4 bytes, 1, 4 or 8 bits per pixel with a
// palette of 2, 16 or 256 entries (bytes blue, green, red, reserved), or 24
// bits (blue, green, red) without palette; an optional alpha plane and a
// transparent colour. Every decoder derives from it and builds its picture in
// itself; the loader then moves the result into the target with TakeOver.
//
// The data members are public because the decoders fill them; `dib` and
// `alphaPlane` are owned by the image and change only through its operations.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velquor {

class CImageStream;
class DrawSurface;

// The 40-byte BITMAPINFOHEADER, field by field. It is written into `dib`
// little-endian by StoreBitmapInfoHeader, never laid over bytes.
struct BitmapInfoHeader {
    std::uint32_t size = 40;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t sizeImage = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t clrUsed = 0;
    std::uint32_t clrImportant = 0;
};
inline constexpr std::size_t kBitmapInfoHeaderBytes = 40;
void StoreBitmapInfoHeader(const BitmapInfoHeader& header, std::uint8_t* out);

// A palette entry or colour: blue, green, red, reserved (alpha where the palette has one).
struct RgbQuad {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;
    std::uint8_t reserved = 0;
    bool operator==(const RgbQuad&) const = default;
};

class CRasterImage {
public:
    explicit CRasterImage(int formatCode = 0);
    // Made with the other's format code, then CopyFrom(other, copyPixels, copyAlpha).
    CRasterImage(const CRasterImage& other, bool copyPixels = true, bool copyAlpha = true);
    CRasterImage& operator=(const CRasterImage&) = delete;
    virtual ~CRasterImage();

    // Replaces the picture by an uninitialised one: depth rounded to 1, 4, 8
    // or 24, palette cleared, alpha plane dropped. Null (image empty) when the
    // size is negative, over the limits of image_limits.h, or memory runs out.
    std::uint8_t* Allocate(int width, int height, int bitsPerPixel, int formatCode);
    // Allocate without clearing the pixel rows, for a decoder that writes every
    // byte of them itself (padding included); the palette is still cleared.
    std::uint8_t* AllocateUncleared(int width, int height, int bitsPerPixel, int formatCode);

    std::uint8_t* PixelData() const { return dib ? pixels : nullptr; }
    std::uint8_t* PaletteData() const;
    std::uint32_t PaletteBytes() const { return header.clrUsed * 4; }
    std::uint64_t BlockBytes() const;

    bool IsEmpty() const { return dib == nullptr; }
    int Width() const { return header.width; }
    int Height() const { return header.height; }
    int BitsPerPixel() const { return header.bitCount; }
    // Number of palette entries: 2, 16, 256, or 0 for 24 bits.
    int PaletteSize() const { return static_cast<int>(header.clrUsed); }

    void SetPaletteEntry(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);
    RgbQuad GetPaletteEntry(int index) const;
    void LoadPaletteChannels(int count, const std::uint8_t* reds, const std::uint8_t* greens,
                             const std::uint8_t* blues);
    void LoadPaletteTriplets(const std::uint8_t* bytes, int count);
    void LoadPaletteQuads(const std::uint8_t* entries, int count);
    void FillGreyRamp();
    std::uint8_t NearestEntry(RgbQuad colour) const;

    std::uint8_t ReadIndex(int x, int y) const;
    void WriteIndex(int x, int y, std::uint8_t index);
    // colour is 0x00BBGGRR: red in the lowest byte.
    void WriteColour(int x, int y, std::uint32_t colour);
    void SwapRedBlue(std::uint8_t* row, std::size_t count) const;
    void ExpandPackedRows(const std::uint8_t* source, std::uint32_t redMask, std::uint32_t greenMask,
                          std::uint32_t blueMask, int bitsPerPixel);
    bool Contains(int x, int y) const;

    // A cleared alpha plane, or (uncleared) one whose every byte the caller writes.
    void AddAlphaPlane(bool cleared = true);
    void DropAlphaPlane();
    void SetAlphaAt(int x, int y, std::uint8_t alpha);
    bool MirrorAlphaPlane();
    // Flips the picture and its alpha plane left to right; false (unchanged)
    // when the image is empty or the flipped copy cannot be made.
    bool Mirror();

    void CopyFrom(const CRasterImage& other, bool copyPixels, bool copyAlpha);
    void TakeOver(CRasterImage& other);

    void SetHorizontalDpi(int dpi);
    void SetVerticalDpi(int dpi);
    RgbQuad TransparentColour() const;

    // Draws the picture scaled into the rectangle at (x, y) of width x height
    // device pixels (a negative size means the picture's own), inside the
    // surface's clip box. False only for an empty image, no surface or a zero size.
    bool Render(DrawSurface* dc, int x, int y, int width, int height) const;

    // Loads a picture file (a path in the program's form) with the decoder of
    // formatCode. On failure the picture stays as it was; lastError holds the
    // decoder's message (unchanged when the file cannot be opened).
    bool LoadFromPath(const std::string& path, int formatCode);
    bool LoadFromStream(CImageStream& stream, int formatCode);

    // Writes lastError, cut to 255 characters.
    void SetLastError(std::string_view message);
    const char* LastError() const { return lastError; }

    std::uint8_t* dib = nullptr;
    BitmapInfoHeader header;
    std::int32_t rowStride = 0;
    std::uint8_t* pixels = nullptr;
    std::int32_t formatCode = 0;
    char lastError[256] = {};
    std::int32_t transparentIndex = -1;
    RgbQuad transparentColour;
    std::int32_t pageIndex = 0;
    std::int32_t pageCount = 0;
    std::int32_t frameDelay = 0;
    std::int32_t dpiX = 72;
    std::int32_t dpiY = 72;
    bool paletteAlpha = false;
    std::uint8_t* alphaPlane = nullptr;

private:
    std::uint8_t* AllocateBlock(int width, int height, int bitsPerPixel, int formatCode, bool clearRows);
    void CopyDescription(const CRasterImage& other);
    void ResetDescription();
    void FreeBuffers();
};

}  // namespace velquor
