// velquor-cli decode and render.
#include "cli/cli_args.h"
#include "cli/cli_commands.h"
#include "cli/cli_output.h"

#include "core/image/draw_surface.h"
#include "core/image/image_formats.h"
#include "core/image/image_limits.h"
#include "core/image/image_stream.h"
#include "core/image/raster_image.h"
#include "core/platform/code_page.h"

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

// The whole text must be a decimal number: "12x", "" and "+5" give nothing, as from_chars stops
// early or takes no sign.
std::optional<long long> ParseInteger(std::string_view text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<int> ParseInt(std::string_view text) {
    const auto value = ParseInteger(text);
    // Values outside the 32-bit range give nothing rather than being cut down to fit.
    if (!value || *value < INT32_MIN || *value > INT32_MAX) return std::nullopt;
    return static_cast<int>(*value);
}

// Decodes a native path with a format code. False when the file cannot be
// opened (with a message in openError) or the decoder fails.
bool DecodeFile(const std::string& path, int format, CRasterImage& image, std::string& openError) {
    CPictureFile file;
    // A file that will not open never reaches the decoder, so openError tells the two failures
    // apart for DecodeFailure.
    if (!file.Open(path)) {
        openError = "cannot open " + path;
        return false;
    }
    CImageStream stream = file.Stream();
    return image.LoadFromStream(stream, format);
}

// The one line a failed decode prints: why the file could not be opened, or the decoder's message.
int DecodeFailure(const CRasterImage& image, const std::string& openError) {
    if (!openError.empty()) return Fail(openError);
    // LastError is a C string here; when its first character is 0 the decoder gave no reason, and
    // a fixed message is used instead.
    return Fail(image.LastError()[0] ? CodePageToUtf8(image.LastError()) : "the picture cannot be decoded");
}

// The image's fields as one JSON object, written even after a failed decode so the partial state
// can be seen; transparentColour is listed blue, green, red, reserved.
std::string DescribeJson(const CRasterImage& image, bool ok) {
    const RgbQuad& c = image.transparentColour;
    std::string json = "{";
    // A separator goes in only once json holds more than the opening brace.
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

// libpng's write callback: the io pointer is the std::string given to png_set_write_fn, and each
// chunk is appended to it.
void AppendPngBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// An 8-bit RGB PNG of a surface (bytes blue, green, red, rows top-down).
bool EncodePng(const DrawSurface& surface, std::string& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    std::string row;
    // A libpng error jumps back to this setjmp; both structures are then freed and false is
    // returned, leaving out partly filled.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &out, AppendPngBytes, nullptr);
    // 8 bits per sample, RGB with no alpha, not interlaced.
    png_set_IHDR(png, info, static_cast<png_uint_32>(surface.Width()), static_cast<png_uint_32>(surface.Height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The surface stores blue, green, red, so libpng is told to swap to RGB order as it writes.
    png_set_bgr(png);
    // Rows are taken from the surface's Top onward, one per image row.
    for (int y = 0; y < surface.Height(); ++y)
        png_write_row(png, const_cast<png_bytep>(surface.RowAt(surface.Top() + y)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// A binary P6 PPM: for a 4 by 2 surface the head is "P6\n4 2\n255\n", then 4 * 3 * 2 = 24 bytes of
// pixels.
std::string EncodePpm(const DrawSurface& surface) {
    const std::string head =
        "P6\n" + std::to_string(surface.Width()) + " " + std::to_string(surface.Height()) + "\n255\n";
    const std::size_t rowBytes = static_cast<std::size_t>(surface.Width()) * 3;
    // The string is sized once for the head and all rows, then filled in place.
    std::string out(head.size() + rowBytes * static_cast<std::size_t>(surface.Height()), '\0');
    std::copy(head.begin(), head.end(), out.begin());
    char* to = out.data() + head.size();
    for (int y = 0; y < surface.Height(); ++y) {
        const std::uint8_t* p = surface.RowAt(surface.Top() + y);
        // Each pixel is read as blue, green, red and written as red, green, blue.
        for (std::size_t i = 0; i < rowBytes; i += 3) {
            *to++ = static_cast<char>(p[i + 2]);
            *to++ = static_cast<char>(p[i + 1]);
            *to++ = static_cast<char>(p[i]);
        }
    }
    return out;
}

// Both sides must be positive; the limit is then checked for 24 bits a pixel, the depth of a
// DrawSurface here.
bool SurfaceSizeAllowed(long long width, long long height) {
    return width > 0 && height > 0 && ImageSizeAllowed(width, height, 24);
}

}  // namespace

// The help items for the format codes: one "code\tname (ext, ext)" line per format, skipping empty
// extension texts.
std::string DecodeFormatItems() {
    std::string items;
    for (const PictureFormat& format : PictureFormats()) {
        std::string extensions;
        for (const PictureExtension& extension : format.extensions) {
            if (extension.text.empty()) continue;
            extensions += extensions.empty() ? " (" : ", ";
            extensions += extension.text;
        }
        items += std::to_string(format.code) + '\t' + std::string(format.name) + extensions + ")\n";
    }
    return items;
}

// FILE with --format, --page, --dib, --alpha and --png: --format and --page must be integers, or
// the command line is bad.
int RunDecode(const Args& args) {
    const std::optional<ParsedArgs> parsed = ParseArgs(args, {}, {"--format", "--page", "--dib", "--alpha", "--png"});
    if (!parsed || parsed->words.size() != 1) return Usage();
    const std::string& path = parsed->words[0];
    std::optional<int> format;
    int page = 0;
    if (const std::string* value = parsed->Value("--format")) {
        format = ParseInt(*value);
        if (!format) return Usage();
    }
    if (const std::string* value = parsed->Value("--page")) {
        const auto number = ParseInt(*value);
        if (!number) return Usage();
        page = *number;
    }
    const auto option = [&](std::string_view name) {
        const std::string* value = parsed->Value(name);
        return value ? *value : std::string();
    };
    const std::string dibOut = option("--dib"), alphaOut = option("--alpha"), pngOut = option("--png");
    // A negative FormatForPath means the extension is unknown; --format, when given, is used
    // instead.
    if (!format && FormatForPath(path) >= 0) format = FormatForPath(path);
    if (!format) return Fail("unknown picture extension (give --format): " + path);

    CRasterImage image(*format);
    // The page is set on the image before decoding, so the decoder can read it.
    image.pageIndex = page;
    std::string openError;
    const bool ok = DecodeFile(path, *format, image, openError);
    // The JSON line is printed and flushed before any failure line, so standard output describes
    // the image even when the status is 1.
    std::cout << DescribeJson(image, ok) << '\n';
    std::cout.flush();
    if (!ok) return DecodeFailure(image, openError);

    // --dib writes the image's raw block, BlockBytes long, as decoded.
    if (!dibOut.empty() && !WriteOutputFile(dibOut, std::string_view(reinterpret_cast<const char*>(image.dib),
                                                                     static_cast<std::size_t>(image.BlockBytes()))))
        return 1;
    if (!alphaOut.empty()) {
        if (!image.alphaPlane) return Fail("the picture has no alpha plane");
        // The alpha plane is written as one byte a pixel, width times height.
        const std::size_t bytes = static_cast<std::size_t>(image.Width()) * static_cast<std::size_t>(image.Height());
        if (!WriteOutputFile(alphaOut, std::string_view(reinterpret_cast<const char*>(image.alphaPlane), bytes)))
            return 1;
    }
    if (!pngOut.empty()) {
        // The PNG is rendered onto a surface the size of the image, starting at 0, 0.
        if (image.Width() <= 0 || image.Height() <= 0) return Fail("the picture is empty");
        DrawSurface surface(image.Width(), image.Height());
        image.Render(&surface, 0, 0, image.Width(), image.Height());
        std::string png;
        if (!EncodePng(surface, png)) return Fail("cannot encode PNG");
        if (!WriteOutputFile(pngOut, png)) return 1;
    }
    return 0;
}

// FILE WIDTH HEIGHT with --out required: both sizes must be positive integers, or the command line
// is bad.
int RunRender(const Args& args) {
    const std::optional<ParsedArgs> parsed = ParseArgs(args, {}, {"--background", "--clip", "--repeat", "--out"});
    if (!parsed || parsed->words.size() != 3) return Usage();
    const std::string& path = parsed->words[0];
    const auto width = ParseInt(parsed->words[1]);
    const auto height = ParseInt(parsed->words[2]);
    if (!width || !height || *width <= 0 || *height <= 0) return Usage();
    std::uint8_t background[3] = {0, 0, 0};  // red, green, blue
    std::optional<SurfaceRect> clip;
    long long repeat = 1;
    if (const std::string* value = parsed->Value("--background")) {
        unsigned colour = 0;
        // Exactly six hex digits, red first: "ff8000" gives red 255, green 128, blue 0. "0x"
        // prefixes and signs are refused.
        const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), colour, 16);
        if (value->size() != 6 || error != std::errc() || end != value->data() + value->size()) return Usage();
        background[0] = static_cast<std::uint8_t>(colour >> 16);
        background[1] = static_cast<std::uint8_t>(colour >> 8);
        background[2] = static_cast<std::uint8_t>(colour);
    }
    // Four comma-separated integers in SurfaceRect's field order, the last running to the end of
    // the text. "1,2,3" finds no third comma, and in "1,2,3,4,5" the last part "4,5" is no
    // integer: both are bad command lines.
    if (const std::string* value = parsed->Value("--clip")) {
        int parts[4];
        std::size_t start = 0;
        for (int k = 0; k < 4; ++k) {
            const std::size_t comma = k < 3 ? value->find(',', start) : value->size();
            if (comma == std::string::npos) return Usage();
            const auto part = ParseInt(std::string_view(*value).substr(start, comma - start));
            if (!part) return Usage();
            parts[k] = *part;
            start = comma + 1;
        }
        clip = SurfaceRect{parts[0], parts[1], parts[2], parts[3]};
    }
    if (const std::string* value = parsed->Value("--repeat")) {
        const auto number = ParseInteger(*value);
        if (!number || *number < 1) return Usage();
        repeat = *number;
    }
    const std::string* out = parsed->Value("--out");
    if (!out) return Usage();
    // Here the format comes only from the extension; there is no --format.
    const int format = FormatForPath(path);
    if (format < 0) return Fail("unknown picture extension: " + path);
    // The size is checked before decoding, so a refused surface costs no decode.
    if (!SurfaceSizeAllowed(*width, *height)) return Fail("the surface is too large");

    CRasterImage image(format);
    std::string openError;
    if (!DecodeFile(path, format, image, openError)) return DecodeFailure(image, openError);
    DrawSurface surface(*width, *height);
    // The background is filled before the clip box is set.
    surface.Fill(background[0], background[1], background[2]);
    if (clip) surface.SetClipBox(*clip);
    // The same render is drawn repeat times onto one surface; only the last state is written.
    for (long long n = 0; n < repeat; ++n) image.Render(&surface, 0, 0, *width, *height);
    // The status is 1 when the PPM cannot be written, after the message WriteOutputFile gives.
    return WriteOutputFile(*out, EncodePpm(surface)) ? 0 : 1;
}

}  // namespace velquor::cli
