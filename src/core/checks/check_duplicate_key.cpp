// duplicate-key: a column of names or ids (never numbers) whose values are
// all unique in the archive's original holds one twice in the copy. Numbers
// repeat by chance, so a column of numbers is never taken as a key.

#include "core/checks/check_list.h"
#include "core/checks/column_profile.h"

#include <unordered_map>

namespace velquor {

void CheckDuplicateKey(const CheckInput& input, CProblemOutput& out) {
    for (const CheckedTable& copy : input.document->Tables()) {
        const CheckedTable* original = input.originalDocument->FindTable(copy.name, copy.occurrence);
        if (!original) continue;
        ForEachColumnOfOriginal(
            copy, *original, [](const ColumnProfile& profile) { return profile.key; },
            [&](std::size_t column) {
                std::unordered_map<std::u16string_view, std::size_t> first;
                for (std::size_t r = 1; r < copy.rows.size(); ++r) {
                    const std::u16string_view value = copy.rows[r].Cell(column);
                    if (value.empty()) continue;
                    const auto [at, added] = first.emplace(value, r);
                    if (added) continue;
                    const CheckedRow& before = copy.rows[at->second];
                    out.AddAt(copy, r, column,
                              Quoted(value) + " is also the value of row " + Quoted(before.Cell(0)) + " (line " +
                                  std::to_string(before.line) +
                                  "); in the original every row of this column has a value of its own");
                }
            });
    }
}

}  // namespace velquor
