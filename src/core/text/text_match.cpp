/*
 * Case-insensitive matching folds the needle once in the constructor and folds each text character
 * as it is compared, while case-sensitive searches go to std::u16string_view::find. ReplaceAll and
 * FindBefore build on Find and MatchesAt.
 */
#include "core/text/text_match.h"

#include "core/text/case_folding.h"

#include <algorithm>

namespace velquor {

CTextMatcher::CTextMatcher(std::u16string_view needle, bool matchCase) : m_needle(needle), m_matchCase(matchCase) {
    if (!m_matchCase)
        for (char16_t& c : m_needle) c = FoldCase(c);
}

// Reads from text[at] through the needle's length without bounds checks; callers keep at no
// greater than text.size() minus that length.
bool CTextMatcher::MatchesAt(std::u16string_view text, std::size_t at) const {
    for (std::size_t i = 0; i < m_needle.size(); ++i) {
        const char16_t c = m_matchCase ? text[at + i] : FoldCase(text[at + i]);
        if (c != m_needle[i]) return false;
    }
    return true;
}

std::size_t CTextMatcher::Find(std::u16string_view text, std::size_t from) const {
    if (m_needle.empty() || m_needle.size() > text.size()) return kNoHit;
    if (m_matchCase) return text.find(m_needle, from);
    const std::size_t last = text.size() - m_needle.size();
    const char16_t first = m_needle[0];
    // A from past last skips the loop and gives kNoHit; comparing the first folded character
    // before MatchesAt rules out most positions cheaply.
    for (std::size_t at = from; at <= last; ++at)
        if (FoldCase(text[at]) == first && MatchesAt(text, at)) return at;
    return kNoHit;
}

std::u16string CTextMatcher::ReplaceAll(std::u16string_view text, std::u16string_view replacement,
                                        std::size_t* count) const {
    std::u16string out;
    std::size_t hits = 0, from = 0;
    for (std::size_t at = Find(text, 0); at != kNoHit; at = Find(text, from)) {
        out.append(text.substr(from, at - from)).append(replacement);
        // Searching on from the end of each hit keeps hits apart: needle "aa" gives two hits in
        // "aaaa", and one hit plus a trailing "a" in "aaa".
        from = at + m_needle.size();
        ++hits;
    }
    out.append(text.substr(from));
    if (count) *count = hits;
    return out;
}

std::size_t CTextMatcher::FindBefore(std::u16string_view text, std::size_t before) const {
    if (m_needle.empty() || m_needle.size() > text.size() || before == 0) return kNoHit;
    // The scan starts at the last position where a whole needle fits, so a hit may run past
    // before; with text size 10, needle 3 and before 9 it starts at 7.
    for (std::size_t at = std::min(before - 1, text.size() - m_needle.size()) + 1; at-- > 0;)
        if (MatchesAt(text, at)) return at;
    return kNoHit;
}

}  // namespace velquor
