#include "image/image_loader.h"

#include "platform/native_path.h"

#include <cctype>

namespace velquor {

bool CRasterImage::LoadFromPath(const std::string& path, int code)
{
    CMappedFile file;
    if (!file.Open(ToNativePath(path)))
        return false;
    CImageStream stream = file.Stream();
    return LoadFromStream(stream, code);
}

bool CRasterImage::LoadFromStream(CImageStream& stream, int code)
{
    const DecodeEntry decode = FindDecoder(code);
    if (!decode) {
        SetLastError(kUnsupportedFormatMessage);
        return false;
    }
    return decode(stream, code, *this);
}

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The extension as PathFindExtension finds it: from the last "." of the last
// component (after the last "\" or "/"), empty when there is none.
std::string_view PathExtension(std::string_view path)
{
    const std::size_t slash = path.find_last_of("\\/");
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

}  // namespace

int PaneFormatForPath(std::string_view path)
{
    struct Row {
        const char* extension;
        int code;
    };
    static constexpr Row kRows[] = {
        {".bmp", kFormatBmp}, {".png", kFormatPng}, {".jpg", kFormatJpeg},
        {".jpeg", kFormatJpeg}, {".gif", kFormatGif}, {".tiff", kFormatTiff},
    };
    const std::string_view extension = PathExtension(path);
    for (const Row& row : kRows)
        if (EqualsIgnoringCase(extension, row.extension))
            return row.code;
    return -1;
}

}  // namespace velquor
