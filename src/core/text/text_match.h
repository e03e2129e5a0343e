#pragma once
// The rule by which Find and the row filter match a text: it holds the text
// looked for, with letter case ignored unless asked otherwise.

#include <cstddef>
#include <string>
#include <string_view>

namespace velquor {

class CTextMatcher {
public:
    static constexpr std::size_t kNoHit = std::u16string_view::npos;

    CTextMatcher() = default;
    CTextMatcher(std::u16string_view needle, bool matchCase);

    // An empty needle matches nothing.
    bool IsEmpty() const { return m_needle.empty(); }
    std::size_t Length() const { return m_needle.size(); }

    // True when text holds the needle.
    bool Matches(std::u16string_view text) const { return Find(text, 0) != kNoHit; }
    // The first hit that begins at or after from, or kNoHit.
    std::size_t Find(std::u16string_view text, std::size_t from) const;
    // The last hit that begins before `before`, or kNoHit.
    std::size_t FindBefore(std::u16string_view text, std::size_t before) const;

    // text with every hit, left to right and not overlapping, replaced by
    // replacement; *count (when given) gets how many there were.
    std::u16string ReplaceAll(std::u16string_view text, std::u16string_view replacement,
                              std::size_t* count = nullptr) const;

private:
    bool MatchesAt(std::u16string_view text, std::size_t at) const;

    std::u16string m_needle;  // folded unless case matters
    bool m_matchCase = false;
};

}  // namespace velquor
