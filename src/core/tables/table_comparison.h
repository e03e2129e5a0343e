#pragma once
// Which parts of two table documents are the same part: a changed copy of a
// document (a loose copy a mod made) against its original. Tables pair up by
// name, columns by heading and rows by row heading; where a name or heading
// is used more than once, its n-th use on one side pairs with its n-th use on
// the other, so duplicates pair in file order and a reordered table, column or
// row still finds its counterpart.

#include <cstddef>
#include <string>
#include <vector>

namespace velquor {

class CTableDocument;

inline constexpr std::size_t kUnpaired = static_cast<std::size_t>(-1);

struct TablePairing {
    std::vector<std::size_t> originalOf;      // for each table of the changed document
    std::vector<std::size_t> onlyInOriginal;  // tables of the original, in file order
};

TablePairing PairTables(const CTableDocument& original, const CTableDocument& changed);

// One table of the changed document against its original table. Row 0 (the
// column headings) pairs with row 0 and column 0 (the row headings) with
// column 0.
struct TableCorrespondence {
    std::size_t originalTable = kUnpaired;
    std::size_t changedTable = kUnpaired;
    std::vector<std::size_t> originalRowOf;          // for each row of the changed table
    std::vector<std::size_t> originalColumnOf;       // for each column of the changed table
    std::vector<std::size_t> rowsOnlyInOriginal;     // in file order
    std::vector<std::size_t> columnsOnlyInOriginal;  // in file order
};

TableCorrespondence MatchTable(const CTableDocument& original, std::size_t originalTable, const CTableDocument& changed,
                               std::size_t changedTable);

// Where the rows (or columns) only the original has would stand among those
// of the changed table: entry i lists the ones that come right before the
// counterpart of changed row i, in the original's order; the last entry
// (index count) those after every paired one. partnerOf: originalRowOf (or
// originalColumnOf); originalCount: the original's rows (or columns).
std::vector<std::vector<std::size_t>> PlaceUnpaired(const std::vector<std::size_t>& partnerOf,
                                                    std::size_t originalCount);

enum class CellComparison {
    Same,
    Differs,  // its row and column have counterparts, and the original cell reads otherwise
    Added,    // its row or its column has no counterpart in the original
};

// How a cell of the changed table compares with the original.
CellComparison CompareCell(const TableCorrespondence& match, const CTableDocument& original,
                           const CTableDocument& changed, std::size_t row, std::size_t column);

// The original's text of a paired cell; empty for an added one.
std::u16string OriginalCell(const TableCorrespondence& match, const CTableDocument& original, std::size_t row,
                            std::size_t column);

// True when a data row of the changed table is added, or one of its cells
// differs, or it has a non-empty cell in an added column.
bool RowDiffers(const TableCorrespondence& match, const CTableDocument& original, const CTableDocument& changed,
                std::size_t row);

}  // namespace velquor
