/*
 * Implements the in-memory picture: one allocated block holds the 40-byte header, then 4 bytes per
 * palette entry, then the padded pixel rows, with `pixels` pointing just past the palette.
 * Palette, pixel and row-widening operations all work inside that block and do nothing while `dib`
 * is null, so AllocateBlock must run first. The separate alpha plane is one unpadded byte per
 * pixel and is dropped whenever a new block is made. CopyFrom duplicates both buffers, while
 * TakeOver moves their ownership and leaves the source empty.
 */
#include "core/image/raster_image.h"

#include "core/image/colour_order.h"
#include "core/image/image_limits.h"
#include "core/image/image_memory.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace velquor {

namespace {

// Writes the low byte first whatever the host byte order is.
void StoreLe16(std::uint8_t* out, std::uint16_t v) {
    out[0] = static_cast<std::uint8_t>(v);
    out[1] = static_cast<std::uint8_t>(v >> 8);
}

void StoreLe32(std::uint8_t* out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Depths 2 and 3 become 4, 5 to 8 become 8, anything above 8 (16 or 32) becomes 24, and zero or
// negative becomes 1.
int RoundDepth(int bitsPerPixel) {
    if (bitsPerPixel <= 1) return 1;
    if (bitsPerPixel <= 4) return 4;
    if (bitsPerPixel <= 8) return 8;
    return 24;
}

// Moves a masked field so that shift > 0 goes left and shift < 0 right; a
// mask from a file may ask for any shift, so wide ones give 0 rather than
// undefined behaviour.
std::uint8_t ShiftField(std::uint32_t value, int shift) {
    if (shift >= 32 || shift <= -32) return 0;
    return static_cast<std::uint8_t>(shift >= 0 ? value << shift : value >> -shift);
}

// Multiplies by inches per metre and rounds to nearest: 72 dpi gives 2834.65 + 0.5, floored to
// 2835.
std::int32_t PelsPerMeter(int dpi) { return static_cast<std::int32_t>(std::floor(dpi * 39.37007874015748 + 0.5)); }

}  // namespace

// Writes at the field offsets of BITMAPINFOHEADER; `out` needs 40 bytes, and signed fields are
// stored as their two's-complement bits.
void StoreBitmapInfoHeader(const BitmapInfoHeader& h, std::uint8_t* out) {
    StoreLe32(out + 0, h.size);
    StoreLe32(out + 4, static_cast<std::uint32_t>(h.width));
    StoreLe32(out + 8, static_cast<std::uint32_t>(h.height));
    StoreLe16(out + 12, h.planes);
    StoreLe16(out + 14, h.bitCount);
    StoreLe32(out + 16, h.compression);
    StoreLe32(out + 20, h.sizeImage);
    StoreLe32(out + 24, static_cast<std::uint32_t>(h.xPelsPerMeter));
    StoreLe32(out + 28, static_cast<std::uint32_t>(h.yPelsPerMeter));
    StoreLe32(out + 32, h.clrUsed);
    StoreLe32(out + 36, h.clrImportant);
}

// Goes through the setters so the header's pels per metre (2835) agree with dpiX and dpiY from the
// start.
CRasterImage::CRasterImage(int code) : formatCode(code) {
    SetHorizontalDpi(72);
    SetVerticalDpi(72);
}

CRasterImage::CRasterImage(const CRasterImage& other, bool copyPixels, bool copyAlpha)
    : CRasterImage(other.formatCode) {
    CopyFrom(other, copyPixels, copyAlpha);
}

CRasterImage::~CRasterImage() { FreeBuffers(); }

// `pixels` points into `dib`, so it is nulled with it to avoid leaving a dangling row pointer.
void CRasterImage::FreeBuffers() {
    FreeImageMemory(alphaPlane);
    alphaPlane = nullptr;
    FreeImageMemory(dib);
    dib = nullptr;
    pixels = nullptr;
}

std::uint8_t* CRasterImage::Allocate(int width, int height, int bitsPerPixel, int code) {
    return AllocateBlock(width, height, bitsPerPixel, code, true);
}

std::uint8_t* CRasterImage::AllocateUncleared(int width, int height, int bitsPerPixel, int code) {
    return AllocateBlock(width, height, bitsPerPixel, code, false);
}

// The old block is freed before anything else, so a refused or failed allocation leaves the image
// empty while the header still describes the requested size.
std::uint8_t* CRasterImage::AllocateBlock(int width, int height, int bitsPerPixel, int code, bool clearRows) {
    FreeImageMemory(dib);
    dib = nullptr;
    pixels = nullptr;

    const int depth = RoundDepth(bitsPerPixel);
    // Entry counts are 2 for 1 bit, 16 for 4 bits, 256 for 8 bits, and none for 24 bits.
    const std::uint32_t entries = depth == 24 ? 0 : (1u << depth);
    header.clrUsed = entries;
    // Each row is rounded up to whole 32-bit words: width 10 at 4 bits is 40 bits, (40 + 31) / 32
    // = 2 words, so 8 bytes; at 24 bits it is 240 bits, giving 8 words and 32 bytes.
    const std::uint64_t stride =
        (static_cast<std::uint64_t>(std::max(width, 0)) * static_cast<std::uint64_t>(depth) + 31) / 32 * 4;
    rowStride = static_cast<std::int32_t>(stride);
    header.size = 40;
    header.width = width;
    header.height = height;
    header.planes = 1;
    header.bitCount = static_cast<std::uint16_t>(depth);
    header.compression = 0;
    header.sizeImage = static_cast<std::uint32_t>(stride * static_cast<std::uint64_t>(std::max(height, 0)));
    header.clrImportant = 0;
    formatCode = code;

    // A size from a file is checked here as well as in the decoders, so no
    // caller can overflow the block.
    if (!ImageSizeAllowed(width, height, depth)) return nullptr;
    // Cleared rows: rows a damaged file never reaches show black instead of
    // whatever the memory held.
    dib = static_cast<std::uint8_t*>(AllocateImageMemory(static_cast<std::size_t>(BlockBytes()), clearRows));
    if (!dib) return nullptr;
    // The palette is cleared even when the rows are not, so unset entries read as black.
    std::memset(dib + kBitmapInfoHeaderBytes, 0, PaletteBytes());
    // The old plane is sized to the old width and height, so it cannot stay with the new picture.
    DropAlphaPlane();
    StoreBitmapInfoHeader(header, dib);
    // For 8 bits this puts the rows 40 + 1024 = 1064 bytes into the block.
    pixels = dib + kBitmapInfoHeaderBytes + PaletteBytes();
    return dib;
}

std::uint8_t* CRasterImage::PaletteData() const {
    if (!dib || header.clrUsed == 0) return nullptr;
    return dib + kBitmapInfoHeaderBytes;
}

std::uint64_t CRasterImage::BlockBytes() const {
    return kBitmapInfoHeaderBytes + PaletteBytes() + std::uint64_t{header.sizeImage};
}

void CRasterImage::SetPaletteEntry(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                   std::uint8_t alpha) {
    std::uint8_t* palette = PaletteData();
    // The index is cut to a byte first, so -1 becomes 255 and 256 becomes 0; 255 is then refused
    // by a 16-entry palette.
    const unsigned i = static_cast<std::uint8_t>(index);
    if (!palette || i >= header.clrUsed) return;
    palette[4 * i] = blue;
    palette[4 * i + 1] = green;
    palette[4 * i + 2] = red;
    palette[4 * i + 3] = alpha;
}

RgbQuad CRasterImage::GetPaletteEntry(int index) const {
    const std::uint8_t* palette = PaletteData();
    const unsigned i = static_cast<std::uint8_t>(index);
    // An absent palette or an out-of-range index yields an all-zero entry.
    if (!palette || i >= header.clrUsed) return {};
    return {palette[4 * i], palette[4 * i + 1], palette[4 * i + 2], palette[4 * i + 3]};
}

// A missing green array falls back to the reds and a missing blue array to the greens, so passing
// only reds gives a grey palette. The reserved bytes are left untouched and the count is clamped
// to the palette size.
void CRasterImage::LoadPaletteChannels(int count, const std::uint8_t* reds, const std::uint8_t* greens,
                                       const std::uint8_t* blues) {
    std::uint8_t* palette = PaletteData();
    if (!reds || !palette) return;
    if (!greens) greens = reds;
    if (!blues) blues = greens;
    const int n = std::min(count, PaletteSize());
    for (int i = 0; i < n; ++i) {
        palette[4 * i] = blues[i];
        palette[4 * i + 1] = greens[i];
        palette[4 * i + 2] = reds[i];
    }
}

// Source entries are red, green, blue; they are stored reversed into blue, green, red, with the
// reserved byte left as it was.
void CRasterImage::LoadPaletteTriplets(const std::uint8_t* bytes, int count) {
    std::uint8_t* palette = PaletteData();
    if (!bytes || !palette) return;
    const int n = std::min(count, PaletteSize());
    for (int i = 0; i < n; ++i) {
        palette[4 * i] = bytes[3 * i + 2];
        palette[4 * i + 1] = bytes[3 * i + 1];
        palette[4 * i + 2] = bytes[3 * i];
    }
}

// Entries are copied byte for byte in the palette's own blue, green, red, reserved order, clamped
// to the palette's byte size; CopyFrom relies on that clamp when it passes 256.
void CRasterImage::LoadPaletteQuads(const std::uint8_t* entries, int count) {
    std::uint8_t* palette = PaletteData();
    if (!entries || !palette || count <= 0) return;
    const std::uint64_t n = std::min<std::uint64_t>(std::uint64_t(count) * 4, PaletteBytes());
    std::memcpy(palette, entries, static_cast<std::size_t>(n));
}

// The integer step gives 255 for two entries (0, 255), 17 for sixteen and 1 for 256, so every ramp
// ends at 255.
void CRasterImage::FillGreyRamp() {
    std::uint8_t* palette = PaletteData();
    const int n = PaletteSize();
    if (!palette || n < 2) return;
    const int step = 255 / (n - 1);
    for (int i = 0; i < n; ++i) {
        const auto grey = static_cast<std::uint8_t>(i * step);
        palette[4 * i] = palette[4 * i + 1] = palette[4 * i + 2] = grey;
    }
}

// Uses squared RGB distance and ignores the reserved byte. The start value exceeds the largest
// possible distance (3 × 255² = 195075), so entry 0 wins if nothing is closer. An exact match
// returns at once, and ties keep the lower index.
std::uint8_t CRasterImage::NearestEntry(RgbQuad colour) const {
    const std::uint8_t* palette = PaletteData();
    if (!palette) return 0;
    long best = 200000;
    int bestIndex = 0;
    for (int i = 0; i < PaletteSize(); ++i) {
        const long db = long{palette[4 * i]} - colour.blue;
        const long dg = long{palette[4 * i + 1]} - colour.green;
        const long dr = long{palette[4 * i + 2]} - colour.red;
        const long d = db * db + dg * dg + dr * dr;
        if (d == 0) return static_cast<std::uint8_t>(i);
        if (d < best) {
            best = d;
            bestIndex = i;
        }
    }
    return static_cast<std::uint8_t>(bestIndex);
}

bool CRasterImage::Contains(int x, int y) const { return x >= 0 && y >= 0 && x < header.width && y < header.height; }

std::uint8_t CRasterImage::ReadIndex(int x, int y) const {
    if (!dib || header.clrUsed == 0) return 0;
    // Points outside the picture read as the transparent index when one is set, otherwise as 0.
    if (!Contains(x, y)) return transparentIndex != -1 ? static_cast<std::uint8_t>(transparentIndex) : 0;
    // y counts stored rows from the start of the pixel data, each rowStride bytes apart.
    const std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * rowStride;
    switch (header.bitCount) {
    case 8: return row[x];
    // At 4 bits the even pixel is the high nibble: x = 5 reads the low nibble of byte 2.
    case 4: return (x & 1) ? row[x / 2] & 0x0F : row[x / 2] >> 4;
    // At 1 bit the most significant bit comes first: x = 10 reads bit 5 of byte 1.
    default: return (row[x / 8] >> (7 - x % 8)) & 1;
    }
}

// Writes outside the picture or into a 24-bit image are ignored, and the index is masked to a
// nibble or a single bit to fit the depth.
void CRasterImage::WriteIndex(int x, int y, std::uint8_t index) {
    if (!dib || header.clrUsed == 0 || !Contains(x, y)) return;
    std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * rowStride;
    switch (header.bitCount) {
    case 8: row[x] = index; break;
    case 4:
        if (x & 1) row[x / 2] = static_cast<std::uint8_t>((row[x / 2] & 0xF0) | (index & 0x0F));
        else row[x / 2] = static_cast<std::uint8_t>((row[x / 2] & 0x0F) | ((index & 0x0F) << 4));
        break;
    default: {
        const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
        row[x / 8] = static_cast<std::uint8_t>((index & 1) ? (row[x / 8] | bit) : (row[x / 8] & ~bit));
        break;
    }
    }
}

// For a palette picture the colour is matched with NearestEntry; for 24 bits the three bytes are
// stored directly as blue, green, red.
void CRasterImage::WriteColour(int x, int y, std::uint32_t colour) {
    if (!dib || !Contains(x, y)) return;
    const RgbQuad quad{static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                       static_cast<std::uint8_t>(colour), 0};
    if (header.clrUsed != 0) {
        WriteIndex(x, y, NearestEntry(quad));
        return;
    }
    std::uint8_t* p = pixels + static_cast<std::ptrdiff_t>(y) * rowStride + 3 * static_cast<std::ptrdiff_t>(x);
    p[0] = quad.blue;
    p[1] = quad.green;
    p[2] = quad.red;
}

void CRasterImage::SwapRedBlue(std::uint8_t* row, std::size_t count) const {
    if (!row || header.clrUsed != 0) return;
    // Never works past one row's stride, and does nothing for palette pictures.
    const std::size_t n = std::min(count, static_cast<std::size_t>(std::max(rowStride, 0)));
    // Only whole groups: a group that would run past n lies in the row padding.
    CopyRedFirstAsBlueFirst(row, row, n);
}

// Widens 16- or 32-bit source rows into this 24-bit picture; any other combination is ignored.
void CRasterImage::ExpandPackedRows(const std::uint8_t* source, std::uint32_t redMask, std::uint32_t greenMask,
                                    std::uint32_t blueMask, int bitsPerPixel) {
    if (!dib || !source || header.bitCount != 24 || (bitsPerPixel != 16 && bitsPerPixel != 32)) return;
    const int width = header.width;
    const int height = header.height;
    if (bitsPerPixel == 16) {
        PackedChannels16 channels;
        channels.masks[0] = static_cast<std::uint16_t>(blueMask);
        channels.masks[1] = static_cast<std::uint16_t>(greenMask);
        channels.masks[2] = static_cast<std::uint16_t>(redMask);
        // For 5-6-5 masks (blue 0x001F, green 0x07E0, red 0xF800) the bit counts are 5, 6, 5 and
        // the shifts are 3, -3, -8, which moves each field to the top of its byte. This assumes
        // each mask is contiguous, with blue lowest and then green and red.
        const int b = std::popcount(channels.masks[0]);
        const int g = std::popcount(channels.masks[1]);
        const int r = std::popcount(channels.masks[2]);
        channels.shifts[0] = 8 - b;
        channels.shifts[1] = -(b + g - 8);
        channels.shifts[2] = -(b + g + r - 8);
        const auto widenOne = [&](const std::uint8_t* in, std::uint8_t* out) {
            const std::uint32_t w = in[0] | (std::uint32_t{in[1]} << 8);
            for (int c = 0; c < 3; ++c) out[c] = ShiftField(w & channels.masks[c], channels.shifts[c]);
        };
        // 16-bit source rows are padded to 4 bytes: a width of 3 needs 6 bytes, which rounds to 8.
        const std::size_t sourceStride = (static_cast<std::size_t>(width) + 1) / 2 * 4;
        const auto stride = static_cast<std::size_t>(rowStride);
        // Going from the last row down matters when the source is the block itself: each output
        // row starts at or after its source row, so the rows below are still unread when an upper
        // row is written.
        for (int y = height - 1; y >= 0; --y) {
            const std::uint8_t* in = source + static_cast<std::size_t>(y) * sourceStride;
            std::uint8_t* out = pixels + static_cast<std::size_t>(y) * stride;
            if (source == pixels) {
                // Rows read into the start of the block itself are widened
                // from the last pixel back, so no value is written over before
                // it is read.
                for (int x = width - 1; x >= 0; --x) widenOne(in + 2 * x, out + 3 * x);
            } else if (width > 0) {
                // The last pixel alone: the others may write a byte past their own.
                WidenPackedPixels16(in, out, static_cast<std::size_t>(width) - 1, channels);
                widenOne(in + 2 * (width - 1), out + 3 * (width - 1));
            }
        }
        return;
    }
    // At 32 bits the masks are ignored: the first three bytes of each four are copied as they
    // stand and the fourth is dropped.
    const std::size_t sourceStride = static_cast<std::size_t>(width) * 4;
    for (int y = height - 1; y >= 0; --y) {
        const std::uint8_t* in = source + static_cast<std::size_t>(y) * sourceStride;
        std::uint8_t* out = pixels + static_cast<std::ptrdiff_t>(y) * rowStride;
        for (int x = width - 1; x >= 0; --x) {
            out[3 * x] = in[4 * x];
            out[3 * x + 1] = in[4 * x + 1];
            out[3 * x + 2] = in[4 * x + 2];
        }
    }
}

// If the size is refused or memory runs out, the picture is left with no plane at all.
void CRasterImage::AddAlphaPlane(bool cleared) {
    DropAlphaPlane();
    if (!ImageSizeAllowed(header.width, header.height, 8)) return;
    const std::size_t bytes = static_cast<std::size_t>(header.width) * static_cast<std::size_t>(header.height);
    alphaPlane = static_cast<std::uint8_t*>(AllocateImageMemory(bytes, cleared));
}

void CRasterImage::DropAlphaPlane() {
    FreeImageMemory(alphaPlane);
    alphaPlane = nullptr;
}

void CRasterImage::SetAlphaAt(int x, int y, std::uint8_t alpha) {
    if (!alphaPlane || !Contains(x, y)) return;
    alphaPlane[static_cast<std::size_t>(y) * static_cast<std::size_t>(header.width) + static_cast<std::size_t>(x)] =
        alpha;
}

// The flipped rows are built in a new buffer, so on failure the old plane stays as it was.
bool CRasterImage::MirrorAlphaPlane() {
    if (!alphaPlane) return false;
    const std::size_t width = static_cast<std::size_t>(std::max(header.width, 0));
    const std::size_t height = static_cast<std::size_t>(std::max(header.height, 0));
    auto* mirrored = static_cast<std::uint8_t*>(AllocateImageMemory(width * height));
    if (!mirrored) return false;
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t j = 0; j < width; ++j) mirrored[y * width + j] = alphaPlane[y * width + width - 1 - j];
    FreeImageMemory(alphaPlane);
    alphaPlane = mirrored;
    return true;
}

// Without copyPixels only the palette is copied and the rows stay cleared. If allocation fails,
// the description has been copied but the image is empty.
void CRasterImage::CopyFrom(const CRasterImage& other, bool copyPixels, bool copyAlpha) {
    if (&other == this) return;
    CopyDescription(other);
    if (!other.dib) {
        // Copying an empty image gives an empty image.
        FreeBuffers();
        return;
    }
    // These are set before Allocate so that the header it writes into the block carries the other
    // picture's resolution.
    header.xPelsPerMeter = other.header.xPelsPerMeter;
    header.yPelsPerMeter = other.header.yPelsPerMeter;
    if (!Allocate(other.header.width, other.header.height, other.header.bitCount, other.formatCode)) return;
    // Copies header and palette bytes too; both blocks have the same dimensions and depth, so
    // BlockBytes matches.
    if (copyPixels) std::memcpy(dib, other.dib, static_cast<std::size_t>(BlockBytes()));
    else LoadPaletteQuads(other.PaletteData(), 256);
    if (copyAlpha && other.alphaPlane) {
        AddAlphaPlane();
        if (alphaPlane)
            std::memcpy(alphaPlane, other.alphaPlane,
                        static_cast<std::size_t>(header.width) * static_cast<std::size_t>(header.height));
    }
}

void CRasterImage::CopyDescription(const CRasterImage& other) {
    formatCode = other.formatCode;
    std::memcpy(lastError, other.lastError, sizeof lastError);
    transparentIndex = other.transparentIndex;
    transparentColour = other.transparentColour;
    pageIndex = other.pageIndex;
    pageCount = other.pageCount;
    frameDelay = other.frameDelay;
    dpiX = other.dpiX;
    dpiY = other.dpiY;
    paletteAlpha = other.paletteAlpha;
}

// Pointers are nulled without being freed; this is used only after TakeOver has moved them away.
void CRasterImage::ResetDescription() {
    header = BitmapInfoHeader{};
    rowStride = 0;
    pixels = nullptr;
    dib = nullptr;
    alphaPlane = nullptr;
    lastError[0] = '\0';
    transparentIndex = -1;
    transparentColour = {};
    pageIndex = pageCount = frameDelay = 0;
    dpiX = dpiY = 0;
    paletteAlpha = false;
}

// Buffers are moved rather than copied, and the other image is reset so that each buffer keeps a
// single owner that frees it.
void CRasterImage::TakeOver(CRasterImage& other) {
    if (&other == this) return;
    FreeBuffers();
    header = other.header;
    rowStride = other.rowStride;
    dib = other.dib;
    pixels = other.pixels;
    alphaPlane = other.alphaPlane;
    CopyDescription(other);
    other.ResetDescription();
}

void CRasterImage::SetHorizontalDpi(int dpi) {
    dpiX = dpi;
    header.xPelsPerMeter = PelsPerMeter(dpi);
}

void CRasterImage::SetVerticalDpi(int dpi) {
    dpiY = dpi;
    header.yPelsPerMeter = PelsPerMeter(dpi);
}

RgbQuad CRasterImage::TransparentColour() const {
    // A palette picture with a transparent index takes its colour from that palette entry.
    if (header.bitCount < 24 && transparentIndex != -1) return GetPaletteEntry(transparentIndex);
    return transparentColour;
}

void CRasterImage::SetLastError(std::string_view message) {
    // The text is cut to 255 bytes so there is always room for the terminator.
    const std::size_t n = std::min(message.size(), sizeof lastError - 1);
    std::memcpy(lastError, message.data(), n);
    lastError[n] = '\0';
}

}  // namespace velquor
