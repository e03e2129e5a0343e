#pragma once
// The one size check every decoder makes before it allocates a picture or a
// working buffer whose size comes from a file: sizes in 64 bits, at most
// 2^28 pixels, no buffer over 1 GiB. A decoder fails with its own allocation
// message when a check says no.

#include <cstdint>

namespace velquor {

inline constexpr std::uint64_t kMaxImagePixels = std::uint64_t{1} << 28;
inline constexpr std::uint64_t kMaxImageBufferBytes = std::uint64_t{1} << 30;

// True when a width x height picture of bitsPerPixel bits (rows padded to
// 4 bytes) may be allocated: neither side negative, at most kMaxImagePixels
// pixels, and its rows at most kMaxImageBufferBytes.
bool ImageSizeAllowed(std::int64_t width, std::int64_t height, int bitsPerPixel);

// True when a working buffer of itemCount items of itemBytes bytes each stays
// within kMaxImageBufferBytes (the product is checked for overflow).
bool BufferSizeAllowed(std::uint64_t itemCount, std::uint64_t itemBytes = 1);

}  // namespace velquor
