#pragma once
// CDocumentComparison: a table document, as the user edits it, against the
// original a loose copy overrides. It pairs each table of the document with
// the original's table, holds what each table's grid shows of the comparison,
// tells which tables differ, counts the rows and columns added and removed,
// and works out the edits that give cells back the original's text. The
// document changes under it: NoteEdited after each edit keeps the pairing up
// to date, and UpdateMarks finds again whether the edited tables differ.

#include "core/tables/cell_change.h"
#include "core/tables/table_comparison.h"

#include <cstddef>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace velquor {

class CTableDocument;

// What a grid shows of the comparison of its table with the original.
struct GridComparison {
    const CTableDocument* original = nullptr;
    TableCorrespondence match;
    std::vector<std::vector<std::size_t>> removedRowsBefore;     // PlaceUnpaired of the rows
    std::vector<std::vector<std::size_t>> removedColumnsBefore;  // and of the columns
};

// Data rows and columns of a table the original lacks, and of the original's
// table that the document lacks.
struct TableChangeCounts {
    std::size_t rowsAdded = 0;
    std::size_t rowsRemoved = 0;
    std::size_t columnsAdded = 0;
    std::size_t columnsRemoved = 0;

    bool operator==(const TableChangeCounts&) const = default;
};

// The edits that give cells back the original's text.
struct RevertEdits {
    std::vector<CellChange> changes;
    // A cell of a row or column the original lacks holds text; it stays as it is.
    bool keptAddedCells = false;
};

using CellPosition = std::pair<std::size_t, std::size_t>;  // row, column

class CDocumentComparison {
public:
    // The document outlives the comparison.
    CDocumentComparison(std::unique_ptr<CTableDocument> original, const CTableDocument& document);
    CDocumentComparison(const CDocumentComparison&) = delete;
    CDocumentComparison& operator=(const CDocumentComparison&) = delete;

    // The original, shown read-only where a table is only the original's.
    CTableDocument& Original() const { return *m_original; }
    // The original's tables that no table of the document pairs with, in file order.
    const std::vector<std::size_t>& TablesOnlyInOriginal() const { return m_onlyInOriginal; }
    // What the grid of a table of the document shows; null past the last table.
    // It stays at its place while the comparison lives.
    const GridComparison* Table(std::size_t table) const;
    // The table pairs with one of the original's.
    bool InOriginal(std::size_t table) const;

    // After an edit of a table: a changed heading pairs its rows and columns
    // again at once (the grid's comparison then changed); whether the table
    // differs waits for UpdateMarks, which reads all of it.
    void NoteEdited(std::size_t table, bool headingsChanged);
    void UpdateMarks();
    // Whether the table differed when it was last looked at (at the start, or by UpdateMarks).
    bool Differs(std::size_t table) const;

    TableChangeCounts Count(std::size_t table) const;
    // A data row that is added, or has a cell that differs (see RowDiffers).
    bool RowDiffers(std::size_t table, std::size_t row) const;
    // The edits that revert the cells of a table to the original; cells that
    // are the same, and cells of rows or columns the original lacks, are left.
    RevertEdits Revert(std::size_t table, const std::vector<CellPosition>& cells) const;

private:
    void Rematch(std::size_t table);
    bool FindDiffers(std::size_t table) const;

    std::unique_ptr<CTableDocument> m_original;
    const CTableDocument& m_document;
    std::vector<std::size_t> m_onlyInOriginal;
    std::vector<GridComparison> m_tables;  // per table of the document; never resized
    std::vector<bool> m_differs;           // per table of the document, as last found
    std::set<std::size_t> m_stale;         // tables edited since
};

}  // namespace velquor
