#pragma once
// The rows and cells of one table. The line after "TableStart" is row 0 (the
// column headings), every further line before the "TableEnd" line is a row,
// and tabs split a line into cells. A line whose cell reads "RowHeadingsStart"
// is not a row: the cells before that word stay at the current row, where the
// next line's cells land over them. Rows keep only where their line lies in
// the document; a cell is cut out of its line when asked for.

#include "core/tables/table_scan.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velquor {

struct TableRow {
    static constexpr std::size_t kOwnLine = static_cast<std::size_t>(-1);
    // The row's line, its line end left out; for a row made of several lines,
    // from the first line whose cells it holds through the line that ends it.
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t merged = kOwnLine;  // else the row's cells are TableRows::merged[merged]
};

template <class Ch>
struct TableRows {
    std::vector<TableRow> rows;                              // R rows
    std::vector<std::vector<std::basic_string<Ch>>> merged;  // rows made of more than one line
    std::size_t columns = 1;                                 // K: past the rightmost non-empty cell, at least 1

    // The cell as the table shows it: empty at (0, 0) and outside R x K.
    std::basic_string_view<Ch> Cell(std::basic_string_view<Ch> document, std::size_t row, std::size_t column) const;
    // The cell as the file holds it, (0, 0) and cells past K included.
    std::basic_string_view<Ch> FileCell(std::basic_string_view<Ch> document, std::size_t row, std::size_t column) const;
};

// Whether ReadTableRows works out how wide the table is (TableRows::columns),
// which takes a look at every character of every row; a reader that needs
// only where the rows lie leaves it at 1.
enum class RowsWidth { Count, Skip };

// Reads the table that span marks in document.
template <class Ch>
TableRows<Ch> ReadTableRows(std::basic_string_view<Ch> document, const TableSpan<Ch>& span, TableLineEnd lineEnd,
                            RowsWidth width = RowsWidth::Count);

// Cell i of a line: the text after its i-th tab up to the next one. A tab at
// the very end adds no cell.
template <class Ch>
std::basic_string_view<Ch> CellOfLine(std::basic_string_view<Ch> line, std::size_t column);

// The cells of a line, as many as it has (an empty line has none).
template <class Ch>
std::vector<std::basic_string_view<Ch>> SplitCells(std::basic_string_view<Ch> line);

}  // namespace velquor
