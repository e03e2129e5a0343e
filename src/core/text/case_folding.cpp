#include "core/text/case_folding.h"

namespace velquor {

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

}  // namespace velquor
