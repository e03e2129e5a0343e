#pragma once
// The picture formats, one row each in image_formats.cpp: the format's code,
// its name, its extensions (and whether the window shows each as a picture),
// and its decoder. The loader, the window's choice of viewer, the picture
// line and velquor-cli's decode are all made from these rows.

#include "core/image/image_stream.h"
#include "core/image/raster_image.h"

#include <span>
#include <string_view>

namespace velquor {

// Decodes stream into target with one decoder: true after target took the
// picture over, false with the decoder's message copied into target.
using DecodeEntry = bool (*)(CImageStream& stream, int formatCode, CRasterImage& target);

// How the window shows a file of an extension: in the picture pane, or as its bytes.
enum class ShownAs { Bytes, Picture };

struct PictureExtension {
    std::string_view text;  // lower case, with its dot: ".bmp"; empty for an unused place
    ShownAs shownAs = ShownAs::Bytes;
};

struct PictureFormat {
    // CRasterImage::formatCode and velquor-cli's decode --format; a row's
    // code is its place in the table, so codes never change. Codes are plain
    // integers so that any value can be passed (and refused).
    int code;
    // What the picture line and velquor-cli call it: "PNG".
    std::string_view name;
    PictureExtension extensions[3];
    DecodeEntry decode;
};

// Every format, in code order.
std::span<const PictureFormat> PictureFormats();

// The row of a format code; null for a code no row has.
const PictureFormat* FindPictureFormat(int code);

// The code of the format whose extension the path's last component has (case
// ignored; the extension as PathExtension finds it); -1 for any other.
int FormatForPath(std::string_view path);

// The same for the extensions the window shows as pictures; -1 for the others.
int PaneFormatForPath(std::string_view path);

}  // namespace velquor
