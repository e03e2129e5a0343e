#include "core/image/image_loader.h"

#include "core/platform/native_path.h"
#include "core/platform/path_rules.h"

namespace velquor {

bool CRasterImage::LoadFromPath(const std::string& path, int code) {
    CPictureFile file;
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

namespace {

// Picture extensions and their format codes. The pane shows only some of
// them; the command line decodes every one.
struct ExtensionRow {
    const char* extension;
    int code;
    bool shownInPane;
};
constexpr ExtensionRow kExtensions[] = {
    {".bmp", kFormatBmp, true},   {".png", kFormatPng, true},   {".jpg", kFormatJpeg, true},
    {".jpeg", kFormatJpeg, true}, {".gif", kFormatGif, true},   {".tiff", kFormatTiff, true},
    {".tif", kFormatTiff, false}, {".ico", kFormatIcon, false}, {".tga", kFormatTga, false},
    {".pcx", kFormatPcx, false},
};

int FormatFor(std::string_view path, bool paneOnly) {
    // The extension as the platform finds it: from the last "." on, unless
    // a "\" or a space follows (so a dot in a folder name is no extension).
    const std::string_view extension = PathExtension(path);
    for (const ExtensionRow& row : kExtensions)
        if ((row.shownInPane || !paneOnly) && EqualsIgnoringCase(extension, row.extension)) return row.code;
    return -1;
}

}  // namespace

int PaneFormatForPath(std::string_view path) { return FormatFor(path, true); }

int FormatForPath(std::string_view path) { return FormatFor(path, false); }

}  // namespace velquor
