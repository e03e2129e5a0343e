#pragma once
// The table scan: where the tables of a table document stand and what they are
// called. A table runs from its "TableStart" through its "TableEnd"; its name
// follows the first tab after "TableStart" and ends at the next tab or line end.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velquor {

// Lines end in CR LF; a document with no CR LF anywhere is read with LF alone.
enum class TableLineEnd { CrLf, Lf };

inline std::size_t LineEndLength(TableLineEnd lineEnd) { return lineEnd == TableLineEnd::CrLf ? 2 : 1; }

template <class Ch>
TableLineEnd DocumentLineEnd(std::basic_string_view<Ch> document);

template <class Ch>
struct TableSpan {
    std::basic_string<Ch> name;
    std::size_t begin = 0;  // the "T" of "TableStart"
    std::size_t end = 0;    // just past "TableEnd"
};

// Tables in file order. Each pass takes the first "TableStart" and, separately,
// the first "TableEnd" of the rest, then drops the rest up to that "TableEnd".
// A "TableStart" without a tab after it, or without a line end after that tab,
// gives no table. Where the "TableEnd" stands before the "TableStart" the pass
// gives no table either: that "TableStart" is met again by the next pass.
template <class Ch>
std::vector<TableSpan<Ch>> ScanTables(std::basic_string_view<Ch> document, TableLineEnd lineEnd);

// The text of a document that marks it as a table document.
template <class Ch>
bool IsTableDocument(std::basic_string_view<Ch> document);

}  // namespace velquor
