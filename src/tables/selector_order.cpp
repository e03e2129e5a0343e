#include "tables/selector_order.h"

#include <algorithm>
#include <numeric>

namespace velquor {
namespace {

// The simple case folding of the letters table names are written in: Latin
// (with its accented letters), Greek and Cyrillic. Other characters stand for
// themselves.
char16_t FoldCase(char16_t c) {
    if (c < 0x80) return (c >= u'A' && c <= u'Z') ? char16_t(c + 0x20) : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return char16_t(c + 0x20);
    if (c == 0xB5) return 0x3BC;  // micro sign: Greek mu
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x130) return u'i';  // I with dot above folds with its own dot left out
        if (c == 0x178) return 0xFF;
        if (c == 0x17F) return u's';
        // Pairs begin on an even code point, except in 0139-0148 and 0179-017E.
        const bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (c == 0x138 || c == 0x149) return c;
        const bool upper = oddPairs ? (c % 2 == 1) : (c % 2 == 0);
        return upper ? char16_t(c + 1) : c;
    }
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return char16_t(c + 0x20);
    if (c == 0x3C2) return 0x3C3;  // final sigma
    if (c >= 0x410 && c <= 0x42F) return char16_t(c + 0x20);
    if (c >= 0x400 && c <= 0x40F) return char16_t(c + 0x50);
    return c;
}

}  // namespace

int CompareTableNames(std::u16string_view a, std::u16string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const char16_t x = FoldCase(a[i]), y = FoldCase(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::vector<std::size_t> SelectorOrder(const std::vector<std::u16string>& names) {
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&names](std::size_t a, std::size_t b) { return CompareTableNames(names[a], names[b]) < 0; });
    return order;
}

}  // namespace velquor
