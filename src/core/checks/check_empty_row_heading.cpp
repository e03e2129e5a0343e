// empty-row-heading: a row that has cells but no row heading (an empty line
// is a short row instead).

#include "core/checks/check_list.h"
#include "core/checks/checked_document.h"

namespace velquor {

void CheckEmptyRowHeading(const CheckInput& input, CProblemOutput& out) {
    for (const CheckedTable& table : input.document->Tables()) {
        for (std::size_t r = 1; r < table.rows.size(); ++r) {
            const CheckedRow& row = table.rows[r];
            if (!row.Cell(0).empty() || (IsEmptyLine(row) && table.headedColumns > 1)) continue;
            out.AddAt(table, r, Problem::kNone, "the row has no row heading");
        }
    }
}

}  // namespace velquor
