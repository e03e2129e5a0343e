// A hit's text cut to its place around the match: the match shown whatever
// the length of the line, ellipses where the text was cut.

#include "core/search/hit_excerpt.h"

#include "core/text/text_codec.h"

#include <gtest/gtest.h>

namespace velquor {
namespace {

std::u16string Units(const std::string& utf8) {
    std::u16string units;
    EXPECT_TRUE(Utf8ToUtf16(utf8, units));
    return units;
}

// The excerpt with its match in brackets, UTF-8.
std::string Shown(const HitExcerpt& excerpt) {
    std::u16string text = excerpt.text;
    EXPECT_LE(excerpt.matchBegin + excerpt.matchLength, text.size());
    text.insert(excerpt.matchBegin + excerpt.matchLength, u"]");
    text.insert(excerpt.matchBegin, u"[");
    return Utf16ToUtf8(text);
}

TEST(HitExcerpt, CutsAroundTheMatch) {
    const std::string digits = "0123456789abcdefghijklmnopqrstuvwxyz";  // 36 units
    struct Case {
        const char* name;
        std::string text;
        std::size_t begin, length, maxLength;
        std::string shown;
    } cases[] = {
        {"text that fits is kept whole", "Scout\t10", 6, 2, 8, "Scout\t[10]"},
        {"a match at the start: the cut is behind it", digits, 0, 2, 10, "[01]2345678\u2026"},
        {"a match at the end: the cut is before it", digits, 34, 2, 10, "\u2026rstuvwx[yz]"},
        {"a match in the middle: a third of the room before it", digits, 20, 2, 12, "\u2026hij[kl]mnopq\u2026"},
        {"a match near the end: the room left goes before it", digits, 30, 2, 12, "\u2026pqrst[uv]wxyz"},
        {"a match longer than the room shows its beginning", digits, 10, 20, 8, "\u2026[abcdef]\u2026"},
        {"a match running to the end, longer than the room", digits, 20, 16, 8, "\u2026[klmnop]\u2026"},
        {"an empty match shows its place", digits, 18, 0, 8, "\u2026gh[]ijkl\u2026"},
        {"a place past the text counts as its end", "abcdef", 9, 4, 3, "\u2026ef[]"},
        {"the smallest room still shows the match", digits, 18, 1, 0, "\u2026[i]\u2026"},
    };
    for (const Case& c : cases) {
        const HitExcerpt excerpt = ExcerptAroundMatch(Units(c.text), c.begin, c.length, c.maxLength);
        EXPECT_EQ(Shown(excerpt), c.shown) << c.name;
        EXPECT_LE(excerpt.text.size(), std::max<std::size_t>(c.maxLength, 3)) << c.name;
    }
}

TEST(HitExcerpt, KeepsSurrogatePairsWhole) {
    // "𝄞" (two units) before and after the match, at the cut on either side.
    const std::u16string text = u"xxxxxxxx\U0001D11Eab\U0001D11Eyyyyyyyy";
    // From the least room that holds the match between two ellipses.
    for (std::size_t maxLength = 4; maxLength < text.size(); ++maxLength) {
        const HitExcerpt excerpt = ExcerptAroundMatch(text, 10, 2, maxLength);
        const std::u16string& units = excerpt.text;
        for (std::size_t i = 0; i < units.size(); ++i) {
            const bool high = units[i] >= 0xD800 && units[i] <= 0xDBFF;
            const bool low = units[i] >= 0xDC00 && units[i] <= 0xDFFF;
            if (high) {
                EXPECT_TRUE(i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) << maxLength;
            }
            if (low) {
                EXPECT_TRUE(i > 0 && units[i - 1] >= 0xD800 && units[i - 1] <= 0xDBFF) << maxLength;
            }
        }
        EXPECT_EQ(excerpt.text.substr(excerpt.matchBegin, excerpt.matchLength), u"ab") << maxLength;
    }
}

}  // namespace
}  // namespace velquor
