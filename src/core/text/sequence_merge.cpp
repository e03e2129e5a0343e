/*
 * Merges the edits several copies made to one base sequence into regions laid along the base. Each
 * copy is diffed against the base, and all the blocks are sorted together. Overlapping blocks are
 * grouped into one region, and the stretches between groups become unchanged regions. A running
 * shift per copy turns each base position into that copy's position.
 */
#include "core/text/sequence_merge.h"

#include "core/text/line_diff.h"

#include <algorithm>
#include <tuple>

namespace velquor {
namespace {

struct SideBlock {
    LineBlock block;
    std::size_t side = 0;
};

// Blocks by where they begin in the original; an insertion before a
// replacement that begins at the same place, then by copy.
bool BlockOrder(const SideBlock& a, const SideBlock& b) {
    // false sorts before true, so at one base position an insertion comes before a replacement.
    return std::make_tuple(a.block.originalBegin, a.block.originalCount != 0, a.side) <
           std::make_tuple(b.block.originalBegin, b.block.originalCount != 0, b.side);
}

bool SameItems(const std::vector<std::uint32_t>& a, std::size_t aBegin, std::size_t aEnd,
               const std::vector<std::uint32_t>& b, std::size_t bBegin, std::size_t bEnd) {
    // The lengths are compared first, so std::equal never reads past b's range.
    return aEnd - aBegin == bEnd - bBegin &&
           std::equal(a.begin() + std::ptrdiff_t(aBegin), a.begin() + std::ptrdiff_t(aEnd),
                      b.begin() + std::ptrdiff_t(bBegin));
}

}  // namespace

bool SequenceRegion::AnyChanged() const { return std::find(changed.begin(), changed.end(), 1) != changed.end(); }

std::vector<SequenceRegion> MergeSequences(const std::vector<std::uint32_t>& base,
                                           const std::vector<std::vector<std::uint32_t>>& sides) {
    const std::size_t count = sides.size();
    std::vector<SideBlock> blocks;
    for (std::size_t s = 0; s < count; ++s)
        for (const LineBlock& block : DiffSequences(base, sides[s])) blocks.push_back({block, s});
    std::sort(blocks.begin(), blocks.end(), BlockOrder);

    // Each copy's position minus the original's, outside its changed blocks.
    std::vector<std::ptrdiff_t> shift(count, 0);
    std::vector<SequenceRegion> regions;
    const auto unchanged = [&](std::size_t begin, std::size_t end) {
        if (begin >= end) return;
        SequenceRegion region{begin, end, {}, {}, std::vector<char>(count, 0)};
        for (std::size_t s = 0; s < count; ++s) {
            region.sideBegin.push_back(std::size_t(std::ptrdiff_t(begin) + shift[s]));
            region.sideEnd.push_back(std::size_t(std::ptrdiff_t(end) + shift[s]));
        }
        regions.push_back(std::move(region));
    };

    std::size_t at = 0;  // the original's items before it are in regions
    for (std::size_t first = 0; first < blocks.size();) {
        // Gather the blocks that overlap, and insertions at one place.
        const std::size_t lo = blocks[first].block.originalBegin;
        std::size_t hi = lo + blocks[first].block.originalCount;
        std::size_t last = first + 1;
        for (; last < blocks.size(); ++last) {
            const LineBlock& next = blocks[last].block;
            const bool overlaps = next.originalBegin < hi;
            // Insertions at one place, from any copies, join one group. An insertion at the end of
            // a replacement, or a replacement where an insertion stands, starts a new region
            // instead.
            const bool samePlace = next.originalBegin == hi && next.originalCount == 0 && lo == hi;
            if (!overlaps && !samePlace) break;
            hi = std::max(hi, next.originalBegin + next.originalCount);
        }
        unchanged(at, lo);
        SequenceRegion region{lo, hi, std::vector<std::size_t>(count), std::vector<std::size_t>(count),
                              std::vector<char>(count, 0)};
        // sideBegin uses each copy's shift from before this group's blocks; sideEnd, set below,
        // uses the shift after them.
        for (std::size_t s = 0; s < count; ++s) region.sideBegin[s] = std::size_t(std::ptrdiff_t(lo) + shift[s]);
        std::vector<char> touched(count, 0);
        for (std::size_t i = first; i < last; ++i) {
            const LineBlock& block = blocks[i].block;
            // Take side 0 block {2, 2, 2, 3} and side 1 block {3, 3, 3, 1}: the group spans base 2
            // to 6. Side 0 shifts by +1 and ends at 7; side 1 shifts by -2 and ends at 4.
            shift[blocks[i].side] += std::ptrdiff_t(block.changedCount) - std::ptrdiff_t(block.originalCount);
            touched[blocks[i].side] = 1;
        }
        for (std::size_t s = 0; s < count; ++s) {
            region.sideEnd[s] = std::size_t(std::ptrdiff_t(hi) + shift[s]);
            // A block the search gave up on may hold the original's items after all.
            region.changed[s] =
                touched[s] && !SameItems(sides[s], region.sideBegin[s], region.sideEnd[s], base, lo, hi);
        }
        regions.push_back(std::move(region));
        // The next group begins at or after hi, so the regions cover the base end to end without
        // overlapping.
        at = hi;
        first = last;
    }
    // This is the tail after the last group, or the whole base when no copy differs.
    unchanged(at, base.size());
    return regions;
}

}  // namespace velquor
