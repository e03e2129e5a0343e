// duplicate-column-heading: a column heading that an earlier column of the
// table has too; whatever reads columns by heading finds only one of them.

#include "core/checks/check_list.h"
#include "core/checks/checked_document.h"

namespace velquor {

void CheckDuplicateColumnHeading(const CheckInput& input, CProblemOutput& out) {
    for (const CheckedTable& table : input.document->Tables()) {
        for (std::size_t c = 1; c < table.columnOccurrence.size(); ++c) {
            const std::u16string_view heading = table.ColumnHeading(c);
            if (heading.empty() || table.columnOccurrence[c] == 0) continue;
            out.AddAt(table, 0, c,
                      "the column heading " + Quoted(heading) + " is used before, in column " +
                          std::to_string(table.ColumnOf(heading, 0) + 1));
        }
    }
}

}  // namespace velquor
