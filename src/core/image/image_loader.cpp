/*
 * Looks up the format row for a code and runs that row's decoder on the stream. A path is first
 * opened as a picture file.
 */
#include "core/image/image_loader.h"

#include "core/image/image_formats.h"

#include "core/platform/native_path.h"

namespace velquor {

bool CRasterImage::LoadFromPath(const std::string& path, int code) {
    CPictureFile file;
    // A file that will not open fails without setting a message.
    if (!file.Open(ToNativePath(path))) return false;
    CImageStream stream = file.Stream();
    return LoadFromStream(stream, code);
}

bool CRasterImage::LoadFromStream(CImageStream& stream, int code) {
    const PictureFormat* format = FindPictureFormat(code);
    if (!format) {
        SetLastError(kUnsupportedFormatMessage);
        return false;
    }
    return format->decode(stream, code, *this);
}

}  // namespace velquor
