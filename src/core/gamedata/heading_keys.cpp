#include "core/gamedata/heading_keys.h"

namespace velquor {

std::vector<std::uint32_t> CHeadingKeys::Number(const std::vector<std::u16string_view>& headings) {
    std::vector<std::uint32_t> keys;
    keys.reserve(headings.size());
    std::vector<std::uint32_t> used;  // headings whose uses to clear afterwards
    for (std::u16string_view heading : headings) {
        const auto found = m_headings.emplace(heading, std::uint32_t(m_keysOfHeading.size()));
        if (found.second) {
            m_keysOfHeading.emplace_back();
            m_uses.push_back(0);
        }
        const std::uint32_t number = found.first->second;
        if (m_uses[number] == 0) used.push_back(number);
        const std::uint32_t use = m_uses[number]++;
        std::vector<std::uint32_t>& ofHeading = m_keysOfHeading[number];
        if (use == ofHeading.size()) ofHeading.push_back(m_count++);
        keys.push_back(ofHeading[use]);
    }
    for (std::uint32_t number : used) m_uses[number] = 0;
    return keys;
}

}  // namespace velquor
