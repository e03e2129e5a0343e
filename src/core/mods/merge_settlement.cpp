/*
 * Decides, for one comparison and a person's choices, whether each table, column and row stays and
 * which side's value each cell takes, then lists every reported conflict with how it was settled.
 * The constructor converts given cell values to the comparison's character type, noting an unfit
 * character for 8-bit text. Every conflict is settled by SettlingSide over per-side flags with the
 * preferred side; Kept, ValueSide and Settled build those flags from part actions or cell values.
 */
#include "core/mods/merge_settlement.h"

#include <algorithm>

namespace velquor {

template <class Ch>
CMergeSettlement<Ch>::CMergeSettlement(const CComparisonOf<Ch>& comparison, const MergeChoices& choices)
    : m_comparison(comparison), m_choices(choices) {
    // The map is ordered by table, row and column, so m_unfit comes from the lowest place whose
    // value fails; the converted bytes are stored even then.
    for (const auto& [place, value] : choices.cellValues) {
        if constexpr (sizeof(Ch) == 1) {
            std::string bytes;
            char16_t unfit = 0;
            if (!EncodeCodePage(value, bytes, &unfit) && !m_unfit) m_unfit = unfit;
            m_given[place] = std::move(bytes);
        } else {
            m_given[place] = value;
        }
    }
}

template <class Ch>
std::size_t CMergeSettlement<Ch>::SettlingSideOf(const ComparedPart& part) const {
    // Only sides that removed or changed the part take part; any other action leaves a side out.
    std::vector<char> takingPart(part.actions.size(), 0);
    for (std::size_t s = 0; s < part.actions.size(); ++s)
        takingPart[s] = part.actions[s] == SideAction::Removed || part.actions[s] == SideAction::Changed;
    return Side(takingPart);
}

template <class Ch>
bool CMergeSettlement<Ch>::Kept(const ComparedPart& part) const {
    // A part no side removed stays, and a removal without conflict is taken. In a conflict the
    // part stays unless the settling side removed it: with side 0 changing and side 1 removing, no
    // preference drops it (side 1 is last), preferring side 0 keeps it.
    const bool removed = std::find(part.actions.begin(), part.actions.end(), SideAction::Removed) != part.actions.end();
    if (!removed) return true;
    if (!part.conflict) return false;
    const std::size_t side = SettlingSideOf(part);
    return side == kNoPart || part.actions[side] != SideAction::Removed;
}

template <class Ch>
std::size_t CMergeSettlement<Ch>::ValueSide(const CComparedRow<Ch>& cells, std::size_t column) const {
    const View original = cells.OriginalCell(column);
    std::optional<View> first;
    std::size_t firstSide = kNoPart, lastSide = kNoPart;
    bool conflict = false, preferredChanged = false;
    for (std::size_t s = 0; s < m_comparison.SideCount(); ++s) {
        const std::optional<View> value = cells.SideCell(s, column);
        // Sides lacking the cell, or holding the original value, do not count as changing it.
        if (!value || *value == original) continue;
        if (first && *first != *value) conflict = true;
        if (!first) first = value, firstSide = s;
        lastSide = s;
        if (m_choices.preferredSide == s) preferredChanged = true;
    }
    // With no disagreement the first changer wins, or kNoPart when none changed. In a conflict the
    // preferred side wins only if it changed the cell: original "5", side 0 "6", side 1 "7" gives
    // side 1 unless side 0 is preferred.
    if (!conflict) return firstSide;
    return preferredChanged ? *m_choices.preferredSide : lastSide;
}

template <class Ch>
typename CMergeSettlement<Ch>::View CMergeSettlement<Ch>::Value(const CComparedRow<Ch>& cells,
                                                                std::size_t column) const {
    const std::size_t side = ValueSide(cells, column);
    // ValueSide only returns a side whose cell is present, so the dereference has a value.
    return side == kNoPart ? cells.OriginalCell(column) : *cells.SideCell(side, column);
}

template <class Ch>
bool CMergeSettlement<Ch>::HasValuesGiven(std::size_t table) const {
    // Keys sort by table, then row, then column, so lower_bound on row 0 column 0 lands on the
    // table's first given value if it has any.
    const auto at = m_given.lower_bound({table, 0, 0});
    return at != m_given.end() && std::get<0>(at->first) == table;
}

template <class Ch>
bool CMergeSettlement<Ch>::HasValuesGiven(std::size_t table, std::size_t row) const {
    const auto at = m_given.lower_bound({table, row, 0});
    return at != m_given.end() && std::get<0>(at->first) == table && std::get<1>(at->first) == row;
}

template <class Ch>
std::vector<std::pair<std::size_t, typename CMergeSettlement<Ch>::View>> CMergeSettlement<Ch>::ValuesGiven(
    std::size_t table, std::size_t row) const {
    std::vector<std::pair<std::size_t, View>> values;
    // A row's given values are contiguous in the map, so they come out in ascending column order.
    for (auto at = m_given.lower_bound({table, row, 0});
         at != m_given.end() && std::get<0>(at->first) == table && std::get<1>(at->first) == row; ++at)
        values.emplace_back(std::get<2>(at->first), at->second);
    return values;
}

template <class Ch>
std::vector<SettledConflict> CMergeSettlement<Ch>::Settled() const {
    using Kind = ComparisonConflict::Kind;
    std::vector<SettledConflict> out;
    for (const ComparisonConflict& conflict : m_comparison.Conflicts()) {
        SettledConflict settled;
        settled.conflict = conflict;
        if (conflict.kind == Kind::Lines) {
            settled.side = LineSide(m_comparison.LineConflicts()[conflict.index].changed);
            out.push_back(std::move(settled));
            continue;
        }
        const ComparedTable& table = m_comparison.Tables()[conflict.table];
        if (conflict.kind == Kind::Table) {
            settled.side = SettlingSideOf(table);
            settled.kept = TableKept(conflict.table);
            out.push_back(std::move(settled));
            continue;
        }
        // Conflicts inside a dropped table are left out; column and row conflicts of a kept table
        // are listed even when dropped, with kept false.
        if (!TableKept(conflict.table)) continue;
        switch (conflict.kind) {
        case Kind::Column:
            settled.side = SettlingSideOf(table.columns[conflict.column]);
            settled.kept = ColumnKept(conflict.table, conflict.column);
            break;
        case Kind::Row:
            settled.side = SettlingSideOf(table.rows[conflict.row]);
            settled.kept = RowKept(conflict.table, conflict.row);
            break;
        case Kind::Cell: {
            // Cell conflicts in a dropped row or column are left out.
            if (!RowKept(conflict.table, conflict.row) || !ColumnKept(conflict.table, conflict.column)) continue;
            const auto given = m_choices.cellValues.find({conflict.table, conflict.row, conflict.column});
            // A given value settles the cell with side left at kNoPart, and reports the person's
            // UTF-16 text rather than the converted one.
            if (given != m_choices.cellValues.end()) {
                settled.value = given->second;
                break;
            }
            const CComparedRow<Ch> cells(m_comparison.Copies(), table, conflict.row);
            settled.side = ValueSide(cells, conflict.column);
            settled.value = ToUnits(Value(cells, conflict.column));
            break;
        }
        default: break;
        }
        out.push_back(std::move(settled));
    }
    return out;
}

// Explicit instantiations: the definitions here are compiled only for these two character types.
template class CMergeSettlement<char>;
template class CMergeSettlement<char16_t>;

}  // namespace velquor
