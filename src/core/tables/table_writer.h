#pragma once
// The writer's form of one table: "TableStart" and the name, the column
// headings, "RowHeadingsStart", the rows, "TableEnd", then a line of tabs;
// every line padded to exactly K cells, each ended by the document's line end.

#include "core/tables/table_scan.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace velquor {

// Ends the line that began at lineStart in out with the document's line end.
// In a document read with LF alone a CR right before the LF would make a
// CR LF, and the next reading would take the whole document as a CR LF one;
// a tab between them ends the line alike, as a tab at the very end of a line
// adds no cell.
template <class Ch>
void EndTableLine(std::basic_string<Ch>& out, std::size_t lineStart, TableLineEnd lineEnd) {
    if (lineEnd == TableLineEnd::CrLf) out += Ch('\r');
    else if (out.size() > lineStart && out.back() == Ch('\r')) out += Ch('\t');
    out += Ch('\n');
}

// One row line: cells 0 to columns-1 joined by tabs, then the line end.
template <class Ch, class CellFunction>
void WriteTableRow(std::basic_string<Ch>& out, std::size_t columns, CellFunction&& cell, TableLineEnd lineEnd) {
    const std::size_t lineStart = out.size();
    for (std::size_t column = 0; column < columns; ++column) {
        if (column > 0) out += Ch('\t');
        out += cell(column);
    }
    EndTableLine(out, lineStart, lineEnd);
}

// cell(row, column) gives the text of a cell; cell (0, 0) is never asked for.
template <class Ch, class CellFunction>
void WriteTable(std::basic_string<Ch>& out, std::basic_string_view<Ch> name, std::size_t rows, std::size_t columns,
                CellFunction&& cell, TableLineEnd lineEnd) {
    const auto tabs = [&](std::size_t count) { out.append(count, Ch('\t')); };
    const auto word = [&](std::string_view ascii) { out.append(ascii.begin(), ascii.end()); };
    const std::size_t padding = columns > 0 ? columns - 1 : 0;

    std::size_t lineStart = out.size();
    word("TableStart\t");
    out += name;
    tabs(padding);
    EndTableLine(out, lineStart, lineEnd);
    lineStart = out.size();
    word("ColumnHeadingsStart");
    for (std::size_t column = 1; column < columns; ++column) {
        out += Ch('\t');
        out += cell(std::size_t{0}, column);
    }
    EndTableLine(out, lineStart, lineEnd);
    lineStart = out.size();
    word("RowHeadingsStart\t");
    tabs(padding);
    EndTableLine(out, lineStart, lineEnd);
    for (std::size_t row = 1; row < rows && columns > 0; ++row)
        WriteTableRow<Ch>(
            out, columns, [&](std::size_t column) { return cell(row, column); }, lineEnd);
    lineStart = out.size();
    word("TableEnd\t");
    tabs(padding);
    EndTableLine(out, lineStart, lineEnd);
    lineStart = out.size();
    tabs(columns);
    EndTableLine(out, lineStart, lineEnd);
}

}  // namespace velquor
