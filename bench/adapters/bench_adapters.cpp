// Decoding a 4096 x 4096 picture of each kind through the PNG, JPEG and TIFF
// adapters, beside the bare library making the same calls into a buffer of
// its own. Pictures are made once in memory with the libraries' encoders.
#include "core/image/image_stream.h"
#include "core/image/jpeg_decoder.h"
#include "core/image/png_decoder.h"
#include "core/image/tiff_decoder.h"

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Width and height of every generated picture; at one byte per sample a three-channel picture is
// 4096 * 4096 * 3 = 48 MiB.
constexpr int kSide = 4096;

// A picture with smooth areas, edges and some noise, so that every codec works for it.
std::uint8_t Sample(int x, int y, int channel) {
    // Mixes x and y by multiplying each with a constant and XOR-ing the products; shifting right
    // by 27 keeps the top five bits, so noise runs from 0 to 31.
    const std::uint32_t noise =
        (static_cast<std::uint32_t>(x) * 2654435761u ^ static_cast<std::uint32_t>(y) * 40503u) >> 27;
    switch (channel) {
    // x >> 4 climbs from 0 to 255 across the 4096 columns; adding noise can pass 255, and the
    // uint8_t cast wraps it.
    case 0: return static_cast<std::uint8_t>((x >> 4) + noise);
    // XOR of the coordinates gives sharp edges wherever their bits differ, at a step of 8 pixels.
    case 1: return static_cast<std::uint8_t>(((x ^ y) >> 3) + noise);
    // Subtracting noise from the row ramp wraps below zero, e.g. y = 0 with noise 5 gives 251.
    case 2: return static_cast<std::uint8_t>((y >> 4) - noise);
    // The fourth channel (alpha for RGBA PNG, the fourth component for the CMYK JPEG) is a
    // diagonal ramp with bit 0x40 forced on, so it is never below 64.
    default: return static_cast<std::uint8_t>(((x + y) >> 5) | 0x40);
    }
}

// Rows are laid out top to bottom with each pixel's channels side by side, so row y starts at y *
// kSide * channels, which is how the encoders below index it. With one channel each pixel is the
// sum of channels 0 and 2, wrapped to a byte.
std::vector<std::uint8_t> Pixels(int channels) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(kSide) * kSide * channels);
    std::size_t i = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            for (int c = 0; c < channels; ++c)
                out[i++] =
                    channels == 1 ? static_cast<std::uint8_t>(Sample(x, y, 0) + Sample(x, y, 2)) : Sample(x, y, c);
    return out;
}

// ---- making the pictures ----

void AppendToString(png_structp png, png_bytep data, std::size_t length) {
    // libpng write callback: the io pointer is the std::string given to png_set_write_fn, so each
    // block the encoder emits is appended to it.
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

std::string MakePng(int colourType) {
    // Palette and grey both store one byte per pixel. For palette that byte is an index, and all
    // 256 values are valid because the palette below has 256 entries.
    const int channels = colourType == PNG_COLOR_TYPE_RGB ? 3 : colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 1;
    const std::vector<std::uint8_t> pixels = Pixels(channels);
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendToString, nullptr);
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, kSide, kSide, 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Entries match the TIFF colour map in MakeTiff: red i, green 255 - i, blue i * 7 wrapped to a
    // byte.
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[256];
        for (int i = 0; i < 256; ++i)
            palette[i] = {static_cast<png_byte>(i), static_cast<png_byte>(255 - i), static_cast<png_byte>(i * 7)};
        png_set_PLTE(png, info, palette, 256);
    }
    // The header goes out before any row. Rows are then written one at a time from the buffer, and
    // png_write_end closes the stream before the structs are freed.
    png_write_info(png, info);
    for (int y = 0; y < kSide; ++y) png_write_row(png, pixels.data() + static_cast<std::size_t>(y) * kSide * channels);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string MakeJpeg(int components) {
    const std::vector<std::uint8_t> pixels = Pixels(components);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    // The standard error manager is used with no longjmp set up, so a fatal libjpeg error ends the
    // process instead of returning here.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows buffer itself and sets size once compression finishes. The bytes
    // are copied into out and the buffer is then released with free.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = kSide;
    cinfo.image_height = kSide;
    cinfo.input_components = components;
    // Four components are declared CMYK, so the jpeg-cmyk kind is a four-channel JPEG.
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    // Quality 90 with baseline forced. It comes after jpeg_set_defaults so that the defaults do
    // not overwrite it.
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // next_scanline advances by the rows jpeg_write_scanlines accepts, so the row pointer is
    // recomputed from it on every pass.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(pixels.data() + static_cast<std::size_t>(cinfo.next_scanline) * kSide * components);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

std::string MakeTiff(int photometric, int compression) {
    // Only RGB has three samples per pixel; grey and palette both use one byte per pixel.
    const int channels = photometric == PHOTOMETRIC_RGB ? 3 : 1;
    const std::vector<std::uint8_t> pixels = Pixels(channels);
    // TIFFOpen writes to a path, so the picture goes through a temporary file. mkstemp fills in
    // the XXXXXX and creates the file, its descriptor is closed, and TIFFOpen reopens it by name.
    char path[] = "/tmp/velquor-bench-XXXXXX";
    const int fd = mkstemp(path);
    close(fd);
    TIFF* tif = TIFFOpen(path, "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kSide);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kSide);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, channels);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // Sixteen rows per strip gives 4096 / 16 = 256 strips, which BareTiffStrips decodes one by
    // one.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);
    if (photometric == PHOTOMETRIC_PALETTE) {
        // The colour map is three 256-entry arrays of 16-bit values. Multiplying by 257 stretches
        // a byte to the full range, e.g. 255 * 257 = 65535.
        std::vector<std::uint16_t> map(3 * 256);
        for (int i = 0; i < 256; ++i) {
            map[i] = static_cast<std::uint16_t>(i * 257);
            map[256 + i] = static_cast<std::uint16_t>((255 - i) * 257);
            map[512 + i] = static_cast<std::uint16_t>((i * 7 & 255) * 257);
        }
        TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + 256, map.data() + 512);
    }
    // Scanlines go in increasing y with sample plane 0, as the contiguous planar configuration set
    // above requires.
    for (int y = 0; y < kSide; ++y)
        TIFFWriteScanline(tif,
                          const_cast<std::uint8_t*>(pixels.data()) + static_cast<std::size_t>(y) * kSide * channels,
                          static_cast<std::uint32_t>(y), 0);
    TIFFClose(tif);
    // Once TIFFClose has flushed the file, its bytes are read back in 64 KiB chunks and the
    // temporary file is removed.
    std::FILE* f = std::fopen(path, "rb");
    std::string out;
    char chunk[1 << 16];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) out.append(chunk, n);
    std::fclose(f);
    std::remove(path);
    return out;
}

// Each picture is made once per run.
const std::string& Picture(const std::string& kind) {
    // A cache keyed by kind and filled on first request. References into a std::map stay valid
    // when later kinds are inserted, so callers can hold the returned reference for the whole run.
    static std::map<std::string, std::string> made;
    auto it = made.find(kind);
    if (it != made.end()) return it->second;
    std::string bytes;
    // A kind not named in this chain stores and returns an empty string.
    if (kind == "png-rgb8") bytes = MakePng(PNG_COLOR_TYPE_RGB);
    else if (kind == "png-rgba8") bytes = MakePng(PNG_COLOR_TYPE_RGB_ALPHA);
    else if (kind == "png-palette8") bytes = MakePng(PNG_COLOR_TYPE_PALETTE);
    else if (kind == "png-grey8") bytes = MakePng(PNG_COLOR_TYPE_GRAY);
    else if (kind == "jpeg-grey") bytes = MakeJpeg(1);
    else if (kind == "jpeg-colour") bytes = MakeJpeg(3);
    else if (kind == "jpeg-cmyk") bytes = MakeJpeg(4);
    else if (kind == "tiff-rgb-rgba-reader") bytes = MakeTiff(PHOTOMETRIC_RGB, COMPRESSION_NONE);
    else if (kind == "tiff-rgb-deflate-rgba-reader") bytes = MakeTiff(PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE);
    else if (kind == "tiff-grey8-strips") bytes = MakeTiff(PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE);
    else if (kind == "tiff-palette8-lzw-strips") bytes = MakeTiff(PHOTOMETRIC_PALETTE, COMPRESSION_LZW);
    return made.emplace(kind, std::move(bytes)).first->second;
}

velquor::CImageStream StreamOf(const std::string& bytes) {
    // The string comes from Picture's cache, which lives for the whole run, so its data pointer
    // stays valid for as long as any stream made here is used.
    return velquor::CImageStream(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// ---- the adapters ----

template <class Decoder>
void Adapter(benchmark::State& state, const std::string& kind) {
    // Fetched before the timed loop, so the first call's encoding is not counted in any iteration.
    const std::string& bytes = Picture(kind);
    for (auto _ : state) {
        // A fresh stream and decoder every iteration, so each timed decode includes constructing
        // the decoder and starting from the first byte.
        velquor::CImageStream stream = StreamOf(bytes);
        Decoder decoder;
        // On failure the decoder's own message is reported and the benchmark is marked as skipped.
        if (!decoder.Decode(stream)) state.SkipWithError(decoder.LastError());
        benchmark::DoNotOptimize(decoder.PixelData());
    }
}

// ---- the bare libraries, same calls, output into a buffer of their own ----

// The bare side's output: a fresh block each decode, or with reuse one block
// kept from decode to decode, as the picture core keeps large blocks.
template <class T>
T* OutputBlock(std::unique_ptr<T[]>& block, std::size_t& size, std::size_t wanted, bool reuse) {
    // A block is allocated when reuse is off or the wanted size has changed. With reuse and an
    // unchanged size, only the first iteration allocates. new T[] leaves trivial element types
    // uninitialised.
    if (!reuse || size != wanted) {
        block.reset(new T[wanted]);
        size = wanted;
    }
    return block.get();
}

// Read cursor over one cached encoded picture, handed to libpng as its io pointer.
struct MemoryReader {
    const std::string* bytes;
    std::size_t position = 0;
};

void ReadMemory(png_structp png, png_bytep data, std::size_t length) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // A request past the end calls png_error, which does not return; it jumps to the setjmp in
    // BarePng.
    if (reader->position + length > reader->bytes->size()) png_error(png, "end of file");
    std::memcpy(data, reader->bytes->data() + reader->position, length);
    reader->position += length;
}

void BarePng(benchmark::State& state, const std::string& kind, bool reuse) {
    const std::string& bytes = Picture(kind);
    std::unique_ptr<png_byte[]> out;
    std::size_t outSize = 0;
    for (auto _ : state) {
        MemoryReader reader{&bytes};
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        // Set after both structs exist and before any reading call, so an error during reading
        // lands here. The structs are then freed and the timing loop is left.
        if (setjmp(png_jmpbuf(png))) {
            state.SkipWithError("libpng error");
            png_destroy_read_struct(&png, &info, nullptr);
            break;
        }
        png_set_read_fn(png, &reader, ReadMemory);
        png_read_info(png, info);
        const int colourType = png_get_color_type(png, info);
        // Every colour type except RGBA is composited onto a grey of 192 in each channel, with
        // gamma 1 (PNG_FP_1). The png_color_16 fields are index, red, green, blue and gray, in
        // that order.
        if (colourType != PNG_COLOR_TYPE_RGB_ALPHA) {
            png_color_16 grey{0, 192, 192, 192, 192};
            png_set_background_fixed(png, &grey, PNG_BACKGROUND_GAMMA_SCREEN, 0, PNG_FP_1);
        }
        // RGB rows are delivered blue-first; the other types keep libpng's order.
        if (colourType == PNG_COLOR_TYPE_RGB) png_set_bgr(png);
        // Turns on libpng's handling of interlace passes. These pictures are written without
        // interlace, so a single pass is read.
        png_set_interlace_handling(png);
        // Must follow every transform setting so that rowbytes reflects them, e.g. 4096 * 3 =
        // 12288 for RGB.
        png_read_update_info(png, info);
        const std::size_t rowBytes = png_get_rowbytes(png, info);
        const png_uint_32 height = png_get_image_height(png, info);
        png_byte* rows = OutputBlock(out, outSize, rowBytes * height, reuse);
        // Rows are read one at a time straight into the contiguous block, rowBytes apart.
        for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, rows + y * rowBytes, nullptr);
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(out.get());
    }
}

// base must stay the first member. libjpeg hands the error handler c->err, which points at base,
// and the handler casts it to the whole struct to reach jump.
struct BareJpegErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void BareJpeg(benchmark::State& state, const std::string& kind, bool reuse) {
    const std::string& bytes = Picture(kind);
    std::unique_ptr<JSAMPLE[]> out;
    std::size_t outSize = 0;
    for (auto _ : state) {
        jpeg_decompress_struct cinfo{};
        BareJpegErrors errors{};
        cinfo.err = jpeg_std_error(&errors.base);
        // A lambda with no captures converts to the plain function pointer libjpeg expects. It
        // longjmps back instead of taking the default exit.
        errors.base.error_exit = [](j_common_ptr c) {
            std::longjmp(reinterpret_cast<BareJpegErrors*>(c->err)->jump, 1);
        };
        // Set before jpeg_create_decompress, so an error from any later call comes back here; the
        // decompressor is destroyed and the loop is left.
        if (setjmp(errors.jump)) {
            state.SkipWithError("libjpeg error");
            jpeg_destroy_decompress(&cinfo);
            break;
        }
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        jpeg_read_header(&cinfo, TRUE);
        jpeg_start_decompress(&cinfo);
        // The output size is known only after jpeg_start_decompress: width times output_components
        // bytes per row.
        const std::size_t rowBytes = std::size_t{cinfo.output_width} * cinfo.output_components;
        JSAMPLE* block = OutputBlock(out, outSize, rowBytes * cinfo.output_height, reuse);
        // Up to 16 row pointers per call. The count shrinks for a final partial batch, but 4096 is
        // a multiple of 16, so every batch here is full.
        JSAMPROW rows[16];
        // jpeg_read_scanlines may return fewer rows than asked for, so the pointers are rebuilt
        // from output_scanline on each pass rather than from a separate counter.
        while (cinfo.output_scanline < cinfo.output_height) {
            const JDIMENSION count = std::min<JDIMENSION>(16, cinfo.output_height - cinfo.output_scanline);
            for (JDIMENSION i = 0; i < count; ++i) rows[i] = block + (cinfo.output_scanline + i) * rowBytes;
            jpeg_read_scanlines(&cinfo, rows, count);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(out.get());
    }
}

// The same client procedures as the adapter: the file in memory, mapped.
struct TiffMemory {
    // Read cursor over the cached file, passed to libtiff as the client handle. It is 64-bit to
    // match toff_t offsets.
    const std::string* bytes;
    std::uint64_t position = 0;
};

TIFF* OpenTiff(TiffMemory& memory) {
    // Procedures are given in libtiff's order: read, write, seek, close, size, map, unmap. Write
    // reports 0 bytes and close does nothing, since the data is only read from memory.
    return TIFFClientOpen(
        "TIFF IMAGE", "rb", &memory,
        [](thandle_t h, void* buffer, tmsize_t count) -> tmsize_t {
            auto* m = static_cast<TiffMemory*>(h);
            // Copies at most the bytes left after position. Clamping position to the size first
            // means n is zero, not a wrapped huge value, once position is past the end.
            const std::uint64_t n = std::min<std::uint64_t>(
                count, m->bytes->size() - std::min<std::uint64_t>(m->position, m->bytes->size()));
            std::memcpy(buffer, m->bytes->data() + m->position, n);
            m->position += n;
            return static_cast<tmsize_t>(n);
        },
        [](thandle_t, void*, tmsize_t) -> tmsize_t { return 0; },
        [](thandle_t h, toff_t offset, int whence) -> toff_t {
            auto* m = static_cast<TiffMemory*>(h);
            // SEEK_SET takes the offset as it is, SEEK_CUR adds it to position, and any other
            // whence counts from the end of the data.
            m->position = whence == SEEK_SET   ? offset
                          : whence == SEEK_CUR ? m->position + offset
                                               : m->bytes->size() + offset;
            return m->position;
        },
        [](thandle_t) { return 0; }, [](thandle_t h) -> toff_t { return static_cast<TiffMemory*>(h)->bytes->size(); },
        [](thandle_t h, void** base, toff_t* size) {
            // Maps the whole string as the file's memory image and reports success, so libtiff can
            // read strips from it directly. Unmapping does nothing because the string still owns
            // the bytes.
            auto* m = static_cast<TiffMemory*>(h);
            *base = const_cast<char*>(m->bytes->data());
            *size = m->bytes->size();
            return 1;
        },
        [](thandle_t, void*, toff_t) {});
}

// The RGBA reader over the whole picture, as one call.
void BareTiffRgbaWhole(benchmark::State& state, const std::string& kind) {
    const std::string& bytes = Picture(kind);
    for (auto _ : state) {
        TiffMemory memory{&bytes};
        TIFF* tif = OpenTiff(memory);
        std::uint32_t width = 0, height = 0;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
        // A fresh width * height raster each iteration: 64 MiB for 4096 x 4096 at four bytes per
        // pixel.
        std::unique_ptr<std::uint32_t[]> raster(new std::uint32_t[std::size_t{width} * height]);
        // The final 1 makes the reader stop at the first error.
        if (!TIFFReadRGBAImage(tif, width, height, raster.get(), 1)) state.SkipWithError("libtiff error");
        TIFFClose(tif);
        benchmark::DoNotOptimize(raster.get());
    }
}

// The RGBA reader strip by strip into one reused slice, as the adapter calls
// it, each slice copied into a 32-bit picture buffer.
void BareTiffRgbaSlices(benchmark::State& state, const std::string& kind, bool reuse) {
    const std::string& bytes = Picture(kind);
    std::unique_ptr<std::uint32_t[]> out;
    std::size_t outSize = 0;
    for (auto _ : state) {
        TiffMemory memory{&bytes};
        TIFF* tif = OpenTiff(memory);
        char message[1024];
        TIFFRGBAImage image{};
        TIFFRGBAImageBegin(&image, tif, 1, message);
        std::uint32_t rowsPerStrip = 0;
        // Defaulted, so a file without the tag still yields a value.
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
        const std::uint32_t width = image.width, height = image.height;
        // Slice height is a whole number of strips that keeps the raster near 1 MiB. For width
        // 4096 and 16 rows per strip: 16 * 4096 * 4 + 1 = 262145, and 1048576 / 262145 = 3, so
        // slice = 48 rows. It is at least one strip and at most the height.
        const std::uint32_t slice =
            std::min(height, rowsPerStrip * std::max<std::uint32_t>(1, (1u << 20) / (rowsPerStrip * width * 4 + 1)));
        std::vector<std::uint32_t> raster(std::size_t{slice} * width);
        std::uint32_t* picture = OutputBlock(out, outSize, std::size_t{width} * height, reuse);
        // row_offset tells TIFFRGBAImageGet which row to start at. Every slice is fetched into the
        // same raster, which is then copied out.
        for (std::uint32_t first = 0; first < height; first += slice) {
            const std::uint32_t rows = std::min(slice, height - first);
            image.row_offset = static_cast<int>(first);
            if (!TIFFRGBAImageGet(&image, raster.data(), width, rows)) state.SkipWithError("libtiff error");
            // Slices fill the picture from its end. first = 0 with 48 rows lands at row 4048, and
            // the last slice, first = 4080 with 16 rows left, lands at row 0, so the slices are
            // stacked in reverse order.
            std::memcpy(picture + std::size_t{height - first - rows} * width, raster.data(),
                        std::size_t{rows} * width * 4);
        }
        // Releases what TIFFRGBAImageBegin set up, before the file itself is closed.
        TIFFRGBAImageEnd(&image);
        TIFFClose(tif);
        benchmark::DoNotOptimize(out.get());
    }
}

// Encoded strips read straight into the picture buffer: for the RGB kinds
// the floor of any adapter, which must also turn red-first pixels blue-first
// and rows bottom-up.
void BareTiffStrips(benchmark::State& state, const std::string& kind, bool reuse) {
    const std::string& bytes = Picture(kind);
    std::unique_ptr<std::uint8_t[]> block;
    std::size_t blockSize = 0;
    for (auto _ : state) {
        TiffMemory memory{&bytes};
        TIFF* tif = OpenTiff(memory);
        std::uint32_t height = 0, rowsPerStrip = 0;
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
        // Decoded bytes per row: 12288 for RGB, 4096 for grey or palette indices.
        const tmsize_t rowBytes = TIFFScanlineSize(tif);
        std::uint8_t* out = OutputBlock(block, blockSize, static_cast<std::size_t>(rowBytes) * height, reuse);
        for (std::uint32_t first = 0; first < height; first += rowsPerStrip) {
            const std::uint32_t rows = std::min(rowsPerStrip, height - first);
            // TIFFComputeStrip maps a row to its strip; e.g. first = 32 with 16 rows per strip is
            // strip 2. Each strip decodes straight to its own rows in out, and the size passed is
            // limited to the rows that are left.
            if (TIFFReadEncodedStrip(tif, TIFFComputeStrip(tif, first, 0), out + first * rowBytes, rows * rowBytes) < 0)
                state.SkipWithError("libtiff error");
        }
        TIFFClose(tif);
        benchmark::DoNotOptimize(out);
    }
}

// Scanlines in file order straight into the picture buffer, as the adapter calls them.
void BareTiffScanlines(benchmark::State& state, const std::string& kind) {
    const std::string& bytes = Picture(kind);
    for (auto _ : state) {
        TiffMemory memory{&bytes};
        TIFF* tif = OpenTiff(memory);
        std::uint32_t height = 0;
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
        const tmsize_t rowBytes = TIFFScanlineSize(tif);
        std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[static_cast<std::size_t>(rowBytes) * height]);
        // Each scanline decodes into its place in a fresh block. Reading in increasing y lets
        // libtiff decode each compressed strip from front to back.
        for (std::uint32_t y = 0; y < height; ++y)
            if (TIFFReadScanline(tif, out.get() + y * rowBytes, y, 0) < 0) state.SkipWithError("libtiff error");
        TIFFClose(tif);
        benchmark::DoNotOptimize(out.get());
    }
}

// The picture block alone, as CRasterImage::Allocate makes it (cleared), and
// the same size by new[] as the bare side gets it: the part of an adapter's
// time that belongs to the picture core.
void AllocateOnly(benchmark::State& state) {
    for (auto _ : state) {
        // A new image each iteration, so every Allocate starts from an empty image. Its result is
        // kept observable.
        velquor::CRasterImage image;
        benchmark::DoNotOptimize(image.Allocate(kSide, kSide, static_cast<int>(state.range(0)), 0));
    }
}

void NewOnly(benchmark::State& state) {
    // range(0) is bits per pixel: 8 gives 16 MiB and 24 gives 48 MiB.
    const std::size_t bytes = std::size_t{kSide} * kSide * static_cast<std::size_t>(state.range(0)) / 8;
    for (auto _ : state) {
        std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[bytes]);
        benchmark::DoNotOptimize(block.get());
        // Touched once, as a decoder writes it.
        for (std::size_t i = 0; i < bytes; i += 4096) block[i] = 1;
    }
}

void Register() {
    // Both allocation benchmarks run at 8 and 24; the value reaches each function as
    // state.range(0).
    benchmark::RegisterBenchmark("core-allocate", AllocateOnly)->Arg(8)->Arg(24);
    benchmark::RegisterBenchmark("new-and-touch", NewOnly)->Arg(8)->Arg(24);
    for (const char* kind : {"png-rgb8", "png-rgba8", "png-palette8", "png-grey8"}) {
        // Extra arguments to RegisterBenchmark are passed to the function after the state: here
        // the kind and, for the bare side, the reuse flag.
        benchmark::RegisterBenchmark((std::string("adapter/") + kind).c_str(), Adapter<velquor::CPngDecoder>, kind);
        benchmark::RegisterBenchmark((std::string("bare/") + kind).c_str(), BarePng, kind, false);
        benchmark::RegisterBenchmark((std::string("bare-reuse/") + kind).c_str(), BarePng, kind, true);
    }
    for (const char* kind : {"jpeg-grey", "jpeg-colour", "jpeg-cmyk"}) {
        benchmark::RegisterBenchmark((std::string("adapter/") + kind).c_str(), Adapter<velquor::CJpegDecoder>, kind);
        benchmark::RegisterBenchmark((std::string("bare/") + kind).c_str(), BareJpeg, kind, false);
        benchmark::RegisterBenchmark((std::string("bare-reuse/") + kind).c_str(), BareJpeg, kind, true);
    }
    // RGB TIFF kinds are compared with the RGBA reader slice by slice and whole, and with raw
    // strip reads, each with and without reuse where it applies.
    for (const char* kind : {"tiff-rgb-rgba-reader", "tiff-rgb-deflate-rgba-reader"}) {
        benchmark::RegisterBenchmark((std::string("adapter/") + kind).c_str(), Adapter<velquor::CTiffDecoder>, kind);
        benchmark::RegisterBenchmark((std::string("bare/") + kind).c_str(), BareTiffRgbaSlices, kind, false);
        benchmark::RegisterBenchmark((std::string("bare-reuse/") + kind).c_str(), BareTiffRgbaSlices, kind, true);
        benchmark::RegisterBenchmark((std::string("bare-whole/") + kind).c_str(), BareTiffRgbaWhole, kind);
        benchmark::RegisterBenchmark((std::string("bare-strips/") + kind).c_str(), BareTiffStrips, kind, false);
        benchmark::RegisterBenchmark((std::string("bare-strips-reuse/") + kind).c_str(), BareTiffStrips, kind, true);
    }
    // Grey and palette TIFF kinds are compared with the scanline path and with raw strip reads,
    // without a reuse variant.
    for (const char* kind : {"tiff-grey8-strips", "tiff-palette8-lzw-strips"}) {
        benchmark::RegisterBenchmark((std::string("adapter/") + kind).c_str(), Adapter<velquor::CTiffDecoder>, kind);
        benchmark::RegisterBenchmark((std::string("bare/") + kind).c_str(), BareTiffScanlines, kind);
        benchmark::RegisterBenchmark((std::string("bare-strips/") + kind).c_str(), BareTiffStrips, kind, false);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Registration comes before Initialize and RunSpecifiedBenchmarks, so command-line filters can
    // select these benchmarks by name.
    Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
