#include "core/mods/merge_settlement.h"

#include <algorithm>

namespace velquor {

CMergeSettlement::CMergeSettlement(const CThreeWayComparison& comparison, const MergeChoices& choices)
    : m_comparison(comparison), m_choices(choices) {}

std::size_t CMergeSettlement::SettlingSideOf(const ComparedPart& part) const {
    std::vector<char> takingPart(part.actions.size(), 0);
    for (std::size_t s = 0; s < part.actions.size(); ++s)
        takingPart[s] = part.actions[s] == SideAction::Removed || part.actions[s] == SideAction::Changed;
    return Side(takingPart);
}

bool CMergeSettlement::Kept(const ComparedPart& part) const {
    const bool removed = std::find(part.actions.begin(), part.actions.end(), SideAction::Removed) != part.actions.end();
    if (!removed) return true;
    if (!part.conflict) return false;
    const std::size_t side = SettlingSideOf(part);
    return side == kNoPart || part.actions[side] != SideAction::Removed;
}

template <class CellOf>
std::size_t CMergeSettlement::SideOfValue(std::u16string_view original, CellOf&& cellOf) const {
    // The changed value the sides agree on, else the preferred side's, else the last one's.
    std::optional<std::u16string_view> first;
    std::size_t firstSide = kNoPart, lastSide = kNoPart;
    bool conflict = false, preferredChanged = false;
    for (std::size_t s = 0; s < m_comparison.SideCount(); ++s) {
        const std::optional<std::u16string_view> value = cellOf(s);
        if (!value || *value == original) continue;
        if (first && *first != *value) conflict = true;
        if (!first) first = value, firstSide = s;
        lastSide = s;
        if (m_choices.preferredSide == s) preferredChanged = true;
    }
    if (!conflict) return firstSide;
    return preferredChanged ? *m_choices.preferredSide : lastSide;
}

std::size_t CMergeSettlement::ValueSide(std::size_t table, std::size_t row, std::size_t column,
                                        const ComparedCell& cell) const {
    if (m_choices.cellValues.count({table, row, column})) return kNoPart;
    return SideOfValue(cell.original, [&](std::size_t s) { return cell.sides[s]; });
}

std::u16string_view CMergeSettlement::Value(std::size_t table, std::size_t row, std::size_t column,
                                            const ComparedCell& cell) const {
    const auto given = m_choices.cellValues.find({table, row, column});
    if (given != m_choices.cellValues.end()) return given->second;
    const std::size_t side = ValueSide(table, row, column, cell);
    return side == kNoPart ? cell.original : *cell.sides[side];
}

std::u16string_view CMergeSettlement::Value(const CComparedRow& cells, std::size_t column) const {
    const std::u16string_view original = cells.OriginalCell(column);
    const std::size_t side = SideOfValue(original, [&](std::size_t s) { return cells.SideCell(s, column); });
    return side == kNoPart ? original : *cells.SideCell(side, column);
}

bool CMergeSettlement::HasValuesGiven(std::size_t table) const {
    const auto at = m_choices.cellValues.lower_bound({table, 0, 0});
    return at != m_choices.cellValues.end() && std::get<0>(at->first) == table;
}

bool CMergeSettlement::HasValuesGiven(std::size_t table, std::size_t row) const {
    const auto at = m_choices.cellValues.lower_bound({table, row, 0});
    return at != m_choices.cellValues.end() && std::get<0>(at->first) == table && std::get<1>(at->first) == row;
}

std::vector<std::pair<std::size_t, std::u16string_view>> CMergeSettlement::ValuesGiven(std::size_t table,
                                                                                       std::size_t row) const {
    std::vector<std::pair<std::size_t, std::u16string_view>> values;
    for (auto at = m_choices.cellValues.lower_bound({table, row, 0});
         at != m_choices.cellValues.end() && std::get<0>(at->first) == table && std::get<1>(at->first) == row; ++at)
        values.emplace_back(std::get<2>(at->first), at->second);
    return values;
}

std::vector<SettledConflict> CMergeSettlement::Settled() const {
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
            if (!RowKept(conflict.table, conflict.row) || !ColumnKept(conflict.table, conflict.column)) continue;
            const ComparedCell cell = m_comparison.Cell(conflict.table, conflict.row, conflict.column);
            settled.side = ValueSide(conflict.table, conflict.row, conflict.column, cell);
            settled.value = std::u16string(Value(conflict.table, conflict.row, conflict.column, cell));
            break;
        }
        default: break;
        }
        out.push_back(std::move(settled));
    }
    return out;
}

}  // namespace velquor
