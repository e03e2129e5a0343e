#include "core/image/jpeg_decoder.h"

#include "core/image/image_limits.h"
#include "core/image/image_stream.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace velquor {

namespace {

constexpr const char* kTooLarge = "JPEG image too large to decode";

// A progressive file may hold any number of scans, each a pass over the whole
// picture; real files have a dozen or so.
constexpr int kMaxScans = 1000;

// How many output rows one jpeg_read_scanlines call may fill.
constexpr int kRowsPerRead = 16;

struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// libjpeg's fatal errors return to the setjmp in ReadPicture; the message is dropped.
void OnJpegError(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1); }

// Warnings are counted by libjpeg and otherwise dropped: there is no console to print them on.
void OnJpegMessage(j_common_ptr) {}

void OnJpegProgress(j_common_ptr cinfo) {
    if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans)
        OnJpegError(cinfo);
}

// The decompressor of one decode, destroyed on every path, the error return included.
struct JpegReader {
    jpeg_decompress_struct cinfo{};
    JpegErrorManager errors{};
    jpeg_progress_mgr progress{};

    JpegReader() {
        cinfo.err = jpeg_std_error(&errors.base);
        errors.base.error_exit = OnJpegError;
        errors.base.output_message = OnJpegMessage;
        progress.progress_monitor = OnJpegProgress;
    }
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;
    ~JpegReader() { jpeg_destroy_decompress(&cinfo); }
};

// Four samples a pixel become blue, green and red, each colour channel scaled by the fourth.
void ConvertCmykRow(const JSAMPLE* in, std::uint8_t* out, JDIMENSION width) {
    for (JDIMENSION x = 0; x < width; ++x, in += 4, out += 3) {
        const unsigned k = in[3];
        out[0] = static_cast<std::uint8_t>(in[2] * k / 255);
        out[1] = static_cast<std::uint8_t>(in[1] * k / 255);
        out[2] = static_cast<std::uint8_t>(in[0] * k / 255);
    }
}

// The decode proper. libjpeg errors jump back to the setjmp below, so nothing
// after it may own a resource: everything lives in reader or image. Returns
// null on success, else the message ("" for libjpeg's own errors).
const char* ReadPicture(JpegReader& reader, CImageStream& stream, CRasterImage& image) {
    jpeg_decompress_struct* cinfo = &reader.cinfo;
    if (setjmp(reader.errors.jump)) return "";

    jpeg_create_decompress(cinfo);
    cinfo->progress = &reader.progress;
    // Work arrays of progressive and multi-scan files stay within the limit of
    // every other buffer; beyond it libjpeg reports an error instead of growing.
    cinfo->mem->max_memory_to_use = static_cast<long>(kMaxImageBufferBytes);
    jpeg_mem_src(cinfo, stream.Data() ? stream.Data() + stream.Tell() : nullptr,
                 static_cast<unsigned long>(stream.Remaining()));
    jpeg_read_header(cinfo, TRUE);

    const JDIMENSION width = cinfo->image_width;
    const JDIMENSION height = cinfo->image_height;
    const int components = cinfo->num_components;
    const int depth = std::min(8 * components, 24);
    if (!ImageSizeAllowed(width, height, depth) || !BufferSizeAllowed(width, static_cast<unsigned>(components)))
        return kTooLarge;

    // libjpeg hands colour out blue first where it can: the picture's own order,
    // the same bytes as swapping red and blue afterwards.
    const bool colourInPlace = components == 3 && cinfo->out_color_space == JCS_RGB;
    if (colourInPlace) cinfo->out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(cinfo);

    if (!image.Allocate(static_cast<int>(width), static_cast<int>(height), 8 * components, image.formatCode))
        return kTooLarge;
    if (cinfo->jpeg_color_space == JCS_GRAYSCALE) image.FillGreyRamp();

    const auto stride = static_cast<std::size_t>(image.rowStride);
    std::uint8_t* const top = image.PixelData() + (height - 1) * stride;
    const bool direct = colourInPlace || (components == 1 && cinfo->output_components == 1);
    if (direct) {
        // Rows go straight into the picture, top row first.
        JSAMPROW rows[kRowsPerRead];
        while (cinfo->output_scanline < cinfo->output_height) {
            const JDIMENSION first = cinfo->output_scanline;
            const JDIMENSION count = std::min<JDIMENSION>(kRowsPerRead, cinfo->output_height - first);
            for (JDIMENSION i = 0; i < count; ++i) rows[i] = top - (first + i) * stride;
            if (jpeg_read_scanlines(cinfo, rows, count) == 0) return "";
        }
    } else {
        const std::size_t sampleBytes = std::size_t{cinfo->output_width} * cinfo->output_components;
        JSAMPARRAY sampleRow = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                                           static_cast<JDIMENSION>(sampleBytes), 1);
        while (cinfo->output_scanline < cinfo->output_height) {
            std::uint8_t* out = top - cinfo->output_scanline * stride;
            if (jpeg_read_scanlines(cinfo, sampleRow, 1) != 1) return "";
            if (cinfo->output_components == 4) {
                ConvertCmykRow(sampleRow[0], out, std::min<JDIMENSION>(cinfo->output_width, image.rowStride / 3));
            } else {
                std::memcpy(out, sampleRow[0], std::min(sampleBytes, stride));
                if (components == 3) image.SwapRedBlue(out, stride);
            }
        }
    }
    jpeg_finish_decompress(cinfo);
    return nullptr;
}

}  // namespace

bool CJpegDecoder::Decode(CImageStream& stream) {
    JpegReader reader;
    if (const char* failure = ReadPicture(reader, stream, *this)) {
        if (*failure) SetLastError(failure);
        return false;
    }
    return true;
}

}  // namespace velquor
