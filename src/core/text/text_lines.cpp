/*
 * Builds a table of line starts for 16-bit or 8-bit text and answers which line a position lies in
 * by a binary search over that table.
 */
#include "core/text/text_lines.h"

#include <algorithm>
#include <cstring>

namespace velquor {

CLineNumbers::CLineNumbers(std::u16string_view text) {
    m_starts.push_back(0);
    // Each line end pushes the position after it, so a text that ends in a line end gets a final
    // start equal to its size, which is the empty last line.
    for (std::size_t end = TextLineEnd<char16_t>(text, 0); end < text.size();
         end = TextLineEnd<char16_t>(text, m_starts.back()))
        m_starts.push_back(end + TextLineEndLength<char16_t>(text, end));
}

CLineNumbers::CLineNumbers(std::string_view text) {
    m_starts.push_back(0);
    // The next CR and the next LF, each found by memchr.
    const auto next = [&](char c, std::size_t from) {
        const void* hit = from < text.size() ? std::memchr(text.data() + from, c, text.size() - from) : nullptr;
        return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : text.size();
    };
    std::size_t cr = next('\r', 0), lf = next('\n', 0);
    while (cr < text.size() || lf < text.size()) {
        const std::size_t end = std::min(cr, lf);
        // A CR with an LF right after it is one two-character end; after each end, only the search
        // whose hit was passed is run again.
        const std::size_t start = end + (end == cr && lf == cr + 1 && lf < text.size() ? 2 : 1);
        m_starts.push_back(start);
        if (cr < start) cr = next('\r', start);
        if (lf < start) lf = next('\n', start);
    }
}

std::size_t CLineNumbers::LineOf(std::size_t at) const {
    return static_cast<std::size_t>(std::upper_bound(m_starts.begin(), m_starts.end(), at) - m_starts.begin());
}

}  // namespace velquor
