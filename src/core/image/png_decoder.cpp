#include "core/image/png_decoder.h"

#include "core/image/colour_order.h"
#include "core/image/image_limits.h"
#include "core/image/image_stream.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace velquor {

namespace {

constexpr const char* kCreateFailed = "Failed to create PNG structure";
constexpr const char* kInfoFailed = "Failed to initialize PNG info structure";
constexpr const char* kReadFailed = "Error reading PNG file";
constexpr const char* kTooLarge = "PNG image too large to decode";

// Every libpng error returns to the setjmp in ReadPicture; its text is not kept.
void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void OnPngWarning(png_structp, png_const_charp) {}

constexpr png_alloc_size_t kMaxAncillaryChunkBytes = png_alloc_size_t{8} << 20;

void ReadFromStream(png_structp png, png_bytep data, std::size_t length) {
    auto* stream = static_cast<CImageStream*>(png_get_io_ptr(png));
    if (stream->Read(data, length) != length) png_error(png, "unexpected end of file");
}

// The libpng structures and working rows of one decode, released on every path,
// the error return included.
struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_byte> rows;

    PngReader() = default;
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;
    ~PngReader() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

// Depth of the picture built for a stored pixel depth (bit depth x channels).
int TargetDepth(int pixelDepth) { return pixelDepth <= 8 ? pixelDepth : pixelDepth == 16 ? 8 : 24; }

// Light grey for kinds without a background chunk, in the form libpng expects
// for an unexpanded background: 8-bit channels (libpng widens them itself for
// 16-bit files, whose samples are cut to 8 bits), and for grey kinds below 8
// bits the nearest level at the file's depth, so 192 of 255 keeps its brightness.
png_color_16 LightGreyBackground(int bitDepth) {
    png_color_16 grey{};
    grey.red = grey.green = grey.blue = grey.gray = 192;
    if (bitDepth < 8) {
        const int levels = (1 << bitDepth) - 1;
        grey.gray = static_cast<png_uint_16>((192 * levels + 127) / 255);
    }
    return grey;
}

// Turns 2-bit pixels into 4-bit ones in the same row, from the last pixel to
// the first so that no source value is overwritten before it has moved.
void WidenTwoBitRow(png_byte* row, std::uint32_t width) {
    for (std::uint32_t x = width; x-- > 0;) {
        const unsigned value = (row[x / 4] >> (6 - 2 * (x % 4))) & 3u;
        png_byte& target = row[x / 2];
        target = x % 2 == 0 ? static_cast<png_byte>((target & 0x0F) | (value << 4))
                            : static_cast<png_byte>((target & 0xF0) | value);
    }
}

// Where the row shown j-th from the top goes: its stored row and its alpha bytes.
std::uint8_t* StoredRow(CRasterImage& image, std::size_t j) {
    return image.PixelData() +
           (static_cast<std::size_t>(image.Height()) - 1 - j) * static_cast<std::size_t>(image.rowStride);
}

std::uint8_t* AlphaRow(CRasterImage& image, std::size_t j) {
    const auto width = static_cast<std::size_t>(image.Width());
    return image.alphaPlane + (static_cast<std::size_t>(image.Height()) - 1 - j) * width;
}

// Palette, grey ramp and transparency entries, read before any row so that
// libpng's own compositing of the palette does not reach them.
void LoadPalette(png_structp png, png_infop info, int bitDepth, CRasterImage& image) {
    png_colorp palette = nullptr;
    int paletteCount = 0;
    if (png_get_PLTE(png, info, &palette, &paletteCount) && palette && paletteCount > 0) {
        png_byte triplets[3 * 256];
        const int count = std::min(paletteCount, 256);
        for (int i = 0; i < count; ++i) {
            triplets[3 * i] = palette[i].red;
            triplets[3 * i + 1] = palette[i].green;
            triplets[3 * i + 2] = palette[i].blue;
        }
        image.LoadPaletteTriplets(triplets, count);
    } else if (bitDepth == 2) {
        static constexpr png_byte kGreys[4] = {0, 85, 170, 255};
        for (int i = 0; i < 4; ++i) image.SetPaletteEntry(i, kGreys[i], kGreys[i], kGreys[i], 0);
    } else {
        image.FillGreyRamp();
    }

    // Only a palette kind's tRNS holds one alpha per entry; a grey or colour
    // kind's names a colour, which libpng's compositing has already replaced.
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    if (image.PaletteSize() == 0 || !png_get_tRNS(png, info, &alphas, &alphaCount, nullptr) || !alphas ||
        alphaCount <= 0)
        return;
    std::uint8_t* entries = image.PaletteData();
    const int given = std::min(image.PaletteSize(), alphaCount);
    for (int i = 0; i < given; ++i) entries[4 * i + 3] = alphas[i];
    if (alphaCount == 1 && entries[3] == 0) {
        image.transparentIndex = 0;
        return;
    }
    image.paletteAlpha = true;
    for (int i = given; i < image.PaletteSize(); ++i) entries[4 * i + 3] = 255;
}

// True when the chunks from the stream's position on, after the 8-byte
// signature, run whole up to an IEND chunk. libpng allocates a text chunk's
// claimed length (and clears it) before it finds that the file ends sooner, so
// a few hundred bytes could cost gigabytes; a file like that fails anyway,
// since every chunk up to IEND is read.
bool ChunksReachTheEnd(const CImageStream& stream) {
    const std::uint8_t* data = stream.Data() + stream.Tell();
    const std::uint64_t size = stream.Remaining();
    std::uint64_t at = 8;
    while (at + 8 <= size) {
        const std::uint8_t* header = data + at;
        const std::uint64_t length =
            std::uint64_t{header[0]} << 24 | std::uint64_t{header[1]} << 16 | std::uint64_t{header[2]} << 8 | header[3];
        at += 12 + length;  // length, type, data, CRC
        if (at > size) return false;
        if (std::memcmp(header + 4, "IEND", 4) == 0) return true;
    }
    return false;
}

// The decode proper. libpng errors jump back to the setjmp below, so nothing
// after it may own a resource: everything lives in reader or image.
const char* ReadPicture(PngReader& reader, CImageStream& stream, CRasterImage& image) {
    png_structp png = reader.png;
    png_infop info = reader.info;
    if (setjmp(png_jmpbuf(png))) return kReadFailed;

    png_set_read_fn(png, &stream, ReadFromStream);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    int colourType = png_get_color_type(png, info);
    const int pixelDepth = bitDepth * png_get_channels(png, info);
    const int depth = TargetDepth(pixelDepth);
    if (!ImageSizeAllowed(width, height, depth)) return kTooLarge;

    png_color_16p fileBackground = nullptr;
    const bool hasBackground = png_get_bKGD(png, info, &fileBackground) && fileBackground;
    if (pixelDepth != 32) {
        // Transparency without an alpha plane is blended onto a background here.
        if (hasBackground) {
            png_set_background_fixed(png, fileBackground, PNG_BACKGROUND_GAMMA_FILE, 1, PNG_FP_1);
        } else {
            const png_color_16 grey = LightGreyBackground(bitDepth);
            png_set_background_fixed(png, &grey, PNG_BACKGROUND_GAMMA_SCREEN, 0, PNG_FP_1);
        }
        if (pixelDepth > 16) colourType = PNG_COLOR_TYPE_RGB;
    } else if (hasBackground) {
        image.transparentColour.blue = static_cast<std::uint8_t>(fileBackground->blue);
        image.transparentColour.green = static_cast<std::uint8_t>(fileBackground->green);
        image.transparentColour.red = static_cast<std::uint8_t>(fileBackground->red);
    }
    if (bitDepth == 16) png_set_strip_16(png);

    // With an alpha plane every pixel and alpha byte is written (row padding
    // is cleared below); a file that fails on the way leaves no picture.
    const bool withAlpha =
        colourType == PNG_COLOR_TYPE_RGB_ALPHA || (colourType == PNG_COLOR_TYPE_GRAY_ALPHA && pixelDepth == 32);
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    if (!(withAlpha ? image.AllocateUncleared(w, h, depth, image.formatCode)
                    : image.Allocate(w, h, depth, image.formatCode)))
        return kTooLarge;
    LoadPalette(png, info, bitDepth, image);

    if (withAlpha) {
        if (colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
            png_set_gray_to_rgb(png);
            png_set_expand(png);
        }
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        image.AddAlphaPlane(false);
        if (!image.alphaPlane) return kTooLarge;
    } else if (colourType == PNG_COLOR_TYPE_RGB) {
        // libpng hands out blue first, which is the picture's own order.
        png_set_bgr(png);
    }
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    // The transformations above decide the row size; a row that would not fit
    // where it goes is refused rather than written.
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    const std::size_t stride = static_cast<std::size_t>(image.rowStride);
    if (withAlpha ? rowBytes != std::size_t{4} * width : rowBytes > stride) return kReadFailed;

    if (withAlpha) {
        // Interlaced passes fill a whole-picture buffer, so every row is
        // complete before it is split into colour and alpha.
        const std::uint32_t bufferRows = passes > 1 ? height : 1;
        if (!BufferSizeAllowed(bufferRows, rowBytes)) return kTooLarge;
        reader.rows.resize(std::size_t{bufferRows} * rowBytes);
        png_byte* buffer = reader.rows.data();
        const auto split = [&](const png_byte* row, png_uint_32 j) {
            std::uint8_t* stored = StoredRow(image, j);
            SplitRgbaAsBlueFirst(row, stored, AlphaRow(image, j), width);
            std::memset(stored + std::size_t{3} * width, 0, stride - std::size_t{3} * width);
        };
        if (passes > 1) {
            for (int pass = 0; pass < passes; ++pass)
                for (png_uint_32 j = 0; j < height; ++j) png_read_row(png, buffer + std::size_t{j} * rowBytes, nullptr);
            for (png_uint_32 j = 0; j < height; ++j) split(buffer + std::size_t{j} * rowBytes, j);
        } else {
            for (png_uint_32 j = 0; j < height; ++j) {
                png_read_row(png, buffer, nullptr);
                split(buffer, j);
            }
        }
    } else {
        // Each pass writes only its own pixels into the stored row, keeping
        // those of the earlier passes.
        for (int pass = 0; pass < passes; ++pass)
            for (png_uint_32 j = 0; j < height; ++j) png_read_row(png, StoredRow(image, j), nullptr);
        if (bitDepth == 2)
            for (png_uint_32 y = 0; y < height; ++y) WidenTwoBitRow(image.PixelData() + std::size_t{y} * stride, width);
    }
    png_read_end(png, nullptr);
    return nullptr;
}

}  // namespace

bool CPngDecoder::Decode(CImageStream& stream) {
    PngReader reader;
    if (!ChunksReachTheEnd(stream)) {
        SetLastError(kReadFailed);
        return false;
    }
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (!reader.png) {
        SetLastError(kCreateFailed);
        return false;
    }
    // Text and other ancillary chunks are inflated whole into memory: without
    // a cap a few bytes of zTXt can ask for gigabytes. A chunk past it is skipped.
    png_set_chunk_malloc_max(reader.png, kMaxAncillaryChunkBytes);
    reader.info = png_create_info_struct(reader.png);
    if (!reader.info) {
        SetLastError(kInfoFailed);
        return false;
    }
    if (const char* failure = ReadPicture(reader, stream, *this)) {
        SetLastError(failure);
        return false;
    }
    return true;
}

}  // namespace velquor
