#pragma once
// Pictures for the PNG, JPEG and TIFF adapter tests: small files written with
// the libraries' own encoders, the reference pictures of the shared corpus,
// and a picture's pixels as a viewer shows them.

#include "core/image/raster_image.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace velquor::test {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

// Every pixel of a picture, top row first: palette colours looked up, alpha
// from the alpha plane, the palette alpha or the transparent index (0 for
// transparent pixels, else 255).
std::vector<Rgba> SeenPixels(const CRasterImage& image);

// Runs a decoder of class Decoder over bytes held in memory.
template <class Decoder>
bool DecodeBytes(Decoder& decoder, const std::string& bytes);

struct PngFixture {
    int width = 0;
    int height = 0;
    int colourType = 0;  // PNG colour type
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<std::uint8_t> rows;          // packed rows, top first, big-endian 16-bit samples
    std::vector<std::uint8_t> palette;       // red, green, blue triplets
    std::vector<std::uint8_t> transparency;  // tRNS alphas of a palette kind
    int transparentGrey = -1;                // tRNS grey level of a grey kind
    bool hasBackground = false;
    std::uint16_t background[3] = {};  // red, green, blue (or grey in [0]); index for palettes
};
std::string EncodePng(const PngFixture& fixture);

// A JPEG of components 1 (grey), 3 (colour) or 4 (CMYK, stored as given),
// pixels interleaved, top row first.
std::string EncodeJpeg(int width, int height, int components, const std::vector<std::uint8_t>& samples,
                       int quality = 100, bool progressive = false);

struct TiffPage {
    int width = 0;
    int height = 0;
    int samplesPerPixel = 1;
    int bitsPerSample = 8;
    int photometric = 1;
    int rowsPerStrip = 0;  // 0: the whole picture in one strip
    int compression = 1;
    bool separatePlanes = false;
    std::vector<std::uint16_t> colourMap;  // red, then green, then blue: 3 x 2^bits values
    float resolution = 0;                  // 0: no resolution tags
    int tileSize = 0;                      // non-zero: tiles of this size instead of strips
    int orientation = 0;                   // non-zero: the Orientation tag (rows stay in the order given)
    std::vector<std::uint8_t> rows;        // packed rows, top first (planes one after another)
};
// A TIFF file with one directory per page, written by libtiff.
std::string EncodeTiff(const std::vector<TiffPage>& pages);

// A reference picture (PNG or binary PNM) as RGBA, top row first.
struct Reference {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;
};
bool ReadReference(const std::filesystem::path& path, Reference& out);

// Largest and mean channel difference of the colour of two equal-sized pixel lists.
struct Difference {
    int largest = 0;
    double mean = 0;
};
Difference CompareColours(const std::vector<Rgba>& a, const std::vector<Rgba>& b);

}  // namespace velquor::test

#include "core/image/image_stream.h"

template <class Decoder>
bool velquor::test::DecodeBytes(Decoder& decoder, const std::string& bytes) {
    CImageStream stream(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return decoder.Decode(stream);
}
