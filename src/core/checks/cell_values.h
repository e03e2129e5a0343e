#pragma once
// What the checks ask of a cell's text, alike for 8-bit and UTF-16 documents:
// whether it holds a number, and a hash of the characters it shows (an 8-bit
// cell through the code page), so that cells of both kinds compare by hash.

#include "core/platform/code_page.h"

#include <cstdint>
#include <string_view>

namespace velquor {

// A number as tables hold them: spaces around it, a sign, digits with at
// most one decimal point (at least one digit), an exponent or a percent sign
// ("-1", "+2", "0.25", ".5", "1e6", "5%").
template <class Ch>
bool IsNumberCell(std::basic_string_view<Ch> cell) {
    std::size_t i = 0, end = cell.size();
    while (i < end && cell[i] == Ch(' ')) ++i;
    while (end > i && cell[end - 1] == Ch(' ')) --end;
    if (i < end && (cell[i] == Ch('+') || cell[i] == Ch('-'))) ++i;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < end && cell[i] >= Ch('0') && cell[i] <= Ch('9')) ++i;
        return i - from;
    };
    std::size_t count = digits();
    if (i < end && cell[i] == Ch('.')) {
        ++i;
        count += digits();
    }
    if (count == 0) return false;
    if (i < end && (cell[i] == Ch('e') || cell[i] == Ch('E'))) {
        ++i;
        if (i < end && (cell[i] == Ch('+') || cell[i] == Ch('-'))) ++i;
        if (digits() == 0) return false;
    }
    if (i < end && cell[i] == Ch('%')) ++i;
    return i == end;
}

template <class Ch>
std::uint64_t CellHash(std::basic_string_view<Ch> cell) {
    std::uint64_t hash = 0xcbf29ce484222325ull ^ cell.size();
    for (const Ch c : cell) {
        char16_t unit;
        if constexpr (sizeof(Ch) == 1) {
            const unsigned char byte = static_cast<unsigned char>(c);
            unit = byte < 0x80 || byte > 0x9F ? char16_t(byte) : CodePageToUnicode(byte);
        } else {
            unit = c;
        }
        hash = (hash ^ unit) * 0x100000001b3ull;
    }
    return hash ^ (hash >> 29);
}

}  // namespace velquor
