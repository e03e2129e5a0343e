#include "core/platform/code_page.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace velquor {
namespace {

// 0x80..0x9F; the unassigned 0x81, 0x8D, 0x8F, 0x90 and 0x9D map to themselves.
constexpr std::array<char16_t, 32> kHighControls = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char16_t CodePageToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
    return byte;
}

std::optional<unsigned char> UnicodeToCodePage(char16_t character) {
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) return static_cast<unsigned char>(character);
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == character) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

std::string CodePageToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char b : bytes) AppendUtf8(out, CodePageToUnicode(static_cast<unsigned char>(b)));
    return out;
}

std::u16string CodePageToUtf16(std::string_view bytes) {
    std::u16string units;
    units.reserve(bytes.size());
    // Piece by piece, so the text is written once rather than zeroed first:
    // each byte as its own character in blocks of a fixed size (which the
    // compiler turns into vector code), then in a block holding a byte of
    // 0x80 or above, those of 0x80 to 0x9F mapped.
    constexpr std::size_t kBlock = 32;
    char16_t piece[4096];
    const auto mapHigh = [&piece](const unsigned char* from, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            if (from[i] - 0x80u < 0x20u) piece[i] = kHighControls[from[i] - 0x80];
    };
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t count = std::min(bytes.size() - at, std::size(piece));
        const unsigned char* from = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        std::size_t i = 0;
        for (; i + kBlock <= count; i += kBlock) {
            unsigned char high = 0;
            for (std::size_t j = 0; j < kBlock; ++j) {
                piece[i + j] = from[i + j];
                high |= from[i + j];
            }
            if (high & 0x80) mapHigh(from, i, i + kBlock);
        }
        for (std::size_t j = i; j < count; ++j) piece[j] = from[j];
        mapHigh(from, i, count);
        units.append(piece, count);
        at += count;
    }
    return units;
}

}  // namespace velquor
