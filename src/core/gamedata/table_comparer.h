#pragma once
// The comparison of one table over the copies that hold it: its columns and
// rows paired across the copies, laid out in merged order, and each cell
// classed.

#include "core/gamedata/document_copy.h"
#include "core/gamedata/three_way_comparison.h"

#include <string_view>
#include <vector>

namespace velquor {

// Fills table (whose original and sides say where each copy has it) and the
// headings of its columns (views into the copies).
template <class Ch>
void CompareTable(const std::vector<const DocumentCopy<Ch>*>& copies, ComparedTable& table,
                  std::vector<std::basic_string_view<Ch>>& columnHeadings);

}  // namespace velquor
