#pragma once
// One row of a compared table as each copy has it: the cells of every copy
// read once, then looked up by the comparison's columns. Only the columns
// where some copy has a cell need a look: in the others every copy's cell is
// empty, so the row's cells there are unchanged.

#include "core/gamedata/document_copy.h"
#include "core/gamedata/three_way_comparison.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace velquor {

template <class Ch>
class CComparedRow {
public:
    using View = std::basic_string_view<Ch>;

    // copies: 0 the original, then the sides.
    CComparedRow(const std::vector<const DocumentCopy<Ch>*>& copies, const ComparedTable& table, std::size_t row);

    // The comparison's columns in which some copy has a cell, in order (all
    // of them where that is as quick).
    std::vector<std::size_t> FilledColumns() const;
    // The original's cell in a column of the comparison (empty where it has none).
    View OriginalCell(std::size_t column) const;
    // A side's cell; none where the side has no say.
    std::optional<View> SideCell(std::size_t side, std::size_t column) const;
    // The cell with its class, in 16-bit units.
    ComparedCell Cell(std::size_t column) const;

private:
    const ComparedTable& m_table;
    std::vector<std::vector<View>> m_cells;  // per copy, by its own columns
    std::vector<char> m_has;                 // the copy has the row
};

// The class of one cell from the original's value and each side's (none: no say).
template <class Ch>
CellClass ClassifyCellOf(std::basic_string_view<Ch> original,
                         const std::vector<std::optional<std::basic_string_view<Ch>>>& sides);

}  // namespace velquor
