/*
 * Finds where the tables of a document lie and how the document ends its lines, for 8-bit and
 * UTF-16 text alike. The template bodies are compiled here once for char and once for char16_t.
 * ScanTables runs one forward finder per marker over the same document. DocumentLineEnd's answer
 * decides whether a lone line feed may end a table name.
 */
#include "core/tables/table_scan.h"

#include "core/tables/text_search.h"

#include <algorithm>

namespace velquor {

template <class Ch>
TableLineEnd DocumentLineEnd(std::basic_string_view<Ch> document) {
    // A single CR LF anywhere makes the whole document CrLf. The static holds one widened copy per
    // character type.
    static const std::basic_string<Ch> crLf = Widen<Ch>("\r\n");
    return FindText<Ch>(document, crLf, 0) == kNotFound ? TableLineEnd::Lf : TableLineEnd::CrLf;
}

template <class Ch>
std::vector<TableSpan<Ch>> ScanTables(std::basic_string_view<Ch> document, TableLineEnd lineEnd) {
    CForwardFinder<Ch> starts(document, Widen<Ch>("TableStart"));
    CForwardFinder<Ch> ends(document, Widen<Ch>("TableEnd"));
    CForwardFinder<Ch> tabs(document, Widen<Ch>("\t"));
    CForwardFinder<Ch> returns(document, Widen<Ch>("\r"));
    CForwardFinder<Ch> feeds(document, Widen<Ch>("\n"));
    constexpr std::size_t kEndWord = 8;  // "TableEnd"

    std::vector<TableSpan<Ch>> tables;
    // rest only grows: it moves just past each TableEnd taken, so each TableEnd serves one pass at
    // most.
    std::size_t rest = 0;
    for (;;) {
        const std::size_t start = starts.Find(rest);
        const std::size_t end = ends.Find(rest);
        if (start == kNotFound || end == kNotFound) break;
        rest = end + kEndWord;
        if (end < start) continue;
        const std::size_t tab = tabs.Find(start);
        if (tab == kNotFound) continue;
        const std::size_t nameBegin = tab + 1;
        // A carriage return always ends a name; in an LF document a line feed does too.
        std::size_t stop = returns.Find(nameBegin);
        // kNotFound is the largest size_t, so min keeps whichever line end comes first.
        if (lineEnd == TableLineEnd::Lf) stop = std::min(stop, feeds.Find(nameBegin));
        if (stop == kNotFound) continue;
        // For "TableStart\tUnits\t\t\r\n" at 0, the tab is at 10 and the name begins at 11. The
        // next tab is at 16 and the CR at 18, so the name is "Units".
        const std::size_t nameEnd = std::min(stop, tabs.Find(nameBegin));
        tables.push_back(
            {std::basic_string<Ch>(document.substr(nameBegin, nameEnd - nameBegin)), start, end + kEndWord});
    }
    return tables;
}

template <class Ch>
bool IsTableDocument(std::basic_string_view<Ch> document) {
    return FindText<Ch>(document, Widen<Ch>("TableStart"), 0) != kNotFound &&
           FindText<Ch>(document, Widen<Ch>("ColumnHeadingsStart"), 0) != kNotFound;
}

// Only these two character types are compiled, so a call with any other width finds no definition
// at link time.
template TableLineEnd DocumentLineEnd<char>(std::string_view);
template TableLineEnd DocumentLineEnd<char16_t>(std::u16string_view);
template std::vector<TableSpan<char>> ScanTables<char>(std::string_view, TableLineEnd);
template std::vector<TableSpan<char16_t>> ScanTables<char16_t>(std::u16string_view, TableLineEnd);
template bool IsTableDocument<char>(std::string_view);
template bool IsTableDocument<char16_t>(std::u16string_view);

}  // namespace velquor
