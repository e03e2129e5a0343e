/*
 * Builds the reference index from the archive originals. Add reads each original's tables through
 * ReadDocumentTables, keeps every table's row headings as hashes, and keeps as candidate columns
 * only those with a heading, no number cell and at least kFewestDistinctValues distinct values.
 * InferReferences, called once every original is in, sorts the row headings and records the other
 * tables whose headings hold all of a column's values. SetReadCopy and DropReadCopy then switch a
 * document's target headings between its original and a loose copy. FindReference, HasReferences
 * and ReferencesBrokenByCopies read the results.
 */
#include "core/checks/reference_index.h"

#include "core/checks/cell_values.h"
#include "core/checks/checked_document.h"
#include "core/checks/document_tables.h"
#include "core/tables/table_rows.h"
#include "core/tables/text_search.h"

#include <algorithm>

namespace velquor {
namespace {

// Holds and std::includes both need vectors that are sorted and free of duplicates, and this makes
// them so.
void SortDistinct(std::vector<std::uint64_t>& values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    values.shrink_to_fit();  // kept for every table of every original
}

// Needs sorted values: the vector must have been through SortDistinct.
bool Holds(const std::vector<std::uint64_t>& sorted, std::uint64_t value) {
    return std::binary_search(sorted.begin(), sorted.end(), value);
}

// A column while its table is read: its values so far, until a number ends it.
struct ColumnSoFar {
    // Set only by the heading row, and only for a column with a non-empty heading; a number cell
    // clears it for good.
    bool alive = false;
    // Each value so far is its own row's heading: a label of the row, which
    // matches another table keyed like this one without referring to it.
    bool ownHeadings = true;
    // Hashes of the column's non-empty, non-number cells, duplicates included until SortDistinct.
    std::vector<std::uint64_t> values;
};

// Hands each cell of a row to take(column, cell) from the left, up to
// (not including) column limit.
template <class Ch, class Take>
void ForEachCell(std::basic_string_view<Ch> line, std::size_t limit, Take&& take) {
    // Example: "a\tb\t" with a large limit gives (0, "a"), (1, "b"), (2, ""). A line with no tab
    // gives only column 0.
    std::size_t begin = 0;
    for (std::size_t column = 0; column < limit; ++column) {
        const std::size_t tab = FindCharIn<Ch>(line, Ch('\t'), begin, line.size());
        take(column, line.substr(begin, (tab == kNotFound ? line.size() : tab) - begin));
        if (tab == kNotFound) return;
        begin = tab + 1;
    }
}

}  // namespace

template <class Ch>
void CReferenceIndex::Add(DocumentId document, std::basic_string_view<Ch> text) {
    // The document is already in, so its tables are not added a second time.
    if (m_documents.count(document)) return;
    // With the count after the loop, this gives the document's half-open range of tables in
    // m_tables.
    const std::uint32_t firstTable = static_cast<std::uint32_t>(m_tables.size());
    const DocumentTables<Ch> found = ReadDocumentTables<Ch>(text);
    std::vector<ColumnSoFar> columns;
    std::vector<std::basic_string_view<Ch>> headings;
    for (const TableAsRead<Ch>& read : found.tables) {
        Table table;
        table.document = document;
        table.name = ShownUnits<Ch>(read.span.name);
        table.occurrence = read.occurrence;
        const TableRows<Ch>& rows = read.rows;
        headings.clear();
        columns.clear();
        // Unlimited for the heading row, so every heading is read.
        std::size_t limit = static_cast<std::size_t>(-1);  // the cells of a row looked at
        for (std::size_t r = 0; r < rows.rows.size(); ++r) {
            const TableRow& row = rows.rows[r];
            std::basic_string_view<Ch> rowHeading;
            const auto take = [&](std::size_t column, std::basic_string_view<Ch> cell) {
                if (r == 0) {
                    // Column 0's heading is stored empty so that headings[c] lines up with column
                    // c.
                    headings.push_back(column == 0 ? std::basic_string_view<Ch>() : cell);
                } else if (column == 0) {
                    rowHeading = cell;
                    if (!cell.empty()) table.rowHeadings.push_back(CellHash<Ch>(cell));
                } else if (columns[column].alive && !cell.empty()) {
                    if (!IsNumberCell<Ch>(cell)) {
                        columns[column].values.push_back(CellHash<Ch>(cell));
                        // Column 0 comes first in each row, so rowHeading is already set here.
                        if (cell != rowHeading) columns[column].ownHeadings = false;
                    } else {
                        columns[column].alive = false;
                        // Assigning {} also releases the vector's memory.
                        columns[column].values = {};
                    }
                }
            };
            if (row.merged == TableRow::kOwnLine) {
                ForEachCell<Ch>(text.substr(row.begin, row.end - row.begin), limit, take);
            } else {
                // The row's cells come from rows.merged at index row.merged, not from the row's
                // own line in the text.
                const auto& cells = rows.merged[row.merged];
                for (std::size_t c = 0; c < std::min(cells.size(), limit); ++c) take(c, cells[c]);
            }
            if (r == 0) {
                // Only a column with a heading can be found again in a copy.
                columns.resize(headings.size());
                // Column 0 holds the row headings and is never a candidate.
                for (std::size_t c = 1; c < headings.size(); ++c) columns[c].alive = !headings[c].empty();
            }
            // Past the last column that may still refer to a table, only the row heading is read.
            limit = columns.size();
            while (limit > 1 && !columns[limit - 1].alive) --limit;
            // Keeps column 0 read even when columns is empty, so row headings are still collected.
            limit = std::max<std::size_t>(limit, 1);
        }
        table.rowHeadings.shrink_to_fit();  // sorted once references are inferred, if any are
        table.firstColumn = static_cast<std::uint32_t>(m_columns.size());
        std::map<std::basic_string_view<Ch>, std::size_t> seen;
        for (std::size_t c = 1; c < columns.size(); ++c) {
            // Counted before any column is skipped, so the n-th column of a heading matches the
            // n-th in a copy.
            const std::size_t occurrence = seen[headings[c]]++;
            if (!columns[c].alive || columns[c].ownHeadings) continue;
            SortDistinct(columns[c].values);
            if (columns[c].values.size() < kFewestDistinctValues) continue;
            Column column;
            // The index this table takes when it is pushed below.
            column.table = static_cast<std::uint32_t>(m_tables.size());
            column.heading = ShownUnits<Ch>(headings[c]);
            column.headingOccurrence = occurrence;
            column.index = c;
            column.values = std::move(columns[c].values);
            m_columns.push_back(std::move(column));
        }
        table.endColumn = static_cast<std::uint32_t>(m_columns.size());
        m_tables.push_back(std::move(table));
    }
    // An original with no tables still gets an empty range, so a later Add of it returns at once.
    m_documents.emplace(document, std::make_pair(firstTable, static_cast<std::uint32_t>(m_tables.size())));
}

void CReferenceIndex::AddOriginal(DocumentId document, std::string_view text) { Add<char>(document, text); }
void CReferenceIndex::AddOriginal(DocumentId document, std::u16string_view text) { Add<char16_t>(document, text); }

void CReferenceIndex::InferReferences() {
    // Without columns no target is ever looked for; the row headings then stay unsorted.
    if (m_columns.empty()) return;  // nothing can refer to a table: no row heading is ever looked up
    // std::includes below and Holds in IsRowHeadingRead both need sorted headings.
    for (Table& table : m_tables) SortDistinct(table.rowHeadings);
    // Each column is probed by its smallest value: only tables with that row
    // heading are looked at whole.
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> probes;
    for (std::uint32_t c = 0; c < m_columns.size(); ++c) {
        m_columns[c].targets.clear();
        // Each column has at least three values, so front() exists and is the smallest. A table
        // that lacks that value cannot hold the whole column.
        probes[m_columns[c].values.front()].push_back(c);
    }
    for (std::uint32_t t = 0; t < m_tables.size(); ++t) {
        const std::vector<std::uint64_t>& headings = m_tables[t].rowHeadings;
        // Fewer distinct headings than any column's distinct values cannot include a column.
        if (headings.size() < kFewestDistinctValues) continue;
        // Each heading is distinct, so a column is checked at most once per table and its targets
        // hold no duplicates.
        for (const std::uint64_t heading : headings) {
            const auto probe = probes.find(heading);
            if (probe == probes.end()) continue;
            for (const std::uint32_t c : probe->second) {
                Column& column = m_columns[c];
                // A column is never counted as referring to its own table.
                if (column.table != t &&
                    std::includes(headings.begin(), headings.end(), column.values.begin(), column.values.end()))
                    column.targets.push_back(t);
            }
        }
    }
}

void CReferenceIndex::SetReadCopy(DocumentId document, const CCheckedDocument& copy) {
    auto& tables = m_readCopies[document];
    // Headings from an earlier copy of the document are replaced, not merged.
    tables.clear();
    for (const CheckedTable& table : copy.Tables()) {
        std::vector<std::uint64_t>& headings = tables[{table.name, table.occurrence}];
        // Row 0 is the column headings, and empty row headings are left out, as in Add.
        for (std::size_t r = 1; r < table.rows.size(); ++r)
            if (!table.rows[r].Cell(0).empty()) headings.push_back(CellHash<char16_t>(table.rows[r].Cell(0)));
        SortDistinct(headings);
    }
}

const CReferenceIndex::Column* CReferenceIndex::FindReference(DocumentId document, std::u16string_view table,
                                                              std::size_t tableOccurrence, std::u16string_view heading,
                                                              std::size_t headingOccurrence) const {
    const auto found = m_documents.find(document);
    if (found == m_documents.end()) return nullptr;
    for (std::uint32_t t = found->second.first; t < found->second.second; ++t) {
        // Matches by name and by occurrence among tables of that name.
        if (m_tables[t].name != table || m_tables[t].occurrence != tableOccurrence) continue;
        for (std::uint32_t c = m_tables[t].firstColumn; c < m_tables[t].endColumn; ++c)
            if (m_columns[c].heading == heading && m_columns[c].headingOccurrence == headingOccurrence)
                return m_columns[c].targets.empty() ? nullptr : &m_columns[c];
    }
    return nullptr;
}

// Meaningful only after InferReferences has filled the targets.
bool CReferenceIndex::HasReferences(DocumentId document) const {
    const auto found = m_documents.find(document);
    if (found == m_documents.end()) return false;
    for (std::uint32_t t = found->second.first; t < found->second.second; ++t)
        for (std::uint32_t c = m_tables[t].firstColumn; c < m_tables[t].endColumn; ++c)
            if (!m_columns[c].targets.empty()) return true;
    return false;
}

const std::vector<std::uint64_t>* CReferenceIndex::ReadHeadings(std::uint32_t table) const {
    const Table& indexed = m_tables[table];
    const auto copy = m_readCopies.find(indexed.document);
    // With no copy read, the original's headings are used; they are sorted only after
    // InferReferences.
    if (copy == m_readCopies.end()) return &indexed.rowHeadings;
    const auto found = copy->second.find({indexed.name, indexed.occurrence});
    // A copy that lacks the table gives null: the game reads no such table.
    return found == copy->second.end() ? nullptr : &found->second;
}

bool CReferenceIndex::IsTableRead(std::uint32_t table) const { return ReadHeadings(table) != nullptr; }

bool CReferenceIndex::IsRowHeadingRead(std::uint32_t table, std::uint64_t heading) const {
    const std::vector<std::uint64_t>* headings = ReadHeadings(table);
    return headings && Holds(*headings, heading);
}

std::vector<const CReferenceIndex::Column*> CReferenceIndex::ReferencesBrokenByCopies() const {
    std::vector<const Column*> broken;
    // With no copy read, every target still has the original's headings, so nothing can be broken.
    if (m_readCopies.empty()) return broken;
    for (const Column& column : m_columns) {
        // Skips columns whose own document has a read copy, and columns with no target.
        if (column.targets.empty() || HasReadCopy(m_tables[column.table].document)) continue;
        const bool targetChanged = std::any_of(column.targets.begin(), column.targets.end(),
                                               [&](std::uint32_t t) { return HasReadCopy(m_tables[t].document); });
        if (!targetChanged) continue;
        // Example: values {A, B, C} with one target whose copy dropped row B make the column
        // broken; the break adds each column at most once.
        for (const std::uint64_t value : column.values) {
            const bool found = std::any_of(column.targets.begin(), column.targets.end(),
                                           [&](std::uint32_t t) { return IsRowHeadingRead(t, value); });
            if (!found) {
                broken.push_back(&column);
                break;
            }
        }
    }
    return broken;
}

}  // namespace velquor
