#pragma once
// Lines as the text view counts them: a line ends at CR LF, a lone CR or a
// lone LF, and in UTF-16 text also at U+2029, U+FDD0 and U+FDD1; after the
// last line end an empty last line follows. Line numbers count from 1.

#include <cstddef>
#include <string_view>
#include <vector>

namespace velquor {

// Where the line that begins at from ends (its line end, or the text's end).
template <class Ch>
std::size_t TextLineEnd(std::basic_string_view<Ch> text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i) {
        const char16_t c = static_cast<char16_t>(text[i]);
        if (c == u'\r' || c == u'\n') return i;
        if constexpr (sizeof(Ch) == 2) {
            if (c == u'\u2029' || c == u'\uFDD0' || c == u'\uFDD1') return i;
        }
    }
    return text.size();
}

// The length of the line end at position at (which is one).
template <class Ch>
std::size_t TextLineEndLength(std::basic_string_view<Ch> text, std::size_t at) {
    return text[at] == Ch('\r') && at + 1 < text.size() && text[at + 1] == Ch('\n') ? 2 : 1;
}

// The line of any position of a text, from a table of where lines begin.
class CLineNumbers {
public:
    explicit CLineNumbers(std::u16string_view text);
    // The same for 8-bit text, one character a byte (no U+2029 among them).
    explicit CLineNumbers(std::string_view text);
    // The line that holds position at (a position past the end: the last line).
    std::size_t LineOf(std::size_t at) const;
    std::size_t Count() const { return m_starts.size(); }

private:
    std::vector<std::size_t> m_starts;
};

}  // namespace velquor
