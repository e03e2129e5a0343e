#include "image/image_loader.h"

#include "browser/tree_rules.h"
#include "platform/native_path.h"

namespace velquor {

bool CRasterImage::LoadFromPath(const std::string& path, int code) {
    CMappedFile file;
    if (!file.Open(ToNativePath(path))) return false;
    CImageStream stream = file.Stream();
    return LoadFromStream(stream, code);
}

bool CRasterImage::LoadFromStream(CImageStream& stream, int code) {
    const DecodeEntry decode = FindDecoder(code);
    if (!decode) {
        SetLastError(kUnsupportedFormatMessage);
        return false;
    }
    return decode(stream, code, *this);
}

int PaneFormatForPath(std::string_view path) {
    struct Row {
        const char* extension;
        int code;
    };
    static constexpr Row kRows[] = {
        {".bmp", kFormatBmp},   {".png", kFormatPng}, {".jpg", kFormatJpeg},
        {".jpeg", kFormatJpeg}, {".gif", kFormatGif}, {".tiff", kFormatTiff},
    };
    // The extension as the platform finds it: from the last "." on, unless
    // a "\" or a space follows (so a dot in a folder name is no extension).
    const std::string_view extension = PathExtension(path);
    for (const Row& row : kRows)
        if (EqualsIgnoringAsciiCase(extension, row.extension)) return row.code;
    return -1;
}

}  // namespace velquor
