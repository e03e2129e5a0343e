#pragma once
// One row of a compared table as each copy has it: the cells of every copy
// read once, then looked up by the comparison's columns. Only the columns
// where some copy has a cell need a look: in the others every copy's cell is
// empty, so the row's cells there are unchanged.

#include "core/gamedata/three_way_comparison.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace velquor {

class CComparedRow {
public:
    // copies: 0 the original, then the sides.
    CComparedRow(const std::vector<const DocumentCopy*>& copies, const ComparedTable& table, std::size_t row);

    // The comparison's columns in which some copy has a cell, in order (all
    // of them where that is as quick).
    std::vector<std::size_t> FilledColumns() const;
    ComparedCell Cell(std::size_t column) const;
    // The original's cell in a column of the comparison (empty where it has none).
    std::u16string_view OriginalCell(std::size_t column) const;
    // A side's cell; none where the side has no say.
    std::optional<std::u16string_view> SideCell(std::size_t side, std::size_t column) const;

private:
    const ComparedTable& m_table;
    std::vector<std::vector<std::u16string_view>> m_cells;  // per copy, by its own columns
    std::vector<char> m_has;                                // the copy has the row
};

}  // namespace velquor
