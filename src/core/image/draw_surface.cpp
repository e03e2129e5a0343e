/*
 * Builds or wraps a 24-bit buffer and places it at a device origin chosen so that its right and
 * bottom edges still fit in an int. The clip box is kept inside the bounds, device coordinates are
 * mapped to pixel bytes, and Fill paints every row.
 */
#include "core/image/draw_surface.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace velquor {
namespace {

// An origin so far out that the surface's far edge would pass the largest
// coordinate is moved back: every edge of the surface is a coordinate.
int OriginFitting(int origin, int extent) { return std::min(origin, INT_MAX - extent); }

}  // namespace

DrawSurface::DrawSurface(int width, int height, int left, int top)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_left(OriginFitting(left, m_width)),
      m_top(OriginFitting(top, m_height)) {
    m_bytesPerLine = static_cast<std::ptrdiff_t>(m_width) * 3;
    m_owned.assign(static_cast<std::size_t>(m_bytesPerLine) * static_cast<std::size_t>(m_height), 0);
    m_bits = m_owned.data();
    m_clip = Bounds();
}

DrawSurface::DrawSurface(std::uint8_t* bits, int width, int height, std::ptrdiff_t bytesPerLine, int left, int top)
    : m_bits(bits), m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_bytesPerLine(bytesPerLine),
      m_left(OriginFitting(left, m_width)), m_top(OriginFitting(top, m_height)) {
    m_clip = Bounds();
}

// Each right or bottom edge is clamped from the new left or top, so a reversed rect gives an empty
// box, never a negative width.
void DrawSurface::SetClipBox(const SurfaceRect& rect) {
    const SurfaceRect bounds = Bounds();
    m_clip.left = std::clamp(rect.left, bounds.left, bounds.right);
    m_clip.top = std::clamp(rect.top, bounds.top, bounds.bottom);
    m_clip.right = std::clamp(rect.right, m_clip.left, bounds.right);
    m_clip.bottom = std::clamp(rect.bottom, m_clip.top, bounds.bottom);
}

std::uint8_t* DrawSurface::PixelAt(int x, int y) {
    // The offset is tested against the width, so any x from Left() to Left() + Width() - 1 is
    // accepted.
    if (x < m_left || y < m_top || x - m_left >= m_width || y - m_top >= m_height) return nullptr;
    return RowAt(y) + static_cast<std::ptrdiff_t>(x - m_left) * 3;
}

const std::uint8_t* DrawSurface::PixelAt(int x, int y) const { return const_cast<DrawSurface*>(this)->PixelAt(x, y); }

void DrawSurface::Fill(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    for (int y = 0; y < m_height; ++y) {
        // Steps bytesPerLine a row, so any padding in wrapped rows is left untouched.
        std::uint8_t* p = m_bits + y * m_bytesPerLine;
        for (int x = 0; x < m_width; ++x, p += 3) {
            p[0] = blue;
            p[1] = green;
            p[2] = red;
        }
    }
}

}  // namespace velquor
