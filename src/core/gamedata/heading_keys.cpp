/*
 * Number gives each heading a key that stays the same across calls: a heading's first use in a
 * list gets its first key, and its n-th repeat gets a key stored under the heading's number and
 * the use count. For ["a","b","a"] the keys are 0, 1, 2. A later ["b","a","a"] then gives 1, 0, 2.
 */
#include "core/gamedata/heading_keys.h"

namespace velquor {

template <class Ch>
std::vector<std::uint32_t> CHeadingKeys<Ch>::Number(const std::vector<std::basic_string_view<Ch>>& headings) {
    std::vector<std::uint32_t> keys;
    keys.reserve(headings.size());
    std::vector<std::uint32_t> used;  // headings whose uses to clear afterwards
    for (std::basic_string_view<Ch> heading : headings) {
        // Most headings are used once: their first key is kept apart from the rest.
        const auto found = m_headings.emplace(heading, std::uint32_t(m_firstKey.size()));
        if (found.second) {
            m_firstKey.push_back(m_count++);
            m_uses.push_back(0);
        }
        const std::uint32_t number = found.first->second;
        if (m_uses[number] == 0) used.push_back(number);
        const std::uint32_t use = m_uses[number]++;
        if (use == 0) {
            keys.push_back(m_firstKey[number]);
            continue;
        }
        // The map key packs the heading's number into the high 32 bits and the use count into the
        // low bits.
        const auto later = m_laterKeys.emplace(std::uint64_t(number) << 32 | use, m_count);
        if (later.second) ++m_count;
        keys.push_back(later.first->second);
    }
    // Use counts are reset only for the headings this list touched, so the next call counts from
    // zero.
    for (std::uint32_t number : used) m_uses[number] = 0;
    return keys;
}

template class CHeadingKeys<char>;
template class CHeadingKeys<char16_t>;

}  // namespace velquor
