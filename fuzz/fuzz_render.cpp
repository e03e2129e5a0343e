// Fuzz target: drawing a decoded picture scaled into a surface with a clip box.
// The input is a BMP, GIF or PNG file (told apart by its first bytes); the
// surface, clip box and destination rectangle come from its last bytes.
// Whatever is drawn, no pixel outside the clip box may change.

#include "core/image/bmp_decoder.h"
#include "core/image/draw_surface.h"
#include "core/image/gif_decoder.h"
#include "core/image/image_loader.h"
#include "core/image/image_stream.h"
#include "core/image/png_decoder.h"
#include "core/image/raster_image.h"
#include "fuzz_input.h"
#include "picture_harness.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using velquor::fuzz::CTailParameters;

int SniffFormat(const std::uint8_t* data, std::size_t size) {
    if (size >= 3 && std::memcmp(data, "GIF", 3) == 0) return velquor::kFormatGif;
    if (size >= 4 && std::memcmp(data, "\x89PNG", 4) == 0) return velquor::kFormatPng;
    return velquor::kFormatBmp;
}

// A coordinate or size: mostly small, sometimes anywhere in the int range.
int Coordinate(CTailParameters& tail, int smallRange) {
    const std::uint8_t kind = tail.NextByte();
    if (kind < 224) return tail.InRange(-smallRange, smallRange);
    return static_cast<int>(tail.Next32());
}

int ClampToInt(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX)); }

bool Inside(const velquor::SurfaceRect& box, int x, int y) {
    return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
}

// True when every pixel outside the clip box still has the fill colour.
bool OutsideTheClipUntouched(const velquor::DrawSurface& surface, const std::uint8_t fill[3]) {
    const velquor::SurfaceRect bounds = surface.Bounds();
    const velquor::SurfaceRect clip = surface.ClipBox();
    for (int y = bounds.top; y < bounds.bottom; ++y) {
        const std::uint8_t* pixel = surface.RowAt(y);
        for (int x = bounds.left; x < bounds.right; ++x, pixel += 3)
            if (!Inside(clip, x, y) && std::memcmp(pixel, fill, 3) != 0) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > velquor::fuzz::kMaxInputBytes) return -1;
    const int format = SniffFormat(data, size);
    velquor::CImageStream stream(data, size);
    velquor::CRasterImage image(format);
    if (!image.LoadFromStream(stream, format)) return 0;

    CTailParameters tail(data, size);
    // The surface stays small so each input is quick; its origin may lie anywhere.
    const int surfaceWidth = tail.InRange(1, 160);
    const int surfaceHeight = tail.InRange(1, 160);
    velquor::DrawSurface surface(surfaceWidth, surfaceHeight, Coordinate(tail, 300), Coordinate(tail, 300));
    const std::uint8_t red = tail.NextByte();
    const std::uint8_t green = tail.NextByte();
    const std::uint8_t blue = tail.NextByte();
    surface.Fill(red, green, blue);
    const std::uint8_t fill[3] = {blue, green, red};  // as the surface stores a pixel
    if (tail.NextByte() & 1) {
        const int left = Coordinate(tail, 400);
        const int top = Coordinate(tail, 400);
        const int right = ClampToInt(std::int64_t{left} + tail.InRange(-20, 400));
        const int bottom = ClampToInt(std::int64_t{top} + tail.InRange(-20, 400));
        surface.SetClipBox({left, top, right, bottom});
    }
    const int passes = 1 + tail.NextByte() % 3;
    for (int i = 0; i < passes; ++i) {
        const int x = Coordinate(tail, 400);
        const int y = Coordinate(tail, 400);
        const int width = Coordinate(tail, 2000);
        const int height = Coordinate(tail, 2000);
        image.Render(&surface, x, y, width, height);
        if ((tail.NextByte() & 1) && velquor::fuzz::SmallEnoughToMirror(image)) image.Mirror();
    }
    if (!OutsideTheClipUntouched(surface, fill)) __builtin_trap();
    return 0;
}
