#pragma once
// Picture format codes and the decoder dispatch behind CRasterImage::LoadFromPath
// and LoadFromStream.
//
// A decoder is a class derived from CRasterImage, constructed with a format
// code, with `bool Decode(CImageStream& stream)`: it builds the picture in
// itself (Allocate first, after checking the size with image_limits.h),
// returns true when the picture is complete and false otherwise with its
// message in lastError (SetLastError). It must not let an exception escape;
// RunDecoder below still turns a stray one into a failure. To add one, give it
// a row in the table of image_formats.cpp.

#include "core/image/image_stream.h"
#include "core/image/raster_image.h"

#include <new>
#include <string_view>

namespace velquor {

// Format codes are plain integers so that any value can be passed (and refused).
inline constexpr int kFormatBmp = 0;
inline constexpr int kFormatGif = 1;
inline constexpr int kFormatJpeg = 2;
inline constexpr int kFormatPng = 3;
inline constexpr int kFormatIcon = 4;
inline constexpr int kFormatTiff = 5;
inline constexpr int kFormatTga = 6;
inline constexpr int kFormatPcx = 7;

inline constexpr const char* kUnsupportedFormatMessage = "Unsupported operation for this format";

// Decodes stream into target with one decoder: true after target took the
// picture over, false with the decoder's message copied into target.
using DecodeEntry = bool (*)(CImageStream& stream, int formatCode, CRasterImage& target);

// The decoder of a format code, or null when the code has none.
DecodeEntry FindDecoder(int formatCode);

// The picture pane's extension table (".bmp", ".png", ".jpg", ".jpeg", ".gif",
// ".tiff", case ignored) applied to the extension of a path's last component;
// -1 when the extension is not a picture extension of the pane.
int PaneFormatForPath(std::string_view path);

// Every picture extension the decoders read (the pane's, and ".tif", ".ico",
// ".tga", ".pcx"); -1 for any other.
int FormatForPath(std::string_view path);

// Runs one decoder of class Decoder on a fresh object. With PassesPage the
// target's pageIndex is handed to it (icons and TIFF pages).
template <class Decoder, bool PassesPage = false>
bool RunDecoder(CImageStream& stream, int formatCode, CRasterImage& target) {
    try {
        Decoder decoder(formatCode);
        if constexpr (PassesPage) decoder.pageIndex = target.pageIndex;
        bool decoded = false;
        try {
            decoded = decoder.Decode(stream);
        } catch (const std::bad_alloc&) {
            decoder.SetLastError("Can't allocate memory");
        } catch (...) {
            decoded = false;
        }
        if (decoded) {
            target.TakeOver(decoder);
            return true;
        }
        target.SetLastError(decoder.LastError());
    } catch (...) {
        target.SetLastError("Can't allocate memory");
    }
    return false;
}

}  // namespace velquor
