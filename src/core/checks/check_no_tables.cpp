// no-tables: a document meant to hold tables (it holds "TableStart", or its
// original has tables) in which the game finds none. A missing TableEnd that
// explains it is told by missing-table-end instead.

#include "core/checks/check_list.h"
#include "core/checks/checked_document.h"

namespace velquor {

void CheckNoTables(const CheckInput& input, CProblemOutput& out) {
    const CCheckedDocument& document = *input.document;
    if (!document.ReadError().empty() || !document.Tables().empty() || !document.MissingEnds().empty()) return;
    if (document.HoldsTableStart()) {
        out.Add(
            "the file holds TableStart, but the game finds no table in it: a table needs \"TableStart\", a tab "
            "and its name on one line, and a TableEnd after it");
    } else if (input.originalDocument && !input.originalDocument->Tables().empty()) {
        out.Add("the original holds " + std::to_string(input.originalDocument->Tables().size()) +
                " table(s); the game finds none in this copy");
    }
}

}  // namespace velquor
