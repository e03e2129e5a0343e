// short-row: a row with fewer cells than the table has column headings (its
// line has fewer tabs), an empty line among the rows included. What the game
// reads for the missing cells is not what the columns hold elsewhere.

#include "core/checks/check_list.h"
#include "core/checks/checked_document.h"

namespace velquor {

void CheckShortRow(const CheckInput& input, CProblemOutput& out) {
    for (const CheckedTable& table : input.document->Tables()) {
        for (std::size_t r = 1; r < table.rows.size(); ++r) {
            const CheckedRow& row = table.rows[r];
            if (row.cells.size() >= table.headedColumns) continue;
            out.AddAt(table, r, Problem::kNone,
                      IsEmptyLine(row)
                          ? "an empty line among the rows: the game reads it as a row without cells"
                          : "the row has " + std::to_string(row.cells.size()) +
                                " cells; the table's headings call for " + std::to_string(table.headedColumns));
        }
    }
}

}  // namespace velquor
