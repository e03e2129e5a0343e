#pragma once
// The decoder dispatch behind CRasterImage::LoadFromPath and LoadFromStream.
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

namespace velquor {

inline constexpr const char* kUnsupportedFormatMessage = "Unsupported operation for this format";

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
