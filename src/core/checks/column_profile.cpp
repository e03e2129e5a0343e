#include "core/checks/column_profile.h"

#include "core/checks/cell_values.h"
#include "core/checks/checked_document.h"
#include "core/checks/reference_index.h"

#include <unordered_set>

namespace velquor {

bool ColumnProfile::IsKey() const { return noNumbers && values >= kFewestDistinctValues && distinct == values; }

bool ColumnProfile::IsNumbers() const { return allNumbers && values >= kFewestDistinctValues && distinct >= 2; }

ColumnProfile ProfileColumn(const CheckedTable& table, std::size_t column) {
    ColumnProfile profile;
    std::unordered_set<std::u16string_view> seen;
    for (std::size_t r = 1; r < table.rows.size(); ++r) {
        const std::u16string_view cell = table.rows[r].Cell(column);
        if (cell.empty()) continue;
        ++profile.values;
        if (seen.insert(cell).second) ++profile.distinct;
        if (IsNumberCell<char16_t>(cell)) profile.noNumbers = false;
        else profile.allNumbers = false;
    }
    if (profile.values == 0) profile.allNumbers = profile.noNumbers = false;
    return profile;
}

}  // namespace velquor
