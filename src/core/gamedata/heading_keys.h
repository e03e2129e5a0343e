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

class CHeadingKeys {
public:
    // The headings must stay where they are while the object is used.
    std::vector<std::uint32_t> Number(const std::vector<std::u16string_view>& headings);
    std::size_t Count() const { return m_count; }

private:
    std::unordered_map<std::u16string_view, std::uint32_t> m_headings;  // heading -> its number
    std::vector<std::vector<std::uint32_t>> m_keysOfHeading;            // per heading, the key of each use
    std::vector<std::uint32_t> m_uses;                                  // per heading, within the list being numbered
    std::uint32_t m_count = 0;
};

}  // namespace velquor
