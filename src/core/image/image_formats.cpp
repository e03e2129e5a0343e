// The decoder of each picture format code. Adding a decoder is one row here
// (and its header).
#include "core/image/image_loader.h"

#include "core/image/bmp_decoder.h"
#include "core/image/gif_decoder.h"
#include "core/image/icon_decoder.h"
#include "core/image/jpeg_decoder.h"
#include "core/image/pcx_decoder.h"
#include "core/image/png_decoder.h"
#include "core/image/tga_decoder.h"
#include "core/image/tiff_decoder.h"

#include <array>

namespace velquor {

namespace {

struct FormatRow {
    int code;
    DecodeEntry decode;
};

constexpr FormatRow kFormats[] = {
    {kFormatBmp, &RunDecoder<CBmpDecoder>},         {kFormatGif, &RunDecoder<CGifDecoder>},
    {kFormatJpeg, &RunDecoder<CJpegDecoder>},       {kFormatPng, &RunDecoder<CPngDecoder>},
    {kFormatIcon, &RunDecoder<CIconDecoder, true>}, {kFormatTiff, &RunDecoder<CTiffDecoder, true>},
    {kFormatTga, &RunDecoder<CTgaDecoder>},         {kFormatPcx, &RunDecoder<CPcxDecoder>},
};

}  // namespace

DecodeEntry FindDecoder(int formatCode) {
    for (const FormatRow& row : kFormats)
        if (row.code == formatCode) return row.decode;
    return nullptr;
}

}  // namespace velquor
