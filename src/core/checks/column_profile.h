#pragma once
// What the values of one column of an original table are like, for the
// checks that infer from the original what a column holds.

#include <cstddef>

namespace velquor {

struct CheckedTable;

struct ColumnProfile {
    // Names or ids: never numbers, at least a few values, each one once.
    bool key = false;
    // Numbers, at least a few and not all the same (a column of one repeated
    // value may hold a placeholder rather than a quantity).
    bool numbers = false;
};

// The profile of one column (empty cells aside). It stops reading once the
// column can be neither, as most columns soon show.
ColumnProfile ProfileColumn(const CheckedTable& table, std::size_t column);

// Calls check(copyColumn) for each column of the copy's table whose heading
// (the n-th of it) the original's table of the same name (the n-th) has too,
// and whose profile in the original pass accepts.
template <class Pass, class Check>
void ForEachColumnOfOriginal(const CheckedTable& copy, const CheckedTable& original, Pass&& pass, Check&& check);

}  // namespace velquor

#include "core/checks/checked_document.h"

namespace velquor {

template <class Pass, class Check>
void ForEachColumnOfOriginal(const CheckedTable& copy, const CheckedTable& original, Pass&& pass, Check&& check) {
    for (std::size_t c = 1; c < original.columnOccurrence.size(); ++c) {
        const std::u16string_view heading = original.ColumnHeading(c);
        if (heading.empty()) continue;
        const std::size_t column = copy.ColumnOf(heading, original.columnOccurrence[c]);
        if (column == CheckedTable::kNoColumn || !pass(ProfileColumn(original, c))) continue;
        check(column);
    }
}

}  // namespace velquor
