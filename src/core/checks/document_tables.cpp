#include "core/checks/document_tables.h"

#include "core/tables/text_search.h"

#include <algorithm>
#include <map>

namespace velquor {
namespace {

constexpr std::size_t kEndWord = 8;  // "TableEnd"

// The name after a TableStart at at, as the scan reads it: from the first
// tab after it to the next tab or line end.
template <class Ch>
std::basic_string<Ch> NameAfter(std::basic_string_view<Ch> text, std::size_t at) {
    const std::size_t lineEnd =
        std::min(FindCharIn<Ch>(text, Ch('\r'), at, text.size()), FindCharIn<Ch>(text, Ch('\n'), at, text.size()));
    const std::size_t tab = FindCharIn<Ch>(text, Ch('\t'), at, lineEnd);
    if (tab == kNotFound) return {};
    const std::size_t end = std::min(FindCharIn<Ch>(text, Ch('\t'), tab + 1, lineEnd), lineEnd);
    return std::basic_string<Ch>(text.substr(tab + 1, std::min(end, text.size()) - tab - 1));
}

// The TableStarts that begin a line in [from, to).
template <class Ch>
std::vector<std::size_t> LineStarts(std::basic_string_view<Ch> text, std::size_t from, std::size_t to,
                                    TableLineEnd lineEnd) {
    static const std::basic_string<Ch> word = Widen<Ch>("TableStart");
    std::vector<std::size_t> found;
    for (std::size_t at = FindText<Ch>(text, word, from); at != kNotFound && at < to;
         at = FindText<Ch>(text, word, at + 1)) {
        const bool afterFeed = at > 0 && text[at - 1] == Ch('\n');
        const bool lineStart =
            at == 0 || (afterFeed && (lineEnd == TableLineEnd::Lf || (at > 1 && text[at - 2] == Ch('\r'))));
        if (lineStart) found.push_back(at);
    }
    return found;
}

}  // namespace

template <class Ch>
DocumentTables<Ch> ReadDocumentTables(std::basic_string_view<Ch> text, RowsWidth width) {
    DocumentTables<Ch> document;
    static const std::basic_string<Ch> startWord = Widen<Ch>("TableStart");
    if (FindText<Ch>(text, startWord, 0) == kNotFound) return document;  // most texts: one look
    document.lineEnd = DocumentLineEnd<Ch>(text);
    std::map<std::basic_string<Ch>, std::size_t> seen;
    for (TableSpan<Ch>& span : ScanTables<Ch>(text, document.lineEnd)) {
        TableAsRead<Ch> table;
        table.occurrence = seen[span.name]++;
        table.rows = ReadTableRows<Ch>(text, span, document.lineEnd, width);
        // Each row that is a TableStart arrives while the table before it is
        // open; the table's own rows end at the first.
        std::basic_string<Ch> open = span.name;
        std::size_t openAt = span.begin, cut = table.rows.rows.size();
        for (std::size_t r = 0; r < table.rows.rows.size(); ++r) {
            const TableRow& row = table.rows.rows[r];
            if (row.merged != TableRow::kOwnLine || text.compare(row.begin, startWord.size(), startWord) != 0) continue;
            std::basic_string<Ch> arriving = NameAfter<Ch>(text, row.begin);
            document.missingEnds.push_back({open, openAt, row.begin, arriving});
            cut = std::min(cut, r);
            open = std::move(arriving);
            openAt = row.begin;
        }
        table.rows.rows.resize(cut);
        table.span = std::move(span);
        document.tables.push_back(std::move(table));
    }
    // After the last TableEnd the scan finds no table: a TableStart there is
    // never closed. The last TableEnd is at or after the last table's.
    static const std::basic_string<Ch> endWord = Widen<Ch>("TableEnd");
    std::size_t rest = 0;
    const std::size_t from = document.tables.empty() ? 0 : document.tables.back().span.begin;
    for (std::size_t at = FindText<Ch>(text, endWord, from); at != kNotFound; at = FindText<Ch>(text, endWord, at + 1))
        rest = at + kEndWord;
    const std::vector<std::size_t> unclosed = LineStarts<Ch>(text, rest, text.size(), document.lineEnd);
    for (std::size_t i = 0; i < unclosed.size(); ++i) {
        const bool last = i + 1 == unclosed.size();
        document.missingEnds.push_back({NameAfter<Ch>(text, unclosed[i]), unclosed[i],
                                        last ? MissingTableEnd<Ch>::kDocumentEnds : unclosed[i + 1],
                                        last ? std::basic_string<Ch>() : NameAfter<Ch>(text, unclosed[i + 1])});
    }
    return document;
}

template DocumentTables<char> ReadDocumentTables<char>(std::string_view, RowsWidth);
template DocumentTables<char16_t> ReadDocumentTables<char16_t>(std::u16string_view, RowsWidth);

}  // namespace velquor
