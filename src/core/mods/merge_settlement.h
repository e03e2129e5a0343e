#pragma once
// What a merge keeps of a three-way comparison: which tables, columns and
// rows stay, and the value each cell takes.

#include "core/gamedata/compared_row.h"
#include "core/gamedata/three_way_comparison.h"
#include "core/mods/document_merge.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velquor {

class CMergeSettlement {
public:
    CMergeSettlement(const CThreeWayComparison& comparison, const MergeChoices& choices);

    bool TableKept(std::size_t table) const { return Kept(m_comparison.Tables()[table]); }
    bool ColumnKept(std::size_t table, std::size_t column) const {
        return column == 0 || Kept(m_comparison.Tables()[table].columns[column]);
    }
    bool RowKept(std::size_t table, std::size_t row) const {
        return row == 0 || Kept(m_comparison.Tables()[table].rows[row]);
    }
    // The side that settles a conflict over a part: the preferred or the last
    // of those that removed or changed it.
    std::size_t SettlingSideOf(const ComparedPart& part) const;

    // The value a cell takes: a value given, else the original's when no side
    // changed it, else the changed value, else the settling side's.
    std::u16string_view Value(std::size_t table, std::size_t row, std::size_t column, const ComparedCell& cell) const;
    // The side whose value a cell takes (kNoPart: the original's or a value given).
    std::size_t ValueSide(std::size_t table, std::size_t row, std::size_t column, const ComparedCell& cell) const;
    // The same from the cells of a row as each copy has them (no value given).
    std::u16string_view Value(const CComparedRow& cells, std::size_t column) const;
    bool HasValuesGiven(std::size_t table) const;
    bool HasValuesGiven(std::size_t table, std::size_t row) const;
    // The values given to cells of a row, by column.
    std::vector<std::pair<std::size_t, std::u16string_view>> ValuesGiven(std::size_t table, std::size_t row) const;

    // The side whose lines the merge takes where sides changed lines in
    // different ways (changed: the sides that changed them).
    std::size_t LineSide(const std::vector<char>& changed) const {
        return SettlingSide(changed, m_choices.preferredSide);
    }
    std::size_t Side(const std::vector<char>& takingPart) const {
        return SettlingSide(takingPart, m_choices.preferredSide);
    }

    std::vector<SettledConflict> Settled() const;

private:
    bool Kept(const ComparedPart& part) const;
    // The side whose value a cell takes, kNoPart for the original's; cellOf(side) gives a side's cell.
    template <class CellOf>
    std::size_t SideOfValue(std::u16string_view original, CellOf&& cellOf) const;

    const CThreeWayComparison& m_comparison;
    const MergeChoices& m_choices;
};

}  // namespace velquor
