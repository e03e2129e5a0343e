#pragma once
// One cell to set in a table, as an edit, an undo step or an import gives it.

#include <cstddef>
#include <string>

namespace velquor {

// In the table's own numbering: headings are row 0 and column 0.
struct CellChange {
    std::size_t row = 0;
    std::size_t column = 0;
    std::u16string text;
};

}  // namespace velquor
