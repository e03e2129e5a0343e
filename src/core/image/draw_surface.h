#pragma once
// A drawing target for CRasterImage::Render: a 24-bit pixel buffer (bytes
// blue, green, red; rows top-down) placed at an origin in device coordinates,
// with a clip box. Render reads its pixels as the background to blend over and
// writes the picture into them. It either owns its buffer or wraps one (the
// picture pane wraps a QImage of the region it repaints).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velquor {

// A rectangle in device coordinates; right and bottom are exclusive.
struct SurfaceRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const SurfaceRect&) const = default;
};

class DrawSurface {
public:
    // An owned buffer of width x height pixels, all black, whose top-left pixel
    // is device pixel (left, top). The clip box is the whole surface. An origin
    // so large that the far edge would pass INT_MAX is moved back until it fits.
    DrawSurface(int width, int height, int left = 0, int top = 0);
    // Wraps rows that the caller owns: 3 bytes a pixel, bytesPerLine apart.
    DrawSurface(std::uint8_t* bits, int width, int height, std::ptrdiff_t bytesPerLine, int left = 0, int top = 0);

    int Left() const { return m_left; }
    int Top() const { return m_top; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    SurfaceRect Bounds() const { return {m_left, m_top, m_left + m_width, m_top + m_height}; }

    // What GetClipBox gives: the clip box, always inside the bounds.
    SurfaceRect ClipBox() const { return m_clip; }
    // Sets the clip box to rect cut to the bounds.
    void SetClipBox(const SurfaceRect& rect);

    // The pixel at device (x, y) (3 bytes: blue, green, red), or null outside the bounds.
    std::uint8_t* PixelAt(int x, int y);
    const std::uint8_t* PixelAt(int x, int y) const;
    // Device row y, starting at device column Left(); y must lie inside the bounds.
    std::uint8_t* RowAt(int y) { return m_bits + (y - m_top) * m_bytesPerLine; }
    const std::uint8_t* RowAt(int y) const { return m_bits + (y - m_top) * m_bytesPerLine; }

    // Fills the whole surface (not only the clip box) with one colour.
    void Fill(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

private:
    std::vector<std::uint8_t> m_owned;
    std::uint8_t* m_bits = nullptr;
    int m_width = 0;
    int m_height = 0;
    std::ptrdiff_t m_bytesPerLine = 0;
    int m_left = 0;
    int m_top = 0;
    SurfaceRect m_clip;
};

}  // namespace velquor
