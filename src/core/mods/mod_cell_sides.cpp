/*
 * Looks up a three-way comparison of mods' copies of a file through the tables, rows and columns
 * of one table document. Map pairs the document's tables by name and its rows and columns by
 * heading, the n-th occurrence with the n-th, giving indexes into the comparison. Class and Cell
 * then take document coordinates through such a map. Cell classes are gathered per compared table
 * on first request and cached in the mutable m_classes, while the conflict counts are tallied once
 * in the constructor.
 */
#include "core/mods/mod_cell_sides.h"

#include "core/tables/table_document.h"

#include <utility>

namespace velquor {
namespace {

std::uint64_t Key(std::size_t row, std::size_t column) {
    // The row goes in the high 32 bits and the column in the low ones, so keys stay distinct while
    // both are below 2^32.
    return (static_cast<std::uint64_t>(row) << 32) ^ static_cast<std::uint64_t>(column);
}

// Pairs names in order, the n-th of a name in one list with its n-th in the
// other: for each name of mine, the index in theirs (kNoPart when none).
template <class MineAt, class TheirsAt>
std::vector<std::size_t> PairByName(std::size_t mine, MineAt&& mineAt, std::size_t theirs, TheirsAt&& theirsAt) {
    std::unordered_map<std::u16string, std::vector<std::size_t>> uses;
    // Each of their names keeps its indexes in order, so duplicate names pair by occurrence.
    for (std::size_t i = 0; i < theirs; ++i) uses[theirsAt(i)].push_back(i);
    std::unordered_map<std::u16string, std::size_t> seen;
    std::vector<std::size_t> paired(mine, kNoPart);
    for (std::size_t i = 0; i < mine; ++i) {
        const std::u16string name = mineAt(i);
        const auto found = uses.find(name);
        // The occurrence count grows even for names they lack. Example: mine A,B,A against theirs
        // A,A pair as 0, kNoPart, 1.
        const std::size_t n = seen[name]++;
        if (found != uses.end() && n < found->second.size()) paired[i] = found->second[n];
    }
    return paired;
}

}  // namespace

CModCellSides::CModCellSides(std::shared_ptr<const CThreeWayComparison> comparison, std::vector<std::string> sideNames)
    : m_comparison(std::move(comparison)), m_sideNames(std::move(sideNames)) {
    // One empty slot per compared table, which ClassesOf fills when it is first asked.
    m_classes.resize(m_comparison->Tables().size());
    for (const ComparisonConflict& conflict : m_comparison->Conflicts())
        ++(conflict.kind == ComparisonConflict::Kind::Cell ? m_cellConflicts : m_otherConflicts);
}

ComparedTableMap CModCellSides::Map(const CTableDocument& document, std::size_t table) const {
    ComparedTableMap map;
    const std::vector<ComparedTable>& tables = m_comparison->Tables();
    const std::vector<std::size_t> tableOf = PairByName(
        document.TableCount(), [&](std::size_t t) { return document.Name(t); }, tables.size(),
        [&](std::size_t t) { return m_comparison->TableName(t); });
    // An unpaired table leaves rows and columns empty, so Class and Cell answer as they do for a
    // missing cell.
    if (table >= tableOf.size() || tableOf[table] == kNoPart) return map;
    map.table = tableOf[table];
    const ComparedTable& compared = tables[map.table];
    // Row 0 and column 0 hold the headings in both.
    const std::size_t rows = document.RowCount(table), columns = document.ColumnCount(table);
    // Row 0 is left out of pairing, so only data rows pair by their headings; the indexes are
    // shifted back below.
    map.rows = PairByName(
        rows > 0 ? rows - 1 : 0, [&](std::size_t r) { return document.Cell(table, r + 1, 0); },
        compared.rows.size() > 0 ? compared.rows.size() - 1 : 0,
        [&](std::size_t r) { return m_comparison->RowHeading(map.table, r + 1); });
    map.columns = PairByName(
        columns > 0 ? columns - 1 : 0, [&](std::size_t c) { return document.Cell(table, 0, c + 1); },
        compared.columns.size() > 0 ? compared.columns.size() - 1 : 0,
        [&](std::size_t c) { return m_comparison->ColumnHeading(map.table, c + 1); });
    // Each index is shifted up by one and 0 is put in front, so the headings row and column map to
    // the comparison's 0. Example: headings x,y against y,x pair as 1,0, become 2,1, then 0,2,1.
    for (std::vector<std::size_t>* indexes : {&map.rows, &map.columns}) {
        for (std::size_t& index : *indexes)
            if (index != kNoPart) ++index;
        indexes->insert(indexes->begin(), 0);
    }
    return map;
}

const std::unordered_map<std::uint64_t, CellClass>& CModCellSides::ClassesOf(std::size_t table) const {
    std::optional<std::unordered_map<std::uint64_t, CellClass>>& classes = m_classes[table];
    if (classes) return *classes;
    // Only changed cells are stored; any other cell reads as Unchanged in Class.
    classes.emplace();
    for (const CellPlace& place : m_comparison->Tables()[table].changedCells)
        (*classes)[Key(place.row, place.column)] = m_comparison->Cell(table, place.row, place.column).kind;
    return *classes;
}

CellClass CModCellSides::Class(const ComparedTableMap& map, std::size_t row, std::size_t column) const {
    // Out-of-range or unpaired coordinates count as unchanged rather than failing.
    if (map.table == kNoPart || row >= map.rows.size() || column >= map.columns.size()) return CellClass::Unchanged;
    if (map.rows[row] == kNoPart || map.columns[column] == kNoPart) return CellClass::Unchanged;
    const auto& classes = ClassesOf(map.table);
    const auto found = classes.find(Key(map.rows[row], map.columns[column]));
    return found == classes.end() ? CellClass::Unchanged : found->second;
}

std::optional<ComparedCell> CModCellSides::Cell(const ComparedTableMap& map, std::size_t row,
                                                std::size_t column) const {
    // Out-of-range or unpaired coordinates give no cell, as in Class.
    if (map.table == kNoPart || row >= map.rows.size() || column >= map.columns.size()) return std::nullopt;
    if (map.rows[row] == kNoPart || map.columns[column] == kNoPart) return std::nullopt;
    return m_comparison->Cell(map.table, map.rows[row], map.columns[column]);
}

}  // namespace velquor
