#pragma once
// The order of the rows (or blocks) of several copies merged as sequences:
// where no side changed the layout the original's, else the layout of the
// sides that changed it.

#include "core/text/sequence_merge.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velquor {

// Every key of every copy once, in merged order. Where sides changed one
// place in different ways, each one's keys in side order; a key also stands
// in its original place (it may be kept, or be one a side moved elsewhere);
// the first place a side gave it wins over that. Fills orderConflicts with
// the keys several sides added at one place in different ways.
std::vector<std::uint32_t> LayOutRows(const std::vector<SequenceRegion>& regions,
                                      const std::vector<std::uint32_t>& base,
                                      const std::vector<std::vector<std::uint32_t>>& sides, std::size_t keyCount,
                                      std::vector<std::vector<std::uint32_t>>& orderConflicts);

}  // namespace velquor
