#pragma once
// A merge of several changed copies of one sequence (lines of a text, rows of
// a table) against the original they all came from: each copy is compared
// with the original on its own, and the places where copies changed it are
// laid over one another. Changes that overlap, and items inserted at the same
// place by several copies, fall into one region; changes that only meet (items
// inserted right before or after items another copy replaced, or replacements
// side by side) stay regions of their own, so copies that change neighbouring
// items never clash.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velquor {

// A stretch of the original, [baseBegin, baseEnd), and what each copy has in
// its place, [sideBegin[s], sideEnd[s]). A region that no copy changed has
// every changed flag clear, and each copy holds the original's items there.
struct SequenceRegion {
    std::size_t baseBegin = 0;
    std::size_t baseEnd = 0;
    std::vector<std::size_t> sideBegin;
    std::vector<std::size_t> sideEnd;
    std::vector<char> changed;  // the copy's items here differ from the original's

    bool AnyChanged() const;
};

// Regions covering the original and every copy from start to end, in order.
// Items are numbers that stand for them: equal numbers, equal items.
std::vector<SequenceRegion> MergeSequences(const std::vector<std::uint32_t>& base,
                                           const std::vector<std::vector<std::uint32_t>>& sides);

}  // namespace velquor
