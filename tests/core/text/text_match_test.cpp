/*
 * Tests CTextMatcher: Find returns the first hit at or after an index, FindBefore the last hit
 * that starts before it, and ReplaceAll replaces every hit and counts them. Without matchCase,
 * case folding covers letters beyond ASCII such as É, Ł, Ó and Ź. An empty needle never matches.
 */
#include "core/text/text_match.h"

#include <gtest/gtest.h>

namespace velquor {
namespace {

TEST(TextMatcher, FindsForwardAndBackIgnoringCaseUnlessAsked) {
    struct Case {
        std::u16string needle;
        bool matchCase;
        std::u16string text;
        std::size_t from;
        std::size_t first;   // Find(text, from)
        std::size_t before;  // FindBefore(text, from)
    } cases[] = {
        {u"ab", false, u"xAbyab", 0, 1, CTextMatcher::kNoHit},
        {u"ab", false, u"xAbyab", 2, 4, 1},
        {u"ab", true, u"xAbyab", 0, 4, CTextMatcher::kNoHit},
        {u"AB", true, u"xAbyab", 0, CTextMatcher::kNoHit, CTextMatcher::kNoHit},
        {u"\u00e9t\u00e9", false, u"\u00c9T\u00c9", 0, 0, CTextMatcher::kNoHit},
        {u"\u0142\u00f3d\u017a", false, u"x\u0141\u00d3D\u0179", 0, 1, CTextMatcher::kNoHit},
        {u"ab", false, u"ab", 6, CTextMatcher::kNoHit, 0},
        {u"aa", false, u"aaaa", 3, CTextMatcher::kNoHit, 2},
        {u"long needle", false, u"short", 0, CTextMatcher::kNoHit, CTextMatcher::kNoHit},
    };
    // FindBefore counts a hit by where it starts: in "aaaa" from 3 it returns 2 although that hit
    // runs to 4, and from 6 in "ab" it returns 0; Find from 3 there has only one unit left, so no
    // hit.
    for (const Case& c : cases) {
        const CTextMatcher matcher(c.needle, c.matchCase);
        EXPECT_EQ(matcher.Find(c.text, c.from), c.first);
        EXPECT_EQ(matcher.FindBefore(c.text, c.from), c.before);
    }
}

TEST(TextMatcher, AnEmptyNeedleMatchesNothing) {
    // Empty needle: IsEmpty holds and neither matching nor searching finds anything.
    const CTextMatcher matcher(u"", false);
    EXPECT_TRUE(matcher.IsEmpty());
    EXPECT_FALSE(matcher.Matches(u"anything"));
    EXPECT_EQ(matcher.FindBefore(u"anything", 8), CTextMatcher::kNoHit);
}

TEST(TextMatcher, ReplacesEveryHitLeftToRight) {
    struct Case {
        std::u16string needle;
        bool matchCase;
        std::u16string text, replacement, out;
        std::size_t count;
    } cases[] = {
        {u"ab", false, u"AB ab aB", u"x", u"x x x", 3},   {u"ab", true, u"AB ab aB", u"x", u"AB x aB", 1},
        {u"aa", false, u"aaa", u"b", u"ba", 1},            // hits do not overlap
        {u"a", false, u"banana", u"aa", u"baanaanaa", 3},  // the replacement is not searched again
        {u"z", false, u"banana", u"y", u"banana", 0},     {u"", false, u"banana", u"y", u"banana", 0},
    };
    // count is preset to 99 so the test shows it is set to 0 when nothing matches, including with
    // an empty needle.
    for (const Case& c : cases) {
        std::size_t count = 99;
        EXPECT_EQ(CTextMatcher(c.needle, c.matchCase).ReplaceAll(c.text, c.replacement, &count), c.out);
        EXPECT_EQ(count, c.count);
    }
}

}  // namespace
}  // namespace velquor
