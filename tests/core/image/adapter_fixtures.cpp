/*
 * Turns in-memory samples into PNG, JPEG and multi-page TIFF bytes through libpng, libjpeg and
 * libtiff, and reads binary PNM or PNG reference files into RGBA pixels. SeenPixels reads a
 * decoded CRasterImage into the same top-row-first RGBA form. CompareColours then measures the
 * channel differences between two such lists. A test decodes a file, brings the decoder's pixels
 * and the reference's pixels into this shared order, and compares them.
 */
#include "adapter_fixtures.h"

#include "test_support.h"

#include <png.h>
#include <tiffio.h>

#include <jpeglib.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace velquor::test {

std::vector<Rgba> SeenPixels(const CRasterImage& image) {
    std::vector<Rgba> out;
    const int width = image.Width();
    const int height = image.Height();
    out.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row) {
        // Image rows are stored bottom row first while the output is top row first. With height 4,
        // output row 0 reads y = 3.
        const int y = height - 1 - row;
        for (int x = 0; x < width; ++x) {
            Rgba pixel;
            if (image.PaletteSize() > 0) {
                const int index = image.ReadIndex(x, y);
                const RgbQuad entry = image.GetPaletteEntry(index);
                pixel = {entry.red, entry.green, entry.blue, 255};
                // With paletteAlpha set, each entry's reserved byte is its alpha. Otherwise only
                // transparentIndex, when not negative, becomes fully transparent.
                if (image.paletteAlpha) pixel.a = entry.reserved;
                else if (image.transparentIndex >= 0 && index == image.transparentIndex) pixel.a = 0;
            } else {
                // Three bytes per pixel in blue, green, red order. For x = 2, y = 1 and rowStride
                // 12, the offset is 12 + 6 = 18.
                const std::uint8_t* p = image.PixelData() + static_cast<std::size_t>(y) * image.rowStride + 3 * x;
                pixel = {p[2], p[1], p[0], 255};
            }
            // An alpha plane overrides any alpha set above. It is indexed at width bytes per row,
            // not rowStride.
            if (image.alphaPlane) pixel.a = image.alphaPlane[static_cast<std::size_t>(y) * width + x];
            out.push_back(pixel);
        }
    }
    return out;
}

namespace {

// libpng write callback that appends each encoded chunk to the std::string given as the io
// pointer.
void WriteToString(png_structp png, png_bytep data, std::size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// A libpng error handler must not return. Throwing lets EncodePng release both structs in its
// catch block.
void FailPngWrite(png_structp, png_const_charp message) { throw std::runtime_error(message); }

}  // namespace

std::string EncodePng(const PngFixture& f) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, FailPngWrite, nullptr);
    png_infop info = png_create_info_struct(png);
    try {
        png_set_write_fn(png, &out, WriteToString, nullptr);
        png_set_IHDR(png, info, f.width, f.height, f.bitDepth, f.colourType,
                     f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        std::vector<png_color> palette;
        // f.palette is flat r, g, b bytes, and an incomplete last triple is dropped, so 7 bytes
        // give 2 entries.
        for (std::size_t i = 0; i + 2 < f.palette.size(); i += 3)
            palette.push_back({f.palette[i], f.palette[i + 1], f.palette[i + 2]});
        if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        if (!f.transparency.empty())
            png_set_tRNS(png, info, f.transparency.data(), static_cast<int>(f.transparency.size()), nullptr);
        // A non-negative transparentGrey marks that one grey sample value as transparent.
        if (f.transparentGrey >= 0) {
            png_color_16 grey{};
            grey.gray = static_cast<png_uint_16>(f.transparentGrey);
            png_set_tRNS(png, info, nullptr, 0, &grey);
        }
        if (f.hasBackground) {
            png_color_16 background{};
            // The first background byte fills index, red and grey, so one array serves paletted,
            // colour and grey fixtures.
            background.index = static_cast<png_byte>(f.background[0]);
            background.red = f.background[0];
            background.green = f.background[1];
            background.blue = f.background[2];
            background.gray = f.background[0];
            png_set_bKGD(png, info, &background);
        }
        png_write_info(png, info);
        // f.rows must hold height rows of exactly this many bytes each, packed without padding.
        const std::size_t rowBytes = png_get_rowbytes(png, info);
        // With Adam7, libpng takes every full row once per pass and picks that pass's pixels
        // itself. The whole picture is therefore written 7 times, or once without interlacing.
        const int passes = png_set_interlace_handling(png);
        for (int pass = 0; pass < passes; ++pass)
            for (int y = 0; y < f.height; ++y)
                png_write_row(png, f.rows.data() + rowBytes * static_cast<std::size_t>(y));
        png_write_end(png, nullptr);
    } catch (...) {
        png_destroy_write_struct(&png, &info);
        throw;
    }
    png_destroy_write_struct(&png, &info);
    return out;
}

// Rows are width * components bytes, top row first. One component is grey, three is RGB, and any
// other count is declared CMYK.
std::string EncodeJpeg(int width, int height, int components, const std::vector<std::uint8_t>& samples, int quality,
                       bool progressive) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer and sets size when compression finishes. The bytes are
    // copied out and the buffer freed below.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    // jpeg_set_defaults picks its defaults from in_color_space, so it must come after that is set
    // and before quality and sampling are overridden.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (components == 3) {
        // No chroma subsampling, so that small solid areas keep their colour.
        for (int i = 0; i < 3; ++i) cinfo.comp_info[i].h_samp_factor = cinfo.comp_info[i].v_samp_factor = 1;
    }
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // One scanline per call. With width 4, 3 components and scanline 2, the row starts at byte 24.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + static_cast<std::size_t>(cinfo.next_scanline) *
                                                                 static_cast<std::size_t>(width * components));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

// Each TiffPage becomes a directory of a temporary file, in the order given, and the file's bytes
// are returned. With separate planes, page.rows holds each plane's rows one plane after another.
std::string EncodeTiff(const std::vector<TiffPage>& pages) {
    TempFolder folder;
    const std::string path = (folder / "fixture.tiff").string();
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif) throw std::runtime_error("cannot write a TIFF fixture");
    for (const TiffPage& page : pages) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, page.width);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, page.height);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, page.samplesPerPixel);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, page.bitsPerSample);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, page.photometric);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, page.compression);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, page.separatePlanes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
        if (page.orientation != 0) TIFFSetField(tif, TIFFTAG_ORIENTATION, page.orientation);
        // Two or four samples per pixel are declared as grey or RGB plus one unassociated alpha
        // sample.
        if (page.samplesPerPixel == 2 || page.samplesPerPixel == 4) {
            const std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
            TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
        }
        if (!page.colourMap.empty()) {
            // colourMap holds n red values, then n green, then n blue, matching the three arrays
            // TIFFTAG_COLORMAP takes.
            const std::size_t n = page.colourMap.size() / 3;
            TIFFSetField(tif, TIFFTAG_COLORMAP, page.colourMap.data(), page.colourMap.data() + n,
                         page.colourMap.data() + 2 * n);
        }
        if (page.resolution > 0) {
            TIFFSetField(tif, TIFFTAG_XRESOLUTION, page.resolution);
            TIFFSetField(tif, TIFFTAG_YRESOLUTION, page.resolution);
            TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_CENTIMETER);
        }
        const int planes = page.separatePlanes ? page.samplesPerPixel : 1;
        if (page.tileSize > 0) {
            TIFFSetField(tif, TIFFTAG_TILEWIDTH, page.tileSize);
            TIFFSetField(tif, TIFFTAG_TILELENGTH, page.tileSize);
            const tmsize_t tileBytes = TIFFTileSize(tif);
            std::vector<std::uint8_t> tile(static_cast<std::size_t>(tileBytes));
            const std::size_t rowBytes = page.rows.size() / static_cast<std::size_t>(page.height);
            const std::size_t pixelBytes = rowBytes / static_cast<std::size_t>(page.width);
            // For width 100 and tile size 64, tiles start at tx 0 and 64. The second tile copies
            // 36 columns and leaves the rest zero.
            for (int ty = 0; ty < page.height; ty += page.tileSize)
                for (int tx = 0; tx < page.width; tx += page.tileSize) {
                    // Cleared for every tile so the part of an edge tile past the picture carries
                    // no samples of the previous tile.
                    std::fill(tile.begin(), tile.end(), 0);
                    for (int y = 0; y < page.tileSize && ty + y < page.height; ++y)
                        for (int x = 0; x < page.tileSize && tx + x < page.width; ++x)
                            for (std::size_t b = 0; b < pixelBytes; ++b)
                                tile[(static_cast<std::size_t>(y) * page.tileSize + x) * pixelBytes + b] =
                                    page.rows[(ty + y) * rowBytes + (tx + x) * pixelBytes + b];
                    TIFFWriteTile(tif, tile.data(), tx, ty, 0, 0);
                }
        } else {
            // Without rowsPerStrip the whole page is a single strip.
            const int rowsPerStrip = page.rowsPerStrip > 0 ? page.rowsPerStrip : page.height;
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
            const std::size_t planeBytes = page.rows.size() / static_cast<std::size_t>(planes);
            const std::size_t rowBytes = planeBytes / static_cast<std::size_t>(page.height);
            for (int plane = 0; plane < planes; ++plane)
                for (int y = 0; y < page.height; y += rowsPerStrip) {
                    // The last strip may be short. Height 10 with 4 rows per strip gives strips of
                    // 4, 4 and 2.
                    const int n = std::min(rowsPerStrip, page.height - y);
                    // plane * planeBytes skips the earlier planes. TIFFComputeStrip maps the row
                    // and plane to the strip number.
                    auto* data = const_cast<std::uint8_t*>(page.rows.data()) + plane * planeBytes + y * rowBytes;
                    TIFFWriteEncodedStrip(tif, TIFFComputeStrip(tif, y, plane), data,
                                          static_cast<tmsize_t>(rowBytes * n));
                }
        }
        // Ends the current directory so the next TiffPage starts a new page.
        TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
    // The bytes are read only after TIFFClose, once libtiff has finished writing the file.
    return ReadFileBytes(path);
}

// P4, P5 and P6 are parsed by hand, and anything else goes through libpng. Pixels come out top row
// first. The function returns false on short PNM data or any libpng error.
bool ReadReference(const std::filesystem::path& path, Reference& out) {
    const std::string bytes = ReadFileBytes(path);
    if (bytes.size() > 2 && bytes[0] == 'P' && (bytes[1] == '4' || bytes[1] == '5' || bytes[1] == '6')) {
        // Binary PNM: magic, width, height, (maximum), one whitespace, samples.
        const char kind = bytes[1];
        std::size_t pos = 2;
        // Skips whitespace and '#' comments up to the end of their line, then reads decimal
        // digits. It returns 0 when there are none.
        auto number = [&]() {
            while (pos < bytes.size() && (std::isspace(static_cast<unsigned char>(bytes[pos])) || bytes[pos] == '#')) {
                if (bytes[pos] == '#')
                    while (pos < bytes.size() && bytes[pos] != '\n') ++pos;
                else ++pos;
            }
            long value = 0;
            while (pos < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[pos])))
                value = value * 10 + (bytes[pos++] - '0');
            return value;
        };
        out.width = static_cast<int>(number());
        out.height = static_cast<int>(number());
        // P4 has no maximum field. Its samples are single bits.
        const long maximum = kind == '4' ? 1 : number();
        // Skips the single whitespace byte that ends the header.
        ++pos;
        const int channels = kind == '6' ? 3 : 1;
        // Maximum 65535 means 2 bytes per sample, and only the first, high byte is kept, so 0x1234
        // becomes 0x12.
        const int sampleBytes = maximum > 255 ? 2 : 1;
        // P4 rows pack 8 pixels per byte and round up to a whole byte, so width 10 takes 2 bytes.
        const std::size_t rowBytes = kind == '4' ? (static_cast<std::size_t>(out.width) + 7) / 8
                                                 : static_cast<std::size_t>(out.width) * channels * sampleBytes;
        if (bytes.size() < pos + rowBytes * static_cast<std::size_t>(out.height)) return false;
        out.pixels.clear();
        for (int y = 0; y < out.height; ++y) {
            const auto* row = reinterpret_cast<const std::uint8_t*>(bytes.data()) + pos + rowBytes * y;
            for (int x = 0; x < out.width; ++x) {
                if (kind == '4') {
                    // A set bit is black, and bit 7 of each byte is the leftmost pixel.
                    const std::uint8_t v = (row[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
                    out.pixels.push_back({v, v, v, 255});
                    continue;
                }
                std::uint8_t c[3];
                for (int i = 0; i < channels; ++i)
                    c[i] = row[(static_cast<std::size_t>(x) * channels + i) * sampleBytes];  // high byte first
                out.pixels.push_back(channels == 3 ? Rgba{c[0], c[1], c[2], 255} : Rgba{c[0], c[0], c[0], 255});
            }
        }
        return true;
    }
    // libpng's plain reader, not the simplified one, which would treat 16-bit
    // samples as linear light and re-encode them.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    // libpng jumps back here on any error, including a short read from the callback below, and
    // false is returned.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    struct Reader {
        const std::string* bytes;
        std::size_t position;
    } reader{&bytes, 0};
    // The lambda captures nothing, so it converts to the plain function pointer libpng takes. A
    // request past the end of the bytes raises a libpng error.
    png_set_read_fn(png, &reader, [](png_structp p, png_bytep data, std::size_t length) {
        auto* r = static_cast<Reader*>(png_get_io_ptr(p));
        if (r->position + length > r->bytes->size()) png_error(p, "short");
        std::memcpy(data, r->bytes->data() + r->position, length);
        r->position += length;
    });
    png_read_info(png, info);
    // These transforms bring 16-bit samples down to 8, expand palettes, low bit depths and tRNS,
    // turn grey into RGB and add an opaque alpha after. Every row is then four bytes per pixel in
    // r, g, b, a order.
    png_set_strip_16(png);
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Applies the transforms set above to the info before rows are read.
    png_read_update_info(png, info);
    out.width = static_cast<int>(png_get_image_width(png, info));
    out.height = static_cast<int>(png_get_image_height(png, info));
    out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, Rgba{});
    for (int y = 0; y < out.height; ++y)
        rows.push_back(reinterpret_cast<png_bytep>(out.pixels.data() + static_cast<std::size_t>(y) * out.width));
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

Difference CompareColours(const std::vector<Rgba>& a, const std::vector<Rgba>& b) {
    Difference d;
    // Differing or empty lists report the worst case, 255 and 255, so every bound in the tests
    // fails.
    if (a.size() != b.size() || a.empty()) return {255, 255};
    double total = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const int diffs[3] = {std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g), std::abs(a[i].b - b[i].b)};
        for (int v : diffs) {
            d.largest = std::max(d.largest, v);
            total += v;
        }
    }
    // Averaged per channel, so two pixels divide the total by 6.
    d.mean = total / (3.0 * static_cast<double>(a.size()));
    return d;
}

}  // namespace velquor::test
