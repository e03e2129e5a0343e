#include "core/text/text_lines.h"

#include <algorithm>

namespace velquor {

CLineNumbers::CLineNumbers(std::u16string_view text) {
    m_starts.push_back(0);
    for (std::size_t end = TextLineEnd<char16_t>(text, 0); end < text.size();
         end = TextLineEnd<char16_t>(text, m_starts.back()))
        m_starts.push_back(end + TextLineEndLength<char16_t>(text, end));
}

std::size_t CLineNumbers::LineOf(std::size_t at) const {
    return static_cast<std::size_t>(std::upper_bound(m_starts.begin(), m_starts.end(), at) - m_starts.begin());
}

}  // namespace velquor
