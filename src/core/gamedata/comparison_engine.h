#pragma once
// The three-way comparison at the width of its copies' text (see
// three_way_comparison.h): 8-bit where every copy is 8-bit text, so nothing
// is widened, else 16-bit. The merge works on it directly.

#include "core/gamedata/document_copy.h"
#include "core/gamedata/three_way_comparison.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velquor {

template <class Ch>
class CComparisonOf {
public:
    using View = std::basic_string_view<Ch>;

    // byCells: every copy holds tables (see CThreeWayComparison::ByCells).
    CComparisonOf(std::optional<TextContent> original, std::vector<std::optional<TextContent>> sides, bool byCells);

    std::size_t SideCount() const { return m_sides.size(); }
    bool ByCells() const { return m_byCells; }
    bool SidesAgree() const { return m_sidesAgree; }
    // The copy: 0 the original, then each side.
    const DocumentCopy<Ch>& Copy(std::size_t copy) const { return copy == 0 ? *m_original : *m_sides[copy - 1]; }
    const DocumentCopy<Ch>& Original() const { return *m_original; }
    const DocumentCopy<Ch>& Side(std::size_t side) const { return *m_sides[side]; }
    const std::vector<const DocumentCopy<Ch>*>& Copies() const { return m_copies; }

    const std::vector<ComparedTable>& Tables() const { return m_tables; }
    View TableName(std::size_t table) const;
    View ColumnHeading(std::size_t table, std::size_t column) const;
    View RowHeading(std::size_t table, std::size_t row) const;
    const std::vector<ComparedBlock>& Blocks() const { return m_blocks; }
    const std::vector<LineConflict>& LineConflicts() const { return m_lineConflicts; }
    std::vector<ComparisonConflict> Conflicts() const;

private:
    void CompareTables();
    void CompareBlocks();
    void MergeBlockLines(std::size_t block, std::unordered_map<View, std::uint32_t>& numbers);
    // The original's line number of a line of a block (from 1; 0 where it lacks the block).
    std::size_t OriginalLine(const ComparedBlock& block, std::size_t line);
    // The first copy that holds a part (0: the original), and its index there.
    std::size_t Holder(const ComparedPart& part, std::size_t& index) const;

    bool m_byCells = false;
    bool m_sidesAgree = true;
    std::shared_ptr<const DocumentCopy<Ch>> m_original;
    std::vector<std::shared_ptr<const DocumentCopy<Ch>>> m_sides;
    std::vector<const DocumentCopy<Ch>*> m_copies;
    std::vector<ComparedTable> m_tables;
    std::vector<std::vector<View>> m_columnHeadings;       // per table, per column
    std::vector<std::vector<std::size_t>> m_tableOfTable;  // per copy: its table -> comparison table
    std::vector<ComparedBlock> m_blocks;
    std::vector<LineConflict> m_lineConflicts;
    std::vector<std::size_t> m_lineOfPiece;  // the original's, made when first needed
};

}  // namespace velquor
