#pragma once
// The tables of a document as the game reads them (the table scan), and
// where a TableEnd is missing: a TableStart at the start of a line that
// arrives while a table is open, or a table that the document ends in.
// Both the checks of one document and the summary of every original use it,
// so they see the same tables.

#include "core/platform/code_page.h"
#include "core/tables/table_rows.h"
#include "core/tables/table_scan.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velquor {

// Text of a document as it shows: an 8-bit one through the code page.
template <class Ch>
std::u16string ShownUnits(std::basic_string_view<Ch> text) {
    if constexpr (sizeof(Ch) == 1) {
        return CodePageToUtf16(text);
    } else {
        return std::u16string(text);
    }
}

template <class Ch>
struct TableAsRead {
    TableSpan<Ch> span;
    std::size_t occurrence = 0;  // of its name among the tables before it
    // Its rows, up to a TableStart that arrives while it is open (the rest is
    // the table that lost its name).
    TableRows<Ch> rows;
};

template <class Ch>
struct MissingTableEnd {
    static constexpr std::size_t kDocumentEnds = std::basic_string_view<Ch>::npos;
    std::basic_string<Ch> openName;  // the table left open
    std::size_t openAt = 0;          // its TableStart
    std::size_t arrivesAt = 0;       // the TableStart that arrives while it is open, or kDocumentEnds
    std::basic_string<Ch> arrivingName;
};

template <class Ch>
struct DocumentTables {
    TableLineEnd lineEnd = TableLineEnd::CrLf;
    std::vector<TableAsRead<Ch>> tables;
    std::vector<MissingTableEnd<Ch>> missingEnds;
};

// The tables and their rows (as wide as width says).
template <class Ch>
DocumentTables<Ch> ReadDocumentTables(std::basic_string_view<Ch> text, RowsWidth width = RowsWidth::Skip);

}  // namespace velquor
