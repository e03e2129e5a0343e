// missing-table-end: a TableStart that arrives while a table is open. The game
// reads up to the next TableEnd as one table under the first name, so the
// second table's name is lost; a table the file ends in is never read at all.

#include "core/checks/check_list.h"
#include "core/checks/checked_document.h"

namespace velquor {

void CheckMissingTableEnd(const CheckInput& input, CProblemOutput& out) {
    const CCheckedDocument& document = *input.document;
    for (const CheckedMissingEnd& missing : document.MissingEnds()) {
        Problem* problem = nullptr;
        if (missing.arrivesLine > 0) {
            problem = &out.Add("table " + Quoted(missing.openName) + " (line " + std::to_string(missing.openLine) +
                                   ") has no TableEnd: the TableStart of " + Quoted(missing.arrivingName) +
                                   " arrives while it is open, so the game reads both as one table named " +
                                   Quoted(missing.openName),
                               missing.arrivesLine);
        } else {
            problem = &out.Add("table " + Quoted(missing.openName) +
                                   " has no TableEnd before the file ends: the game does not read it",
                               missing.openLine);
        }
        problem->table = missing.openName;
        if (missing.openTable != CheckedMissingEnd::kNotRead) {
            const CheckedTable& table = document.Tables()[missing.openTable];
            problem->tableOccurrence = table.occurrence;
            problem->tableIndex = table.index;
        } else {
            for (const CheckedTable& table : document.Tables())
                if (table.name == missing.openName) ++problem->tableOccurrence;
        }
    }
}

}  // namespace velquor
