// CRasterImage::Render: nearest-neighbour scaling into a DrawSurface, clipped to
// its clip box, with the transparent colour and alpha blending.
#include "core/image/draw_surface.h"
#include "core/image/raster_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace velquor {

namespace {

// Source pixels as colours: palette entries for indexed images, blue, green,
// red and a zero fourth byte for 24-bit ones.
class CSourceRow {
public:
    // The table always holds 256 entries, so any 8-bit index stays inside it even when the image's
    // palette is shorter. Entries past PaletteSize stay value-initialised.
    explicit CSourceRow(const CRasterImage& image) : m_image(image) {
        const int entries = image.PaletteSize();
        m_palette.resize(256);
        for (int i = 0; i < entries; ++i) m_palette[static_cast<std::size_t>(i)] = image.GetPaletteEntry(i);
    }

    // SetRow must be called before At, which reads from this row pointer.
    void SetRow(int sy) { m_row = m_image.pixels + static_cast<std::ptrdiff_t>(sy) * m_image.rowStride; }

    RgbQuad At(int sx) const {
        switch (m_image.header.bitCount) {
        case 24: {
            const std::uint8_t* p = m_row + 3 * static_cast<std::ptrdiff_t>(sx);
            return {p[0], p[1], p[2], 0};
        }
        case 8: return m_palette[m_row[sx]];
        // Even columns are in the high nibble: sx 5 reads the low nibble of byte 2.
        case 4: return m_palette[(sx & 1) ? m_row[sx / 2] & 0x0F : m_row[sx / 2] >> 4];
        // One-bit pixels, leftmost in the top bit: sx 10 reads byte 1, shifted right by 5.
        default: return m_palette[(m_row[sx / 8] >> (7 - sx % 8)) & 1];
        }
    }

private:
    const CRasterImage& m_image;
    std::vector<RgbQuad> m_palette;
    const std::uint8_t* m_row = nullptr;
};

}  // namespace

bool CRasterImage::Render(DrawSurface* dc, int x, int y, int width, int height) const {
    // A negative size means the picture's own size, and a zero size draws nothing and returns
    // false.
    if (!dib || !dc || width == 0 || height == 0) return false;
    const int pictureWidth = header.width;
    const int pictureHeight = header.height;
    if (width < 0) width = pictureWidth;
    if (height < 0) height = pictureHeight;
    if (pictureWidth <= 0 || pictureHeight <= 0) return true;  // nothing to sample

    // Only when no transparency source exists may destination bytes be overwritten without being
    // read.
    const bool opaque = transparentIndex == -1 && !alphaPlane && !paletteAlpha;
    const bool ownSize = width == pictureWidth && height == pictureHeight;

    // The visible part: the destination clamped to the clip box, in 64 bits
    // since x + width may pass the int range.
    const SurfaceRect clip = dc->ClipBox();
    const std::int64_t right = std::int64_t{x} + width;
    const std::int64_t bottom = std::int64_t{y} + height;
    // Example: with clip left 0 and right 100, x -20 and width 50 give L 0, right 30, R 30 and W
    // 30.
    const int L = std::min(clip.right, std::max(clip.left, x));
    const int R = static_cast<int>(std::max<std::int64_t>(clip.left, std::min<std::int64_t>(clip.right, right)));
    const int T = std::min(clip.bottom, std::max(clip.top, y));
    const int B = static_cast<int>(std::max<std::int64_t>(clip.top, std::min<std::int64_t>(clip.bottom, bottom)));
    const int W = R - L;
    const int H = B - T;
    if (W <= 0 || H <= 0) return true;

    // Column table: the source column of each visible device column.
    std::vector<int> columns(static_cast<std::size_t>(W));
    // Source pixels per device pixel; a picture 10 wide drawn 20 wide gives 0.5.
    const float fx = static_cast<float>(pictureWidth) / static_cast<float>(width);
    const float fy = static_cast<float>(pictureHeight) / static_cast<float>(height);
    for (int i = 0; i < W; ++i) {
        const std::int64_t offset = std::int64_t{L} + i - x;
        // Continuing the example, device offset 7 maps to floor(3.5), which is source column 3.
        // The clamp keeps rounding at the edges inside the picture.
        const std::int64_t sx =
            ownSize ? offset
                    : static_cast<std::int64_t>(std::floor(static_cast<double>(offset) * static_cast<double>(fx)));
        columns[static_cast<std::size_t>(i)] = static_cast<int>(std::clamp<std::int64_t>(sx, 0, pictureWidth - 1));
    }

    CSourceRow source(*this);
    const RgbQuad transparent = TransparentColour();
    const bool usePaletteAlpha = paletteAlpha && header.clrUsed != 0;
    for (int k = 0; k < H; ++k) {
        // Device rows are walked from the bottom visible row up, since stored row 0 is the
        // picture's bottom row.
        const int deviceY = B - 1 - k;
        std::int64_t sy;
        if (ownSize) {
            // Example: picture height 10, y 0 and B 10 give sy 0 at k 0, drawn on device row 9.
            sy = std::int64_t{pictureHeight} - B + y + k;
        } else {
            // m counts rows from the destination top, one-based. For height 10 drawn 20 tall with
            // y 0 and B 20, k 0 gives m 20 and sy 10 - ceil(10) = 0.
            const std::int64_t m = std::int64_t{B} - k - y;
            sy = pictureHeight - static_cast<std::int64_t>(std::ceil(static_cast<double>(m) * static_cast<double>(fy)));
        }
        sy = std::clamp<std::int64_t>(sy, 0, pictureHeight - 1);
        source.SetRow(static_cast<int>(sy));
        // The destination row is 3 bytes a pixel, counted from the surface's Left(), not from 0.
        std::uint8_t* out = dc->RowAt(deviceY) + static_cast<std::ptrdiff_t>(L - dc->Left()) * 3;

        if (opaque) {
            if (header.bitCount == 24 && ownSize) {
                // Unscaled 24-bit rows are copied in one block starting at source column L - x.
                std::memcpy(out, pixels + sy * rowStride + 3 * static_cast<std::ptrdiff_t>(L - x),
                            static_cast<std::size_t>(W) * 3);
            } else if (header.bitCount == 24) {
                const std::uint8_t* row = pixels + sy * rowStride;
                for (int i = 0; i < W; ++i, out += 3) {
                    const std::uint8_t* p = row + 3 * static_cast<std::ptrdiff_t>(columns[static_cast<std::size_t>(i)]);
                    out[0] = p[0];
                    out[1] = p[1];
                    out[2] = p[2];
                }
            } else {
                for (int i = 0; i < W; ++i, out += 3) {
                    const RgbQuad c = source.At(columns[static_cast<std::size_t>(i)]);
                    out[0] = c.blue;
                    out[1] = c.green;
                    out[2] = c.red;
                }
            }
            continue;
        }

        const std::uint8_t* alphaRow =
            alphaPlane ? alphaPlane + static_cast<std::size_t>(sy) * static_cast<std::size_t>(pictureWidth) : nullptr;
        for (int i = 0; i < W; ++i, out += 3) {
            const int sx = columns[static_cast<std::size_t>(i)];
            const RgbQuad c = source.At(sx);
            unsigned a = alphaRow ? alphaRow[sx] : 255u;
            // Alpha 255 becomes 254, so the two blend weights sum to 255 while the sum is divided
            // by 256 with the shift.
            a = (a * 255) >> 8;
            // For palette images the entry's fourth byte scales the alpha further.
            if (usePaletteAlpha) a = (c.reserved * a) >> 8;
            // A pixel equal to the transparent colour is skipped whatever its alpha, leaving the
            // destination as it was.
            if (transparentIndex != -1 && c == transparent) continue;  // the background shows
            out[0] = static_cast<std::uint8_t>((out[0] * (255 - a) + c.blue * a) >> 8);
            out[1] = static_cast<std::uint8_t>((out[1] * (255 - a) + c.green * a) >> 8);
            out[2] = static_cast<std::uint8_t>((out[2] * (255 - a) + c.red * a) >> 8);
        }
    }
    return true;
}

}  // namespace velquor
