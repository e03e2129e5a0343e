#pragma once
// The writer's form of one table: "TableStart" and the name, the column
// headings, "RowHeadingsStart", the rows, "TableEnd", then a line of tabs;
// every line padded to exactly K cells, each ended by the document's line end.

#include "tables/table_scan.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace velquor {

// cell(row, column) gives the text of a cell; cell (0, 0) is never asked for.
template <class Ch, class CellFunction>
void WriteTable(std::basic_string<Ch>& out, std::basic_string_view<Ch> name, std::size_t rows, std::size_t columns,
                CellFunction&& cell, TableLineEnd lineEnd) {
    const auto tabs = [&](std::size_t count) { out.append(count, Ch('\t')); };
    const auto word = [&](std::string_view ascii) { out.append(ascii.begin(), ascii.end()); };
    const auto endLine = [&] {
        if (lineEnd == TableLineEnd::CrLf) out += Ch('\r');
        out += Ch('\n');
    };
    const std::size_t padding = columns > 0 ? columns - 1 : 0;

    word("TableStart\t");
    out += name;
    tabs(padding);
    endLine();
    word("ColumnHeadingsStart");
    for (std::size_t column = 1; column < columns; ++column) {
        out += Ch('\t');
        out += cell(std::size_t{0}, column);
    }
    endLine();
    word("RowHeadingsStart\t");
    tabs(padding);
    endLine();
    for (std::size_t row = 1; row < rows && columns > 0; ++row) {
        for (std::size_t column = 0; column < columns; ++column) {
            if (column > 0) out += Ch('\t');
            out += cell(row, column);
        }
        endLine();
    }
    word("TableEnd\t");
    tabs(padding);
    endLine();
    tabs(columns);
    endLine();
}

}  // namespace velquor
