// not-a-number: a column that holds only numbers in the archive's original
// holds something else in the copy (empty cells aside).

#include "core/checks/cell_values.h"
#include "core/checks/check_list.h"
#include "core/checks/column_profile.h"

namespace velquor {

void CheckNotANumber(const CheckInput& input, CProblemOutput& out) {
    for (const CheckedTable& copy : input.document->Tables()) {
        const CheckedTable* original = input.originalDocument->FindTable(copy.name, copy.occurrence);
        if (!original) continue;
        ForEachColumnOfOriginal(
            copy, *original, [](const ColumnProfile& profile) { return profile.numbers; },
            [&](std::size_t column) {
                for (std::size_t r = 1; r < copy.rows.size(); ++r) {
                    const std::u16string_view value = copy.rows[r].Cell(column);
                    if (value.empty() || IsNumberCell<char16_t>(value)) continue;
                    out.AddAt(copy, r, column,
                              Quoted(value) + " is not a number; in the original this column holds only numbers");
                }
            });
    }
}

}  // namespace velquor
