#pragma once
// What a merge keeps of a three-way comparison: which tables, columns and
// rows stay, and the value each cell takes.

#include "core/gamedata/compared_row.h"
#include "core/gamedata/comparison_engine.h"
#include "core/mods/document_merge.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace velquor {

template <class Ch>
class CMergeSettlement {
public:
    using View = std::basic_string_view<Ch>;

    CMergeSettlement(const CComparisonOf<Ch>& comparison, const MergeChoices& choices);

    // A value given that the document's text cannot hold (a character an
    // 8-bit file's code page lacks); none when every one fits.
    const std::optional<char16_t>& UnfitValue() const { return m_unfit; }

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

    // The side whose value a cell takes where no value was given: the one
    // that changed it (or the first of those that agree), else the settling
    // side; kNoPart for the original's.
    std::size_t ValueSide(const CComparedRow<Ch>& cells, std::size_t column) const;
    // The value a cell takes where no value was given.
    View Value(const CComparedRow<Ch>& cells, std::size_t column) const;
    bool HasValuesGiven(std::size_t table) const;
    bool HasValuesGiven(std::size_t table, std::size_t row) const;
    // The values given to cells of a row, by column.
    std::vector<std::pair<std::size_t, View>> ValuesGiven(std::size_t table, std::size_t row) const;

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

    const CComparisonOf<Ch>& m_comparison;
    const MergeChoices& m_choices;
    std::map<std::tuple<std::size_t, std::size_t, std::size_t>, std::basic_string<Ch>> m_given;
    std::optional<char16_t> m_unfit;
};

}  // namespace velquor
