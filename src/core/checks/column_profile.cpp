/*
 * Decides in one pass over a column's non-empty cells below the heading row whether the column
 * reads as keys or as numbers, and gives up as soon as it can be neither.
 */
#include "core/checks/column_profile.h"

#include "core/checks/cell_values.h"
#include "core/checks/checked_document.h"
#include "core/checks/reference_index.h"

#include <unordered_set>

namespace velquor {

ColumnProfile ProfileColumn(const CheckedTable& table, std::size_t column) {
    bool maybeKey = true, maybeNumbers = true, twoNumbers = false;
    std::size_t values = 0;
    std::u16string_view firstNumber;
    std::unordered_set<std::u16string_view> seen;
    for (std::size_t r = 1; r < table.rows.size(); ++r) {
        const std::u16string_view cell = table.rows[r].Cell(column);
        if (cell.empty()) continue;
        ++values;
        if (IsNumberCell<char16_t>(cell)) {
            maybeKey = false;
            if (firstNumber.empty()) firstNumber = cell;
            else if (cell != firstNumber) twoNumbers = true;
        } else {
            maybeNumbers = false;
            // A text value seen before rules out a key; after any number maybeKey is already
            // false, so the set is no longer filled.
            if (maybeKey && !seen.insert(cell).second) maybeKey = false;
        }
        if (!maybeKey && !maybeNumbers) return {};
    }
    ColumnProfile profile;
    profile.key = maybeKey && values >= kFewestDistinctValues;
    // Two differing numbers are needed: the column 3, 3, 3 leaves twoNumbers false.
    profile.numbers = maybeNumbers && twoNumbers && values >= kFewestDistinctValues;
    return profile;
}

}  // namespace velquor
