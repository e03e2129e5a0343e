#pragma once
// The mods' values of the cells of a table document, side by side with the
// original's: a three-way comparison of the mods' copies of a file, looked up
// through the tables, rows and columns of the document shown. Those are
// matched as the comparison matches copies (tables by name, rows and columns
// by heading, the n-th of one with the n-th), so the document may be any of
// the copies, their merge, or an edit of either.

#include "core/gamedata/three_way_comparison.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace velquor {

class CTableDocument;

// A table of a document in the comparison's numbering.
struct ComparedTableMap {
    std::size_t table = kNoPart;       // kNoPart: no copy has such a table
    std::vector<std::size_t> rows;     // per row of the document (0: the headings); kNoPart where none
    std::vector<std::size_t> columns;  // per column (0: the row headings)
};

class CModCellSides {
public:
    // sideNames: the mods, in the comparison's side order.
    CModCellSides(std::shared_ptr<const CThreeWayComparison> comparison, std::vector<std::string> sideNames);

    const CThreeWayComparison& Comparison() const { return *m_comparison; }
    const std::vector<std::string>& SideNames() const { return m_sideNames; }

    ComparedTableMap Map(const CTableDocument& document, std::size_t table) const;

    // A cell's class; Unchanged where the comparison has no such cell.
    CellClass Class(const ComparedTableMap& map, std::size_t row, std::size_t column) const;
    // The original's value and each mod's; none where the comparison has no such cell.
    std::optional<ComparedCell> Cell(const ComparedTableMap& map, std::size_t row, std::size_t column) const;

    // Cells in conflict in the whole file, and conflicts of every other kind
    // (rows one mod removes and another changes, rows added at one place, lines).
    std::size_t CellConflicts() const { return m_cellConflicts; }
    std::size_t OtherConflicts() const { return m_otherConflicts; }

private:
    // The classes of a compared table's changed cells, by row and column; found when first asked for.
    const std::unordered_map<std::uint64_t, CellClass>& ClassesOf(std::size_t table) const;

    std::shared_ptr<const CThreeWayComparison> m_comparison;
    std::vector<std::string> m_sideNames;
    std::size_t m_cellConflicts = 0;
    std::size_t m_otherConflicts = 0;
    mutable std::vector<std::optional<std::unordered_map<std::uint64_t, CellClass>>> m_classes;
};

}  // namespace velquor
