// velquor-cli decode and render.
#include "cli/cli_commands.h"
#include "cli/cli_output.h"

#include "browser/tree_rules.h"
#include "image/draw_surface.h"
#include "image/image_limits.h"
#include "image/image_loader.h"
#include "image/image_stream.h"
#include "image/raster_image.h"
#include "text/code_page.h"

#include <png.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

namespace velquor::cli {

namespace {

// The command line's extension table (wider than the picture pane's).
std::optional<int> FormatFromExtension(std::string_view path) {
    struct Row {
        const char* extension;
        int code;
    };
    static constexpr Row kRows[] = {
        {".bmp", kFormatBmp}, {".gif", kFormatGif},  {".jpg", kFormatJpeg}, {".jpeg", kFormatJpeg},
        {".png", kFormatPng}, {".ico", kFormatIcon}, {".tif", kFormatTiff}, {".tiff", kFormatTiff},
        {".tga", kFormatTga}, {".pcx", kFormatPcx},
    };
    const std::string_view extension = PathExtension(path);
    for (const Row& row : kRows)
        if (EqualsIgnoringAsciiCase(extension, row.extension)) return row.code;
    return std::nullopt;
}

std::optional<long long> ParseInteger(std::string_view text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<int> ParseInt(std::string_view text) {
    const auto value = ParseInteger(text);
    if (!value || *value < INT32_MIN || *value > INT32_MAX) return std::nullopt;
    return static_cast<int>(*value);
}

// Decodes a native path with a format code. False when the file cannot be
// opened (with a message in openError) or the decoder fails.
bool DecodeFile(const std::string& path, int format, CRasterImage& image, std::string& openError) {
    CMappedFile file;
    if (!file.Open(path)) {
        openError = "cannot open " + path;
        return false;
    }
    CImageStream stream = file.Stream();
    return image.LoadFromStream(stream, format);
}

std::string DescribeJson(const CRasterImage& image, bool ok) {
    const RgbQuad& c = image.transparentColour;
    std::string json = "{";
    const auto field = [&json](const char* name, const std::string& value) {
        if (json.size() > 1) json += ", ";
        json += '"';
        json += name;
        json += "\": ";
        json += value;
    };
    const auto boolean = [](bool value) { return std::string(value ? "true" : "false"); };
    field("ok", boolean(ok));
    field("width", std::to_string(image.Width()));
    field("height", std::to_string(image.Height()));
    field("bitsPerPixel", std::to_string(image.BitsPerPixel()));
    field("paletteSize", std::to_string(image.PaletteSize()));
    field("rowStride", std::to_string(image.rowStride));
    field("transparentIndex", std::to_string(image.transparentIndex));
    field("transparentColour", "[" + std::to_string(c.blue) + ", " + std::to_string(c.green) + ", " +
                                   std::to_string(c.red) + ", " + std::to_string(c.reserved) + "]");
    field("paletteAlpha", boolean(image.paletteAlpha));
    field("hasAlphaPlane", boolean(image.alphaPlane != nullptr));
    field("pageCount", std::to_string(image.pageCount));
    field("frameDelay", std::to_string(image.frameDelay));
    field("dpiX", std::to_string(image.dpiX));
    field("dpiY", std::to_string(image.dpiY));
    field("lastError", JsonString(CodePageToUtf8(image.LastError())));
    return json + "}";
}

void AppendPngBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// An 8-bit RGB PNG of a surface (bytes blue, green, red, rows top-down).
bool EncodePng(const DrawSurface& surface, std::string& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    std::string row;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &out, AppendPngBytes, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(surface.Width()), static_cast<png_uint_32>(surface.Height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    for (int y = 0; y < surface.Height(); ++y)
        png_write_row(png, const_cast<png_bytep>(surface.RowAt(surface.Top() + y)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::string EncodePpm(const DrawSurface& surface) {
    const std::string head =
        "P6\n" + std::to_string(surface.Width()) + " " + std::to_string(surface.Height()) + "\n255\n";
    const std::size_t rowBytes = static_cast<std::size_t>(surface.Width()) * 3;
    std::string out(head.size() + rowBytes * static_cast<std::size_t>(surface.Height()), '\0');
    std::copy(head.begin(), head.end(), out.begin());
    char* to = out.data() + head.size();
    for (int y = 0; y < surface.Height(); ++y) {
        const std::uint8_t* p = surface.RowAt(surface.Top() + y);
        for (std::size_t i = 0; i < rowBytes; i += 3) {
            *to++ = static_cast<char>(p[i + 2]);
            *to++ = static_cast<char>(p[i + 1]);
            *to++ = static_cast<char>(p[i]);
        }
    }
    return out;
}

bool SurfaceSizeAllowed(long long width, long long height) {
    return width > 0 && height > 0 && ImageSizeAllowed(width, height, 24);
}

}  // namespace

int RunDecode(const Args& args) {
    if (args.empty()) return Usage();
    const std::string& path = args[0];
    std::optional<int> format;
    int page = 0;
    std::string dibOut, alphaOut, pngOut;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (i + 1 >= args.size()) return Usage();
        const std::string& value = args[++i];
        if (option == "--format") {
            format = ParseInt(value);
            if (!format) return Usage();
        } else if (option == "--page") {
            const auto parsed = ParseInt(value);
            if (!parsed) return Usage();
            page = *parsed;
        } else if (option == "--dib") {
            dibOut = value;
        } else if (option == "--alpha") {
            alphaOut = value;
        } else if (option == "--png") {
            pngOut = value;
        } else {
            return Usage();
        }
    }
    if (!format) format = FormatFromExtension(path);
    if (!format) return Fail("unknown picture extension (give --format): " + path);

    CRasterImage image(*format);
    image.pageIndex = page;
    std::string openError;
    const bool ok = DecodeFile(path, *format, image, openError);
    std::cout << DescribeJson(image, ok) << '\n';
    std::cout.flush();
    if (!ok) {
        if (!openError.empty()) return Fail(openError);
        return Fail(image.LastError()[0] ? CodePageToUtf8(image.LastError()) : "the picture cannot be decoded");
    }

    if (!dibOut.empty() && !WriteOutputFile(dibOut, std::string_view(reinterpret_cast<const char*>(image.dib),
                                                                     static_cast<std::size_t>(image.BlockBytes()))))
        return 1;
    if (!alphaOut.empty()) {
        if (!image.alphaPlane) return Fail("the picture has no alpha plane");
        const std::size_t bytes = static_cast<std::size_t>(image.Width()) * static_cast<std::size_t>(image.Height());
        if (!WriteOutputFile(alphaOut, std::string_view(reinterpret_cast<const char*>(image.alphaPlane), bytes)))
            return 1;
    }
    if (!pngOut.empty()) {
        if (image.Width() <= 0 || image.Height() <= 0) return Fail("the picture is empty");
        DrawSurface surface(image.Width(), image.Height());
        image.Render(&surface, 0, 0, image.Width(), image.Height());
        std::string png;
        if (!EncodePng(surface, png)) return Fail("cannot encode PNG");
        if (!WriteOutputFile(pngOut, png)) return 1;
    }
    return 0;
}

int RunRender(const Args& args) {
    if (args.size() < 3) return Usage();
    const std::string& path = args[0];
    const auto width = ParseInt(args[1]);
    const auto height = ParseInt(args[2]);
    if (!width || !height || *width <= 0 || *height <= 0) return Usage();
    std::uint8_t background[3] = {0, 0, 0};  // red, green, blue
    std::optional<SurfaceRect> clip;
    long long repeat = 1;
    std::string out;
    for (std::size_t i = 3; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (i + 1 >= args.size()) return Usage();
        const std::string& value = args[++i];
        if (option == "--background") {
            unsigned colour = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), colour, 16);
            if (value.size() != 6 || error != std::errc() || end != value.data() + value.size()) return Usage();
            background[0] = static_cast<std::uint8_t>(colour >> 16);
            background[1] = static_cast<std::uint8_t>(colour >> 8);
            background[2] = static_cast<std::uint8_t>(colour);
        } else if (option == "--clip") {
            int parts[4];
            std::size_t start = 0;
            for (int k = 0; k < 4; ++k) {
                const std::size_t comma = k < 3 ? value.find(',', start) : value.size();
                if (comma == std::string::npos) return Usage();
                const auto part = ParseInt(std::string_view(value).substr(start, comma - start));
                if (!part) return Usage();
                parts[k] = *part;
                start = comma + 1;
            }
            clip = SurfaceRect{parts[0], parts[1], parts[2], parts[3]};
        } else if (option == "--repeat") {
            const auto parsed = ParseInteger(value);
            if (!parsed || *parsed < 1) return Usage();
            repeat = *parsed;
        } else if (option == "--out") {
            out = value;
        } else {
            return Usage();
        }
    }
    if (out.empty()) return Usage();
    const auto format = FormatFromExtension(path);
    if (!format) return Fail("unknown picture extension: " + path);
    if (!SurfaceSizeAllowed(*width, *height)) return Fail("the surface is too large");

    CRasterImage image(*format);
    std::string openError;
    if (!DecodeFile(path, *format, image, openError)) {
        if (!openError.empty()) return Fail(openError);
        return Fail(image.LastError()[0] ? CodePageToUtf8(image.LastError()) : "the picture cannot be decoded");
    }
    DrawSurface surface(*width, *height);
    surface.Fill(background[0], background[1], background[2]);
    if (clip) surface.SetClipBox(*clip);
    for (long long n = 0; n < repeat; ++n) image.Render(&surface, 0, 0, *width, *height);
    return WriteOutputFile(out, EncodePpm(surface)) ? 0 : 1;
}

}  // namespace velquor::cli
