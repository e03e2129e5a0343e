#pragma once
// The part of a hit's cell or line that is shown: a text too long for its
// place is cut around the match, with an ellipsis where it was cut, so the
// match stays visible however long the line is.

#include <cstddef>
#include <string>
#include <string_view>

namespace velquor {

struct HitExcerpt {
    std::u16string text;  // ellipses included
    std::size_t matchBegin = 0;
    std::size_t matchLength = 0;
};

// At most maxLength UTF-16 units of text (ellipses counted), holding as much
// of the match (matchBegin, matchLength in text's units) as fits, with some of
// the text before it and the rest of the room after it. A match longer than
// the room shows its beginning. No surrogate pair is cut in two. Text that
// fits is returned whole; a maxLength below 3 counts as 3.
HitExcerpt ExcerptAroundMatch(std::u16string_view text, std::size_t matchBegin, std::size_t matchLength,
                              std::size_t maxLength);

}  // namespace velquor
