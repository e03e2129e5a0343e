#include "core/image/tiff_decoder.h"

#include "core/image/colour_order.h"
#include "core/image/image_limits.h"
#include "core/image/image_stream.h"
#include "core/image/image_warnings.h"

#include <tiffio.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace velquor {

namespace {

constexpr const char* kOpenFailed = "Error encountered while opening TIFF file";
constexpr const char* kNoPage = "Error: page not present in TIFF file";
constexpr const char* kNoRaster = "No space for raster buffer";
constexpr const char* kCorrupted = "Corrupted TIFF file!";
constexpr const char* kTooLarge = "TIFF image too large to decode";

// Pages are selected by a 16-bit number, so counting further finds nothing usable.
constexpr std::uint32_t kMaxPages = 65536;

// Rows of the RGBA reader are converted in slices of about this many bytes,
// so the 32-bit raster stays small however large the picture.
constexpr std::uint64_t kRasterSliceBytes = std::uint64_t{1} << 20;

// ---- the file as libtiff reads it: procedures over the bytes in memory ----

struct TiffSource {
    const std::uint8_t* data = nullptr;
    std::uint64_t size = 0;
    std::uint64_t position = 0;
};

tmsize_t ReadSource(thandle_t handle, void* buffer, tmsize_t count) {
    auto* source = static_cast<TiffSource*>(handle);
    if (count <= 0 || source->position >= source->size) return 0;
    const std::uint64_t n = std::min<std::uint64_t>(static_cast<std::uint64_t>(count), source->size - source->position);
    std::memcpy(buffer, source->data + source->position, static_cast<std::size_t>(n));
    source->position += n;
    return static_cast<tmsize_t>(n);
}

// The bytes are read-only; libtiff never writes when it reads.
tmsize_t WriteSource(thandle_t, void*, tmsize_t) { return 0; }

// Like fseek: any position at or after the start; 0 when the move is refused.
toff_t SeekSource(thandle_t handle, toff_t offset, int whence) {
    auto* source = static_cast<TiffSource*>(handle);
    std::uint64_t origin = 0;
    if (whence == SEEK_CUR) origin = source->position;
    else if (whence == SEEK_END) origin = source->size;
    else if (whence != SEEK_SET) return 0;
    const auto move = static_cast<std::int64_t>(offset);
    if (whence == SEEK_SET) {
        source->position = offset;
        return offset;
    }
    if (move < 0 && static_cast<std::uint64_t>(-(move + 1)) + 1 > origin) return 0;
    source->position = origin + static_cast<std::uint64_t>(move);
    return source->position;
}

int CloseSource(thandle_t) { return 0; }

toff_t SourceSize(thandle_t handle) { return static_cast<TiffSource*>(handle)->size; }

// The bytes are already in memory, so libtiff may read them in place. It
// treats a mapping as read-only, as it maps files itself. (Without a mapping,
// libtiff 4.5 refuses some tiled files that it reads fine from memory.)
int MapSource(thandle_t handle, void** base, toff_t* size) {
    auto* source = static_cast<TiffSource*>(handle);
    if (!source->data) return 0;
    *base = const_cast<std::uint8_t*>(source->data);
    *size = source->size;
    return 1;
}

void UnmapSource(thandle_t, void*, toff_t) {}

// ---- messages ----

std::string Format(const char* format, va_list args) {
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

void PassWarningOn(const char* module, const char* format, va_list args) {
    ReportImageWarning(module && *module ? module : "TIFFLIB", Format(format, args));
}

int OnFileWarning(TIFF*, void*, const char* module, const char* format, va_list args) {
    PassWarningOn(module, format, args);
    return 1;
}

int OnFileError(TIFF*, void*, const char*, const char*, va_list) { return 1; }

void OnLibraryWarning(const char* module, const char* format, va_list args) { PassWarningOn(module, format, args); }

// ---- the open file ----

class CTiffFile {
public:
    explicit CTiffFile(CImageStream& stream) {
        if (stream.Data()) {
            m_source.data = stream.Data() + stream.Tell();
            m_source.size = stream.Remaining();
        }
        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        if (!options) return;
        // Messages of this file go to the handlers here; no buffer libtiff
        // sizes from the file may pass the limit of every other buffer.
        TIFFOpenOptionsSetErrorHandlerExtR(options, OnFileError, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(options, OnFileWarning, nullptr);
        TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(kMaxImageBufferBytes));
        m_tif = TIFFClientOpenExt("TIFF IMAGE", "rb", &m_source, ReadSource, WriteSource, SeekSource, CloseSource,
                                  SourceSize, MapSource, UnmapSource, options);
        TIFFOpenOptionsFree(options);
    }
    CTiffFile(const CTiffFile&) = delete;
    CTiffFile& operator=(const CTiffFile&) = delete;
    ~CTiffFile() {
        if (m_tif) TIFFClose(m_tif);
    }

    TIFF* Handle() const { return m_tif; }
    // The file's bytes, which libtiff reads in place.
    const TiffSource& Source() const { return m_source; }

private:
    TiffSource m_source;
    TIFF* m_tif = nullptr;
};

class CRgbaReader {
public:
    CRgbaReader(const CRgbaReader&) = delete;
    CRgbaReader& operator=(const CRgbaReader&) = delete;
    explicit CRgbaReader(TIFF* tif) {
        char message[1024];
        m_ready = TIFFRGBAImageOK(tif, message) && TIFFRGBAImageBegin(&m_image, tif, 1, message);
    }
    ~CRgbaReader() {
        if (m_ready) TIFFRGBAImageEnd(&m_image);
    }
    bool Ready() const { return m_ready; }
    TIFFRGBAImage& Image() { return m_image; }

private:
    TIFFRGBAImage m_image{};
    bool m_ready = false;
};

// Sizes a working buffer; false when memory runs out.
template <class T>
bool TryResize(std::vector<T>& buffer, std::uint64_t count) {
    try {
        buffer.resize(static_cast<std::size_t>(count));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

struct Layout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t samplesPerPixel = 1;
    std::uint16_t bitsPerSample = 1;
    std::uint16_t photometric = 0;
    std::uint32_t rowsPerStrip = 0;
};

bool ReadsAsRgba(const Layout& layout) {
    switch (layout.photometric) {
    case PHOTOMETRIC_RGB: return layout.bitsPerSample >= 8;
    case PHOTOMETRIC_YCBCR:
    case PHOTOMETRIC_SEPARATED:
    case PHOTOMETRIC_LOGLUV: return true;
    default: return false;
    }
}

// Depth of a strip-read picture: 1-bit samples stay 1 bit, 2 to 4 bits become
// 4, wider samples are cut to their top 8 bits.
int StripDepth(int bitsPerSample) { return bitsPerSample == 1 ? 1 : bitsPerSample <= 4 ? 4 : 8; }

// Resolutions are taken as dots per inch whatever the unit, cut to whole numbers.
int WholeDpi(float value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<int>(std::clamp(value, -1.0e6f, 1.0e6f));
}

const char* ReadRgba(TIFF* tif, const Layout& layout, CRasterImage& image) {
    CRgbaReader reader(tif);
    if (!reader.Ready()) return kCorrupted;
    TIFFRGBAImage& rgba = reader.Image();

    // Whole strips or tiles a slice, so none is decoded twice.
    std::uint32_t unit = layout.rowsPerStrip;
    if (TIFFIsTiled(tif)) TIFFGetField(tif, TIFFTAG_TILELENGTH, &unit);
    const std::uint64_t width = layout.width;
    const std::uint64_t height = layout.height;
    const std::uint64_t unitRows = std::clamp<std::uint64_t>(unit, 1, std::max<std::uint64_t>(height, 1));
    const std::uint64_t sliceRows =
        std::min(height, unitRows * std::max<std::uint64_t>(1, kRasterSliceBytes / (unitRows * width * 4 + 1)));
    if (!BufferSizeAllowed(sliceRows * width, 4)) return kNoRaster;
    std::vector<std::uint32_t> raster;
    if (!TryResize(raster, sliceRows * width)) return kNoRaster;

    // The reader hands out each slice with its bottom row first when the file
    // stores the top row first, so slice row i is stored row base + i.
    const std::uint16_t orientation = rgba.orientation;
    const bool topFirst = orientation == ORIENTATION_TOPLEFT || orientation == ORIENTATION_TOPRIGHT ||
                          orientation == ORIENTATION_LEFTTOP || orientation == ORIENTATION_RIGHTTOP;
    const auto stride = static_cast<std::size_t>(image.rowStride);
    for (std::uint64_t first = 0; first < height; first += sliceRows) {
        const std::uint64_t rows = std::min(sliceRows, height - first);
        rgba.row_offset = static_cast<int>(first);
        rgba.col_offset = 0;
        if (!TIFFRGBAImageGet(&rgba, raster.data(), layout.width, static_cast<std::uint32_t>(rows))) return kCorrupted;
        const std::uint64_t base = topFirst ? height - first - rows : first;
        for (std::uint64_t i = 0; i < rows; ++i) {
            const std::uint32_t* in = raster.data() + i * width;
            std::uint8_t* out = image.PixelData() + (base + i) * stride;
            for (std::uint64_t x = 0; x < width; ++x, out += 3) {
                const std::uint32_t value = in[x];
                out[0] = static_cast<std::uint8_t>(TIFFGetB(value));
                out[1] = static_cast<std::uint8_t>(TIFFGetG(value));
                out[2] = static_cast<std::uint8_t>(TIFFGetR(value));
            }
        }
    }
    return nullptr;
}

// Red, green and blue samples of 8 bits, top row first, in strips: the RGBA
// reader would hand out the same pixels through a 32-bit raster. These are
// read straight from the strips instead, at the cost of little more than the
// reading itself; other kinds (extra samples, which it premultiplies, other
// orientations, tiles) go through the reader.
bool ReadsAsRgbStrips(TIFF* tif, const Layout& layout) {
    if (layout.photometric != PHOTOMETRIC_RGB || layout.bitsPerSample != 8 || layout.samplesPerPixel != 3 ||
        TIFFIsTiled(tif))
        return false;
    std::uint16_t planar = PLANARCONFIG_CONTIG, orientation = ORIENTATION_TOPLEFT, format = SAMPLEFORMAT_UINT;
    std::uint16_t extraCount = 0;
    std::uint16_t* extraKinds = nullptr;
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds);
    return planar == PLANARCONFIG_CONTIG && orientation == ORIENTATION_TOPLEFT && format == SAMPLEFORMAT_UINT &&
           extraCount == 0;
}

// Where the rows of each strip lie in the file's bytes, for uncompressed
// strips that all hold their rows inside the file: libtiff would copy exactly
// those bytes out. Empty otherwise, and libtiff then reads the strips (and
// refuses those it refuses).
std::vector<std::uint64_t> StripsInPlace(TIFF* tif, const TiffSource& source, std::uint64_t stripRows,
                                         std::uint64_t height, std::uint64_t rowBytes) {
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    if (compression != COMPRESSION_NONE || !TIFFIsMSB2LSB(tif) || !source.data) return {};
    std::vector<std::uint64_t> offsets;
    if (!TryResize(offsets, (height + stripRows - 1) / stripRows)) return {};
    for (std::uint64_t first = 0; first < height; first += stripRows) {
        const std::uint32_t strip = TIFFComputeStrip(tif, static_cast<std::uint32_t>(first), 0);
        int offsetError = 0, countError = 0;
        const std::uint64_t offset = TIFFGetStrileOffsetWithErr(tif, strip, &offsetError);
        const std::uint64_t count = TIFFGetStrileByteCountWithErr(tif, strip, &countError);
        if (offsetError || countError || count < std::min(stripRows, height - first) * rowBytes || count == 0 ||
            offset > source.size || count > source.size - offset)
            return {};
        offsets[first / stripRows] = offset;
    }
    return offsets;
}

// Uncompressed strips are copied blue first straight from the file's bytes,
// in the one pass that libtiff's own copy would take. Other strips are
// decoded row by row straight into their stored rows and turned blue first
// there while the row is still in the cache.
const char* ReadRgbStrips(TIFF* tif, const TiffSource& source, const Layout& layout, CRasterImage& image) {
    const std::uint64_t rowBytes = std::uint64_t{layout.width} * 3;
    const std::uint64_t height = layout.height;
    const auto stride = static_cast<std::size_t>(image.rowStride);
    if (static_cast<std::uint64_t>(TIFFScanlineSize64(tif)) != rowBytes) return kCorrupted;
    const std::size_t padding = stride - static_cast<std::size_t>(rowBytes);
    const auto storedRow = [&](std::uint64_t y) { return image.PixelData() + (height - 1 - y) * stride; };

    const std::uint64_t stripRows =
        std::clamp<std::uint64_t>(layout.rowsPerStrip, 1, std::max<std::uint64_t>(height, 1));
    const std::vector<std::uint64_t> offsets = StripsInPlace(tif, source, stripRows, height, rowBytes);
    for (std::uint64_t y = 0; y < height; ++y) {
        std::uint8_t* out = storedRow(y);
        if (!offsets.empty()) {
            const std::uint8_t* in = source.data + offsets[y / stripRows] + y % stripRows * rowBytes;
            CopyRedFirstAsBlueFirst(in, out, static_cast<std::size_t>(rowBytes));
        } else {
            if (TIFFReadScanline(tif, out, static_cast<std::uint32_t>(y), 0) < 0) return kCorrupted;
            CopyRedFirstAsBlueFirst(out, out, static_cast<std::size_t>(rowBytes));
        }
        std::memset(out + rowBytes, 0, padding);
    }
    return nullptr;
}

// The palette of a strip-read picture: grey ramps (inverted for min-is-white)
// over the sample's levels, the colour map, or black.
void LoadStripPalette(TIFF* tif, const Layout& layout, CRasterImage& image) {
    std::uint8_t table[256 * 4] = {};
    const int bits = layout.bitsPerSample;
    if (layout.photometric == PHOTOMETRIC_MINISBLACK || layout.photometric == PHOTOMETRIC_MINISWHITE) {
        const int levels = bits < 8 ? 1 << bits : 256;
        for (int i = 0; i < levels; ++i) {
            int value = i * (255 / (levels - 1));
            if (layout.photometric == PHOTOMETRIC_MINISWHITE) value = 255 - value;
            std::memset(table + 4 * i, value, 3);
        }
    } else if (layout.photometric == PHOTOMETRIC_PALETTE) {
        std::uint16_t* reds = nullptr;
        std::uint16_t* greens = nullptr;
        std::uint16_t* blues = nullptr;
        if (TIFFGetField(tif, TIFFTAG_COLORMAP, &reds, &greens, &blues) && reds && greens && blues) {
            // A map written with 8-bit values is used as it is, a 16-bit one scaled.
            const std::uint32_t mapped = std::uint32_t{1} << std::min(bits, 16);
            bool sixteenBit = false;
            for (std::uint32_t i = 0; i < mapped && !sixteenBit; ++i)
                sixteenBit = reds[i] >= 256 || greens[i] >= 256 || blues[i] >= 256;
            auto level = [&](std::uint16_t v) {
                return static_cast<std::uint8_t>(sixteenBit ? std::uint32_t{v} * 255 / 65535 : v);
            };
            for (std::uint32_t i = 0; i < std::min<std::uint32_t>(mapped, 256); ++i) {
                table[4 * i] = level(blues[i]);
                table[4 * i + 1] = level(greens[i]);
                table[4 * i + 2] = level(reds[i]);
            }
        }
    }
    image.LoadPaletteQuads(table, image.PaletteSize());
}

// One strip row into one stored row: sample 0 of each pixel, cut to its top 8
// bits when wider, written at the picture's depth.
class CRowConverter {
public:
    CRowConverter(const Layout& layout, bool contiguous, int depth)
        : m_bits(layout.bitsPerSample),
          m_strideBits(contiguous ? std::uint64_t{layout.samplesPerPixel} * layout.bitsPerSample
                                  : layout.bitsPerSample),
          m_width(layout.width), m_depth(depth) {}

    // Rows whose samples are already the picture's pixels are copied as they are.
    bool CopiesRaw() const { return m_strideBits == static_cast<std::uint64_t>(m_bits) && m_bits == m_depth; }
    // Widths this converter can read: whole bytes up to 64 bits, or up to 32 packed bits.
    bool Supported() const { return m_bits > 0 && (m_bits % 8 == 0 ? m_bits <= 64 : m_bits <= 32); }
    std::uint64_t RowBits() const { return m_strideBits * m_width; }

    void Convert(const std::uint8_t* in, std::size_t inBytes, std::uint8_t* out, std::size_t outBytes) const {
        if (CopiesRaw()) {
            std::memcpy(out, in, std::min(inBytes, outBytes));
            return;
        }
        for (std::uint64_t x = 0; x < m_width; ++x) {
            const unsigned value = Sample(in, x * m_strideBits);
            switch (m_depth) {
            case 1: out[x / 8] = static_cast<std::uint8_t>(out[x / 8] | (value & 1u) << (7 - x % 8)); break;
            case 4: out[x / 2] = static_cast<std::uint8_t>(out[x / 2] | (value & 15u) << (x % 2 == 0 ? 4 : 0)); break;
            default: out[x] = static_cast<std::uint8_t>(value); break;
            }
        }
    }

private:
    // The sample at bitOffset, as an index of at most 8 bits.
    unsigned Sample(const std::uint8_t* in, std::uint64_t bitOffset) const {
        if (m_bits % 8 == 0) {
            // libtiff hands out wide samples in the machine's byte order.
            const std::uint64_t byte = bitOffset / 8;
            return std::endian::native == std::endian::little ? in[byte + m_bits / 8 - 1] : in[byte];
        }
        // Packed samples, most significant bit first.
        std::uint64_t value = 0;
        const std::uint64_t firstByte = bitOffset / 8;
        const std::uint64_t lastByte = (bitOffset + m_bits - 1) / 8;
        for (std::uint64_t b = firstByte; b <= lastByte; ++b) value = value << 8 | in[b];
        value >>= 7 - (bitOffset + m_bits - 1) % 8;
        value &= (std::uint64_t{1} << m_bits) - 1;
        return static_cast<unsigned>(m_bits > 8 ? value >> (m_bits - 8) : value);
    }

    int m_bits;
    std::uint64_t m_strideBits;
    std::uint64_t m_width;
    int m_depth;
};

// Row by row, in file order: libtiff decodes each strip as its rows are asked
// for, straight into the picture where a row needs no conversion.
const char* ReadStrips(TIFF* tif, const Layout& layout, CRasterImage& image) {
    LoadStripPalette(tif, layout, image);
    if (TIFFIsTiled(tif)) return kCorrupted;
    std::uint16_t planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    const CRowConverter converter(layout, planar != PLANARCONFIG_SEPARATE, image.BitsPerPixel());
    const std::uint64_t rowBytes = TIFFScanlineSize64(tif);
    if (!converter.Supported() || rowBytes == 0 || rowBytes * 8 < converter.RowBits()) return kCorrupted;

    const auto stride = static_cast<std::size_t>(image.rowStride);
    const bool direct = converter.CopiesRaw() && rowBytes <= stride;
    std::vector<std::uint8_t> row;
    if (!direct && (!BufferSizeAllowed(rowBytes) || !TryResize(row, rowBytes))) return kTooLarge;
    for (std::uint32_t y = 0; y < layout.height; ++y) {
        std::uint8_t* out = image.PixelData() + (layout.height - 1 - y) * stride;
        if (TIFFReadScanline(tif, direct ? out : row.data(), y, 0) < 0) return kCorrupted;
        if (!direct) converter.Convert(row.data(), static_cast<std::size_t>(rowBytes), out, stride);
    }
    return nullptr;
}

const char* ReadPage(const CTiffFile& file, CRasterImage& image) {
    TIFF* tif = file.Handle();
    image.pageCount = 1;
    while (image.pageCount < static_cast<std::int32_t>(kMaxPages) && TIFFReadDirectory(tif)) ++image.pageCount;
    if (!TIFFSetDirectory(tif, static_cast<std::uint16_t>(image.pageIndex))) return kNoPage;

    Layout layout;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &layout.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &layout.height);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &layout.samplesPerPixel);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &layout.bitsPerSample);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &layout.photometric);
    // libtiff's own value: the whole picture when the tag is absent, or the
    // strips it cut a large single strip into.
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &layout.rowsPerStrip);
    float resolution = 0;
    if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &resolution)) image.SetHorizontalDpi(WholeDpi(resolution));
    if (TIFFGetField(tif, TIFFTAG_YRESOLUTION, &resolution)) image.SetVerticalDpi(WholeDpi(resolution));

    const bool rgba = ReadsAsRgba(layout);
    const int depth = rgba ? 24 : StripDepth(layout.bitsPerSample);
    if (!ImageSizeAllowed(layout.width, layout.height, depth)) return kTooLarge;
    // Straight from the strips every byte of the rows is written, padding too.
    const bool rgbStrips = rgba && ReadsAsRgbStrips(tif, layout);
    const int width = static_cast<int>(layout.width);
    const int height = static_cast<int>(layout.height);
    if (!(rgbStrips ? image.AllocateUncleared(width, height, depth, image.formatCode)
                    : image.Allocate(width, height, depth, image.formatCode)))
        return kTooLarge;
    if (rgbStrips) return ReadRgbStrips(tif, file.Source(), layout, image);
    return rgba ? ReadRgba(tif, layout, image) : ReadStrips(tif, layout, image);
}

}  // namespace

bool CTiffDecoder::Decode(CImageStream& stream) {
    // Messages that libtiff raises outside any one file follow the same rule.
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(OnLibraryWarning);

    CTiffFile file(stream);
    if (!file.Handle()) {
        SetLastError(kOpenFailed);
        return false;
    }
    if (const char* failure = ReadPage(file, *this)) {
        SetLastError(failure);
        return false;
    }
    return true;
}

}  // namespace velquor
