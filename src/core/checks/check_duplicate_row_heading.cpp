// duplicate-row-heading: a row heading that an earlier row of the table has
// too; whatever looks rows up by heading finds only one of them.

#include "core/checks/check_list.h"
#include "core/checks/checked_document.h"

namespace velquor {

void CheckDuplicateRowHeading(const CheckInput& input, CProblemOutput& out) {
    for (const CheckedTable& table : input.document->Tables()) {
        for (std::size_t r = 1; r < table.rows.size(); ++r) {
            const CheckedRow& row = table.rows[r];
            if (row.Cell(0).empty() || row.headingOccurrence == 0) continue;
            std::size_t first = 1;
            while (first < r && table.rows[first].Cell(0) != row.Cell(0)) ++first;
            out.AddAt(table, r, Problem::kNone,
                      "the row heading " + Quoted(row.Cell(0)) + " is used before, on line " +
                          std::to_string(table.rows[first].line));
        }
    }
}

}  // namespace velquor
