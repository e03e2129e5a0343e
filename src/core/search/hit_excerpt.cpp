#include "core/search/hit_excerpt.h"

#include <algorithm>

namespace velquor {
namespace {

constexpr char16_t kEllipsis = u'\u2026';
constexpr std::size_t kShortest = 3;

bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Moves a cut that would fall inside a surrogate pair to the pair's start.
std::size_t KeepPairs(std::u16string_view text, std::size_t at) {
    return at > 0 && at < text.size() && IsLowSurrogate(text[at]) ? at - 1 : at;
}

}  // namespace

HitExcerpt ExcerptAroundMatch(std::u16string_view text, std::size_t matchBegin, std::size_t matchLength,
                              std::size_t maxLength) {
    matchBegin = std::min(matchBegin, text.size());
    matchLength = std::min(matchLength, text.size() - matchBegin);
    maxLength = std::max(maxLength, kShortest);
    if (text.size() <= maxLength) return {std::u16string(text), matchBegin, matchLength};

    // Room for the text, the ellipses aside; a third of what the match
    // leaves goes before it, more when the text ends soon after it.
    const std::size_t matchEnd = matchBegin + matchLength;
    std::size_t room = maxLength - (matchBegin > 0 ? 1 : 0);
    std::size_t begin = matchBegin;
    if (matchLength < room) {
        const std::size_t spare = room - matchLength;
        const std::size_t after = text.size() - matchEnd;
        const std::size_t wantedBefore = after < spare ? spare - after : spare / 3;
        begin = matchBegin - std::min(matchBegin, wantedBefore);
        if (begin == 0) room = maxLength;  // no ellipsis in front after all
    }
    begin = KeepPairs(text, begin);
    std::size_t end = std::min(text.size(), begin + room);
    if (end < text.size()) end = KeepPairs(text, end - 1);  // the ellipsis behind takes one unit

    HitExcerpt excerpt;
    if (begin > 0) excerpt.text += kEllipsis;
    excerpt.matchBegin = excerpt.text.size() + (matchBegin - std::min(matchBegin, begin));
    excerpt.text.append(text.substr(begin, end - begin));
    if (end < text.size()) excerpt.text += kEllipsis;
    const std::size_t shownEnd = std::min(matchEnd, end);
    excerpt.matchLength = shownEnd > matchBegin ? shownEnd - std::max(matchBegin, begin) : 0;
    if (excerpt.matchLength == 0) excerpt.matchBegin = std::min(excerpt.matchBegin, excerpt.text.size());
    return excerpt;
}

}  // namespace velquor
