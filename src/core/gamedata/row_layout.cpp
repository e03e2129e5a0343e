/*
 * Merges the layouts of several sides against a base, region by region. An untouched region adds
 * the base keys. A changed region adds the one range all changing sides agree on, or else every
 * changing side's range in side order, then the base range as a fallback place. A last pass keeps
 * one place per key: its first place given by a side, or else its first place of any kind.
 */
#include "core/gamedata/row_layout.h"

#include <algorithm>
#include <unordered_set>

namespace velquor {
namespace {

using Keys = std::vector<std::uint32_t>;

bool SameRange(const Keys& a, std::size_t aBegin, std::size_t aEnd, const Keys& b, std::size_t bBegin,
               std::size_t bEnd) {
    return aEnd - aBegin == bEnd - bBegin &&
           std::equal(a.begin() + std::ptrdiff_t(aBegin), a.begin() + std::ptrdiff_t(aEnd),
                      b.begin() + std::ptrdiff_t(bBegin));
}

}  // namespace

Keys LayOutRows(const std::vector<SequenceRegion>& regions, const Keys& base, const std::vector<Keys>& sides,
                std::size_t keyCount, std::vector<Keys>& orderConflicts) {
    struct Placed {
        std::uint32_t key;
        bool bySide;
    };
    std::vector<Placed> placed;
    placed.reserve(base.size());
    for (const SequenceRegion& region : regions) {
        const auto place = [&](const Keys& keys, std::size_t begin, std::size_t end, bool bySide) {
            for (std::size_t i = begin; i < end; ++i) placed.push_back({keys[i], bySide});
        };
        // No side moved anything here, so the base order counts as the sides' choice.
        if (!region.AnyChanged()) {
            place(base, region.baseBegin, region.baseEnd, true);
            continue;
        }
        std::vector<std::size_t> changed;
        for (std::size_t s = 0; s < sides.size(); ++s)
            if (region.changed[s]) changed.push_back(s);
        const std::size_t first = changed.front();
        const bool agree = std::all_of(changed.begin(), changed.end(), [&](std::size_t s) {
            return SameRange(sides[s], region.sideBegin[s], region.sideEnd[s], sides[first], region.sideBegin[first],
                             region.sideEnd[first]);
        });
        if (agree) {
            place(sides[first], region.sideBegin[first], region.sideEnd[first], true);
        } else {
            // Keys the base already had in this region are not counted as added, so a side that
            // only reorders has nothing to conflict over.
            const std::unordered_set<std::uint32_t> there(base.begin() + std::ptrdiff_t(region.baseBegin),
                                                          base.begin() + std::ptrdiff_t(region.baseEnd));
            std::vector<Keys> added;
            for (std::size_t s : changed) {
                place(sides[s], region.sideBegin[s], region.sideEnd[s], true);
                Keys own;
                for (std::size_t i = region.sideBegin[s]; i < region.sideEnd[s]; ++i)
                    if (!there.count(sides[s][i])) own.push_back(sides[s][i]);
                if (!own.empty()) added.push_back(std::move(own));
            }
            // One side's additions alone are never a conflict, and two sides adding the same keys
            // in the same order are none either.
            if (added.size() >= 2 &&
                std::any_of(added.begin(), added.end(), [&](const Keys& k) { return k != added[0]; })) {
                Keys all;
                for (const Keys& own : added) all.insert(all.end(), own.begin(), own.end());
                orderConflicts.push_back(std::move(all));
            }
        }
        // Not marked as a side's place, so a key some side placed wins there, while a key no side
        // kept still appears here.
        place(base, region.baseBegin, region.baseEnd, false);
    }
    constexpr std::size_t kNowhere = static_cast<std::size_t>(-1);
    std::vector<std::size_t> bySide(keyCount, kNowhere), anywhere(keyCount, kNowhere);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const std::uint32_t key = placed[i].key;
        if (anywhere[key] == kNowhere) anywhere[key] = i;
        if (placed[i].bySide && bySide[key] == kNowhere) bySide[key] = i;
    }
    Keys order;
    // Example: base [1,2,3] with side ranges [3,1] and [1,4] places 3,1,1,4 by sides and then
    // 1,2,3 from the base; the first side places give 3,1,4, and 2 has only its base place, so the
    // order is 3,1,4,2.
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const std::uint32_t key = placed[i].key;
        if ((bySide[key] != kNowhere ? bySide[key] : anywhere[key]) == i) order.push_back(key);
    }
    return order;
}

}  // namespace velquor
