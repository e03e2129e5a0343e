#pragma once
// Numbers for headings as the comparison pairs them: the n-th use of a
// heading in one list gets the same number as the n-th use of that heading in
// any other list numbered by the same object.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velquor {

template <class Ch>
class CHeadingKeys {
public:
    // The headings must stay where they are while the object is used.
    std::vector<std::uint32_t> Number(const std::vector<std::basic_string_view<Ch>>& headings);
    std::size_t Count() const { return m_count; }

private:
    std::unordered_map<std::basic_string_view<Ch>, std::uint32_t> m_headings;  // heading -> its number
    std::vector<std::uint32_t> m_firstKey;                                     // per heading, the key of its first use
    std::unordered_map<std::uint64_t, std::uint32_t> m_laterKeys;              // heading and later use -> key
    std::vector<std::uint32_t> m_uses;  // per heading, within the list being numbered
    std::uint32_t m_count = 0;
};

}  // namespace velquor
