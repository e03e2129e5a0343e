// empty-column-heading: a column that holds values but has no heading, so
// nothing that reads columns by heading finds them.

#include "core/checks/check_list.h"
#include "core/checks/checked_document.h"

namespace velquor {

void CheckEmptyColumnHeading(const CheckInput& input, CProblemOutput& out) {
    for (const CheckedTable& table : input.document->Tables()) {
        for (std::size_t c = 1; c < table.columns; ++c) {
            if (!table.ColumnHeading(c).empty()) continue;
            std::size_t filled = 1;
            while (filled < table.rows.size() && table.rows[filled].Cell(c).empty()) ++filled;
            if (filled == table.rows.size()) continue;
            out.AddAt(table, 0, c,
                      "column " + std::to_string(c + 1) + " has no heading, but holds values (the first on line " +
                          std::to_string(table.rows[filled].line) + ")");
        }
    }
}

}  // namespace velquor
