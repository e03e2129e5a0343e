/*
 * Compares an edited document with an owned copy of its original. Tables are paired once, at
 * construction, and each table of the current document gets a GridComparison whose row and column
 * correspondence Rematch builds. Whether a table differs is cached in m_differs. NoteEdited only
 * marks a table stale, rebuilding its correspondence when headings changed, and UpdateMarks
 * recomputes the stale tables, so it must run before Differs reflects edits. The current document
 * is held by reference, and the table count is fixed at construction.
 */
#include "core/tables/document_comparison.h"

#include "core/tables/table_document.h"

#include <algorithm>

namespace velquor {
namespace {

// Indexes 1 onwards of a list of pairings that have no partner.
std::size_t CountUnpaired(const std::vector<std::size_t>& partnerOf) {
    // Index 0, the heading row or column, is left out: {0, kUnpaired, 3, kUnpaired} counts 2.
    return std::size_t(std::count(partnerOf.begin() + (partnerOf.empty() ? 0 : 1), partnerOf.end(), kUnpaired));
}

std::size_t CountFromOne(const std::vector<std::size_t>& indexes) {
    // Counts only entries above 0, so a heading index 0 in the list is not counted.
    return std::size_t(std::count_if(indexes.begin(), indexes.end(), [](std::size_t i) { return i > 0; }));
}

}  // namespace

CDocumentComparison::CDocumentComparison(std::unique_ptr<CTableDocument> original, const CTableDocument& document)
    : m_original(std::move(original)), m_document(document) {
    const TablePairing pairing = PairTables(*m_original, m_document);
    m_onlyInOriginal = pairing.onlyInOriginal;
    m_tables.resize(m_document.TableCount());
    m_differs.assign(m_document.TableCount(), false);
    for (std::size_t table = 0; table < m_tables.size(); ++table) {
        m_tables[table].original = m_original.get();
        // Rematch reads originalTable, so it is set first; FindDiffers then needs the match that
        // Rematch builds.
        m_tables[table].match.originalTable = pairing.originalOf[table];
        Rematch(table);
        m_differs[table] = FindDiffers(table);
    }
}

const GridComparison* CDocumentComparison::Table(std::size_t table) const {
    return table < m_tables.size() ? &m_tables[table] : nullptr;
}

bool CDocumentComparison::InOriginal(std::size_t table) const {
    return table < m_tables.size() && m_tables[table].match.originalTable != kUnpaired;
}

void CDocumentComparison::Rematch(std::size_t table) {
    GridComparison& comparison = m_tables[table];
    const std::size_t originalTable = comparison.match.originalTable;
    if (originalTable != kUnpaired) {
        comparison.match = MatchTable(*m_original, originalTable, m_document, table);
        comparison.removedRowsBefore =
            PlaceUnpaired(comparison.match.originalRowOf, m_original->RowCount(originalTable));
        comparison.removedColumnsBefore =
            PlaceUnpaired(comparison.match.originalColumnOf, m_original->ColumnCount(originalTable));
    } else {
        // A table the original lacks: none of its rows and columns have counterparts.
        comparison.match.changedTable = table;
        // Every row and column is marked unpaired; FindDiffers reports such a table as differing.
        comparison.match.originalRowOf.assign(m_document.RowCount(table), kUnpaired);
        comparison.match.originalColumnOf.assign(m_document.ColumnCount(table), kUnpaired);
    }
}

void CDocumentComparison::NoteEdited(std::size_t table, bool headingsChanged) {
    if (table >= m_tables.size()) return;
    // Only heading edits rebuild the correspondence; every edit leaves the table to be rechecked
    // by UpdateMarks.
    if (headingsChanged) Rematch(table);
    m_stale.insert(table);
}

void CDocumentComparison::UpdateMarks() {
    for (std::size_t table : m_stale) m_differs[table] = FindDiffers(table);
    m_stale.clear();
}

bool CDocumentComparison::Differs(std::size_t table) const { return table < m_differs.size() && m_differs[table]; }

// Checks the cheapest cases first: an unpaired table, then removed rows or removed or added
// columns, then each row from 1 through RowDiffers. It stops at the first difference it finds.
bool CDocumentComparison::FindDiffers(std::size_t table) const {
    const TableCorrespondence& match = m_tables[table].match;
    if (match.originalTable == kUnpaired) return true;
    const TableChangeCounts counts = Count(table);
    if (counts.rowsRemoved > 0 || counts.columnsRemoved > 0 || counts.columnsAdded > 0) return true;
    for (std::size_t row = 1; row < match.originalRowOf.size(); ++row)
        if (velquor::RowDiffers(match, *m_original, m_document, row)) return true;
    return false;
}

TableChangeCounts CDocumentComparison::Count(std::size_t table) const {
    if (!InOriginal(table)) return {};
    const TableCorrespondence& match = m_tables[table].match;
    return {CountUnpaired(match.originalRowOf), CountFromOne(match.rowsOnlyInOriginal),
            CountUnpaired(match.originalColumnOf), CountFromOne(match.columnsOnlyInOriginal)};
}

bool CDocumentComparison::RowDiffers(std::size_t table, std::size_t row) const {
    return table < m_tables.size() && velquor::RowDiffers(m_tables[table].match, *m_original, m_document, row);
}

RevertEdits CDocumentComparison::Revert(std::size_t table, const std::vector<CellPosition>& cells) const {
    RevertEdits edits;
    if (!InOriginal(table)) return edits;
    const TableCorrespondence& match = m_tables[table].match;
    for (const auto& [row, column] : cells) {
        // Differing cells get the original's text back. Added cells have nothing to return to, so
        // only whether a non-empty one was kept is reported. Cells that are the same need no edit.
        switch (CompareCell(match, *m_original, m_document, row, column)) {
        case CellComparison::Differs:
            edits.changes.push_back({row, column, OriginalCell(match, *m_original, row, column)});
            break;
        case CellComparison::Added:
            edits.keptAddedCells = edits.keptAddedCells || !m_document.Cell(table, row, column).empty();
            break;
        case CellComparison::Same: break;
        }
    }
    return edits;
}

}  // namespace velquor
