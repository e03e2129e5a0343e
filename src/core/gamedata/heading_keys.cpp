#include "core/gamedata/heading_keys.h"

namespace velquor {

std::vector<std::uint32_t> CHeadingKeys::Number(const std::vector<std::u16string_view>& headings) {
    std::vector<std::uint32_t> keys;
    keys.reserve(headings.size());
    std::vector<std::uint32_t> used;  // headings whose uses to clear afterwards
    for (std::u16string_view heading : headings) {
        const std::uint32_t number = m_headings.emplace(heading, std::uint32_t(m_headings.size())).first->second;
        if (number >= m_uses.size()) m_uses.resize(number + 1, 0);
        if (m_uses[number] == 0) used.push_back(number);
        const std::uint64_t use = m_uses[number]++;
        const std::uint64_t key = std::uint64_t(number) << 32 | use;
        keys.push_back(m_keys.emplace(key, std::uint32_t(m_keys.size())).first->second);
    }
    for (std::uint32_t number : used) m_uses[number] = 0;
    return keys;
}

}  // namespace velquor
