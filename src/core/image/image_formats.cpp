// The table of picture formats. A new format is one row here, its decoder
// (with its code constant in its header), its test and its fuzz target, and
// their lines in the build lists.

#include "core/image/image_formats.h"

#include "core/image/bmp_decoder.h"
#include "core/image/gif_decoder.h"
#include "core/image/icon_decoder.h"
#include "core/image/image_loader.h"
#include "core/image/jpeg_decoder.h"
#include "core/image/pcx_decoder.h"
#include "core/image/png_decoder.h"
#include "core/image/tga_decoder.h"
#include "core/image/tiff_decoder.h"
#include "core/platform/path_rules.h"

namespace velquor {
namespace {

constexpr ShownAs kPicture = ShownAs::Picture;

// Each row's code must equal its place in the table, which lets FindPictureFormat index the table
// directly. Icon and TIFF pass true to RunDecoder so that the target's pageIndex reaches their
// decoders.
constexpr PictureFormat kFormats[] = {
    {.code = kFormatBmp, .name = "BMP", .extensions = {{".bmp", kPicture}}, .decode = &RunDecoder<CBmpDecoder>},
    {.code = kFormatGif, .name = "GIF", .extensions = {{".gif", kPicture}}, .decode = &RunDecoder<CGifDecoder>},
    {.code = kFormatJpeg,
     .name = "JPEG",
     .extensions = {{".jpg", kPicture}, {".jpeg", kPicture}},
     .decode = &RunDecoder<CJpegDecoder>},
    {.code = kFormatPng, .name = "PNG", .extensions = {{".png", kPicture}}, .decode = &RunDecoder<CPngDecoder>},
    {.code = kFormatIcon,
     .name = "Icon",
     .extensions = {{".ico", kPicture}},
     .decode = &RunDecoder<CIconDecoder, true>},
    {.code = kFormatTiff,
     .name = "TIFF",
     .extensions = {{".tiff", kPicture}, {".tif", kPicture}},
     .decode = &RunDecoder<CTiffDecoder, true>},
    {.code = kFormatTga, .name = "TGA", .extensions = {{".tga", kPicture}}, .decode = &RunDecoder<CTgaDecoder>},
    {.code = kFormatPcx, .name = "PCX", .extensions = {{".pcx", kPicture}}, .decode = &RunDecoder<CPcxDecoder>},
};

// Evaluated at compile time by the static_assert below, so a row out of order breaks the build.
constexpr bool CodesAreRowPlaces() {
    for (std::size_t i = 0; i < std::size(kFormats); ++i)
        if (kFormats[i].code != static_cast<int>(i)) return false;
    return true;
}
static_assert(CodesAreRowPlaces(), "a format's code is its row's place in the table");

int FormatFor(std::string_view path, bool picturesOnly) {
    const std::string_view extension = PathExtension(path);
    // A path without an extension gives -1 without looking at the table.
    if (extension.empty()) return -1;
    // The first row in table order with a matching extension wins.
    for (const PictureFormat& format : kFormats) {
        for (const PictureExtension& known : format.extensions) {
            // Empty text marks an unused place among a row's three extensions. With picturesOnly,
            // extensions shown as bytes are skipped.
            if (known.text.empty() || (picturesOnly && known.shownAs != ShownAs::Picture)) continue;
            if (EqualsIgnoringCase(extension, known.text)) return format.code;
        }
    }
    return -1;
}

}  // namespace

std::span<const PictureFormat> PictureFormats() { return kFormats; }

// Both signs are checked before indexing, so with eight rows a code of -1 or 8 gives null.
const PictureFormat* FindPictureFormat(int code) {
    return code >= 0 && static_cast<std::size_t>(code) < std::size(kFormats) ? &kFormats[code] : nullptr;
}

int FormatForPath(std::string_view path) { return FormatFor(path, false); }

// Every extension in the table is marked kPicture, so this gives the same code as FormatForPath.
int PaneFormatForPath(std::string_view path) { return FormatFor(path, true); }

}  // namespace velquor
